// A group box's style that keeps the box's caption clear above what the box holds.
#include "window/caption_clear_style.h"

#include <QImage>
#include <QPainter>
#include <QStyleOptionGroupBox>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>

namespace velkora {

namespace {

// Free rows between the caption and the topmost control.
constexpr int CaptionGap = 2;

} // namespace

CaptionClearStyle::CaptionClearStyle(const QString& style)
    : QProxyStyle(style) {}

void CaptionClearStyle::drawComplexControl(ComplexControl control,
                                           const QStyleOptionComplex* option, QPainter* painter,
                                           const QWidget* widget) const {
    const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    // The measuring needs the box's children and the painter's font and pen, so a call without a
    // widget or painter is painted by the base style as it stands.
    if (control != CC_GroupBox || box == nullptr || widget == nullptr || painter == nullptr ||
        !box->subControls.testFlag(SC_GroupBoxLabel) || box->text.isEmpty()) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // A copy that asks for the label alone, so that neither frame nor check box counts as ink when
    // Lift measures it.
    QStyleOptionGroupBox caption = *box;
    caption.subControls = SC_GroupBoxLabel;
    const int up = Lift(caption, *painter, *widget);
    if (up == 0) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // The check box, if there is one, stays in this part and is not moved with the caption.
    QStyleOptionGroupBox rest = *box;
    rest.subControls &= ~SC_GroupBoxLabel;
    QProxyStyle::drawComplexControl(control, &rest, painter, widget);
    painter->save();
    painter->translate(0, -up);
    QProxyStyle::drawComplexControl(control, &caption, painter, widget);
    painter->restore();
}

// How far the caption, painted as the style paints it, must go up to keep clear of the topmost
// control: nothing where it is clear already.
int CaptionClearStyle::Lift(const QStyleOptionGroupBox& caption, const QPainter& painter,
                            const QWidget& box) const {
    int top = std::numeric_limits<int>::max();
    // Only direct children have a y() in the box's own coordinates.
    for (const QWidget* child : box.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow() && !child->isHidden()) {
            top = std::min(top, child->y());
        }
    }
    if (top == std::numeric_limits<int>::max()) {
        return 0;
    }
    const qreal ratio = box.devicePixelRatioF();
    // Sized in device pixels, rounded up: a width of 201 at a ratio of 1.5 gives 302.
    QImage ink(static_cast<int>(std::ceil(box.width() * ratio)),
               static_cast<int>(std::ceil(box.height() * ratio)),
               QImage::Format_ARGB32_Premultiplied);
    ink.setDevicePixelRatio(ratio);
    ink.fill(Qt::transparent);
    {
        QPainter onInk(&ink);
        onInk.setFont(painter.font());
        onInk.setPen(painter.pen());
        // The qualified call goes past this class's override, which would call Lift again without
        // end.
        QProxyStyle::drawComplexControl(CC_GroupBox, &caption, &onInk, &box);
    }
    int first = -1;
    int last = -1;
    for (int y = 0; y < ink.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(ink.constScanLine(y));
        if (std::any_of(line, line + ink.width(), [](QRgb pixel) { return qAlpha(pixel) != 0; })) {
            first = first < 0 ? y : first;
            last = y;
        }
    }
    // With no ink, first is still -1, and the clamp below would get an upper bound under its lower
    // one.
    if (last < 0) {
        return 0;
    }
    // At a ratio of 1.5, ink in rows 6 to 29 gives a bottom of 20 and a room of 4. A control at 19
    // lifts the caption by 20 + 2 - 19 = 3; one at 15 would need 7 and gets 4.
    const int bottom = static_cast<int>(std::ceil((last + 1) / ratio)); // in the box's pixels
    const int room = static_cast<int>(std::floor(first / ratio));
    return std::clamp(bottom + CaptionGap - top, 0, room);
}

} // namespace velkora
