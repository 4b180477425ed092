#pragma once

#include <chrono>
#include <optional>

namespace velkora {

// Whether the Wayland compositor that Qt would connect to (WAYLAND_DISPLAY, XDG_RUNTIME_DIR)
// draws its clients' frames itself: whether its registry offers zxdg_decoration_manager_v1,
// read in one round trip. Nothing where it cannot tell within `limit`: libwayland-client
// missing, no compositor there, or one that does not answer in time.
std::optional<bool> CompositorDrawsFrames(std::chrono::milliseconds limit);

} // namespace velkora
