// Asks the Wayland compositor, before Qt does, whether it draws its clients' frames.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace velkora {

// Whether the Wayland compositor that Qt would connect to (WAYLAND_DISPLAY, XDG_RUNTIME_DIR)
// would give a native window its own frame: whether its registry offers
// zxdg_decoration_manager_v1 beside what a window needs at all (wl_compositor, wl_shm,
// xdg_wm_base), read in one round trip. Nothing where it cannot tell within `limit`, the
// connection included: libwayland-client missing, no compositor there, one that does not
// accept or answer in time. Says nothing of its own failures.
std::optional<bool> CompositorDrawsFrames(std::chrono::milliseconds limit);

} // namespace velkora
