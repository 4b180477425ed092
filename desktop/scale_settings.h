#pragma once

namespace velkora {

// Qt takes QT_SCALE_FACTOR and QT_FONT_DPI as they come: a factor of 0 never maps the window,
// and one of 1000 or a resolution of 100 000 dpi make it vast and slow. A value outside what a
// screen can use is dropped, with one line on standard error naming it, before Qt starts.
void IgnoreUnusableScaleSettings();

} // namespace velkora
