#pragma once

namespace velkora {

// On a Wayland desktop that also runs XWayland, and when neither QT_QPA_PLATFORM nor
// -platform chose a platform, asks Qt for X11 first and Wayland second. Call before the
// application is built.
void PreferPlatformWithDecorations(int argc, char** argv);

} // namespace velkora
