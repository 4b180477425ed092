// Which platform Qt tries first: X11, or Wayland where the compositor draws frames.
#pragma once

namespace velkora {

struct CommandLine;

// On a Wayland desktop, when neither QT_QPA_PLATFORM nor -platform chose a platform: asks
// Qt for Wayland first where the compositor draws its clients' frames, else, where XWayland
// runs too, for X11 first. Call before the application is built.
void PreferPlatformWithFrames(const CommandLine& commandLine);

// Whether Qt will connect to an X server before any other, as the choice stands; false
// where that is not known (-platform). Call after PreferPlatformWithFrames.
bool QtTriesX11First(const CommandLine& commandLine);

} // namespace velkora
