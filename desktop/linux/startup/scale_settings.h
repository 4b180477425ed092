// Scale settings (Qt's variables, Xft.dpi) a screen cannot use, ignored with one line.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace velkora {

// Qt takes QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS and QT_FONT_DPI as they come: a factor of
// 0 never maps the window, and one of 1000 or a resolution of 100 000 dpi make it vast and
// slow; and it multiplies them. A value outside what a screen can use is dropped, and so are
// all of them where together they scale the window past 0.1 to 10 times, each time with one
// line on standard error naming them, before Qt starts.
void IgnoreUnusableScaleSettings();

// Qt's X11 platform takes its font resolution, and with it the window's scale, from Xft.dpi
// in the X resources where QT_FONT_DPI is not set: 9600 there makes the window a hundred times
// its size, 1 a hundredth. One outside the range of QT_FONT_DPI is ignored with one line, the
// usual 96 taken instead (through QT_FONT_DPI, which Qt prefers to it). `read` gives the
// resource as Qt finds it; it is asked only where QT_FONT_DPI is not set.
void IgnoreUnusableFontDpiResource(const std::function<std::optional<std::string>()>& read);

} // namespace velkora
