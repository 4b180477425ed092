// The X resources (xrdb) that Qt's X11 platform reads as it starts, read the same way first.
#pragma once

#include <optional>
#include <string>

namespace velkora {

// Xft.dpi in the X resources of `display` (the RESOURCE_MANAGER property of its default
// screen's root window), as Qt's X11 platform finds it; nothing where there is none, or no
// connection. Connects once, through libxcb loaded at run time.
std::optional<std::string> XftDpiResource(const std::string& display);

} // namespace velkora
