// A group box's style that keeps the box's caption clear above what the box holds.
#pragma once

#include <QProxyStyle>

class QStyleOptionGroupBox;

namespace velkora {

// The style of that name, but where it would paint a group box's caption so low that it comes
// within two pixels of the box's topmost control, the caption is painted higher, as far as the
// box's top edge allows; the controls and the box keep their places. Styles differ in how far
// down they paint a caption, and not always within the rectangle they give for it, so where it
// is painted is seen from the style's own painting of it.
class CaptionClearStyle final : public QProxyStyle {
    Q_OBJECT

public:
    explicit CaptionClearStyle(const QString& style);

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override;

private:
    int Lift(const QStyleOptionGroupBox& caption, const QPainter& painter,
             const QWidget& box) const;
};

} // namespace velkora
