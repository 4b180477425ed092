#pragma once

namespace velkora {

// Qt takes QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS and QT_FONT_DPI as they come: a factor of
// 0 never maps the window, and one of 1000 or a resolution of 100 000 dpi make it vast and
// slow; and it multiplies them. A value outside what a screen can use is dropped, and so are
// all of them where together they scale the window past 0.1 to 10 times, each time with one
// line on standard error naming them, before Qt starts.
void IgnoreUnusableScaleSettings();

} // namespace velkora
