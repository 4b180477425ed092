// Twips, 1440 to the inch, and the form's rectangles in them, mapped to pixels.
#pragma once

#include <QRect>
#include <QtMath>

namespace velkora {

// A rectangle in twips, 1440 to the inch.
struct TwipRect {
    int left;
    int top;
    int width;
    int height;
};

inline constexpr qreal TwipsPerInch = 1440.0;

// Twips are physical, so they follow the screen's logical DPI together with the font's points.
// The edges are rounded rather than the sizes, so that neighbours never drift apart.
inline QRect ToPixels(const TwipRect& r, qreal dpiX, qreal dpiY) {
    const auto x = [dpiX](int twips) { return qRound(twips * dpiX / TwipsPerInch); };
    const auto y = [dpiY](int twips) { return qRound(twips * dpiY / TwipsPerInch); };
    const int left = x(r.left);
    const int top = y(r.top);
    return {left, top, x(r.left + r.width) - left, y(r.top + r.height) - top};
}

} // namespace velkora
