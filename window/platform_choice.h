#pragma once

namespace velkora {

// On a Wayland desktop, when neither QT_QPA_PLATFORM nor -platform chose a platform: asks
// Qt for Wayland first where the compositor draws its clients' frames, else, where XWayland
// runs too, for X11 first. Call before the application is built.
void PreferPlatformWithDecorations(int argc, char** argv);

} // namespace velkora
