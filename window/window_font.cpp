#include "window/window_font.h"

#include <QStringList>

namespace velkora {

QFont WindowFont() {
    const QString family = QStringLiteral("Times New Roman");
    // fontconfig maps the family to Liberation Serif where fonts-liberation2 is installed;
    // these are tried only when no face answers to it.
    static const bool substituted = [&family] {
        QFont::insertSubstitutions(family,
                                   {QStringLiteral("Liberation Serif"), QStringLiteral("Tinos"),
                                    QStringLiteral("Nimbus Roman"), QStringLiteral("DejaVu Serif"),
                                    QStringLiteral("serif")});
        return true;
    }();
    static_cast<void>(substituted);

    QFont font(family, 12, QFont::Normal, false);
    font.setUnderline(false);
    font.setStyleHint(QFont::Serif);
    // Cyrillic and Latin need no OpenType shaping; without it each report lays out in a
    // fraction of the time.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

} // namespace velkora
