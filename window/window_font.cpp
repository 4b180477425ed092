#include "window/window_font.h"

#include <QStringList>

namespace velkora {

namespace {

const QString Family = QStringLiteral("Times New Roman");

} // namespace

QFont WindowFont() {
    QFont font(Family, 12, QFont::Normal, false);
    font.setUnderline(false);
    // Asked for by family; the hint only guides the fallback when no such family exists.
    font.setStyleHint(QFont::Serif);
    // Cyrillic and Latin need no OpenType shaping; without it each report lays out in a
    // fraction of the time.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

void AddSerifFallbacks() {
    // fontconfig maps the family to Liberation Serif where fonts-liberation2 is installed;
    // these are tried only when it is not.
    QFont::insertSubstitutions(Family, {QStringLiteral("Liberation Serif"), QStringLiteral("Tinos"),
                                        QStringLiteral("DejaVu Serif"), QStringLiteral("serif")});
}

} // namespace velkora
