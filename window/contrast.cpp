// Colour contrast: the WCAG ratio, and a text colour that reads on its background.
#include "window/contrast.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace velkora {

namespace {

double Linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& colour) {
    return 0.2126 * Linear(colour.redF()) + 0.7152 * Linear(colour.greenF()) +
           0.0722 * Linear(colour.blueF());
}

} // namespace

double ContrastRatio(const QColor& first, const QColor& second) {
    const double a = Luminance(first);
    const double b = Luminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor ReadableTextColour(const QColor& theme, const QColor& background, double floor) {
    if (ContrastRatio(theme, background) >= floor) {
        return theme;
    }
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    return ContrastRatio(black, background) >= ContrastRatio(white, background) ? black : white;
}

// The backgrounds are fixed and light, but text colours come from the desktop's theme, which
// under a dark or high-contrast theme are light too. The theme's colour is kept wherever it
// reads, so the light theme looks as it always did; elsewhere only the text changes colour.
void PaintOnFixedBackground(QWidget* widget, const QColor& background, double floor,
                            std::initializer_list<QPalette::ColorRole> textRoles) {
    const QPalette theme = QApplication::palette(widget);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, background);
    for (const QPalette::ColorRole role : textRoles) {
        for (const QPalette::ColorGroup group :
             {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            palette.setColor(group, role,
                             ReadableTextColour(theme.color(group, role), background, floor));
        }
    }
    widget->setPalette(palette);
    widget->setBackgroundRole(QPalette::Window);
    widget->setAutoFillBackground(true);
}

} // namespace velkora
