// Colour contrast: the WCAG ratio, and a text colour that reads on its background.
#pragma once

#include <QColor>
#include <QPalette>

#include <initializer_list>

class QWidget;

namespace velkora {

// WCAG 2 contrast ratio of two opaque colours, from 1 to 21.
double ContrastRatio(const QColor& first, const QColor& second);

// The theme's text colour where it reads on the background at least as well as `floor`
// asks, otherwise black or white, whichever reads better.
QColor ReadableTextColour(const QColor& theme, const QColor& background, double floor);

// Gives the widget its fixed background colour and, in the given roles, text colours that
// stay readable on it under whatever palette the desktop's theme brings.
void PaintOnFixedBackground(QWidget* widget, const QColor& background, double floor,
                            std::initializer_list<QPalette::ColorRole> textRoles);

} // namespace velkora
