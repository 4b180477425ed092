// The window's one font and the faces that stand in for it.
#include "window/window_font.h"

#include <QFontInfo>
#include <QStringList>

namespace velkora {

QFont WindowFont() {
    const QString family = QStringLiteral("Times New Roman");
    QFont font(family, 12, QFont::Normal, false);
    font.setUnderline(false);
    font.setStyleHint(QFont::Serif);
    // Cyrillic and Latin need no OpenType shaping; without it each report lays out in a
    // fraction of the time.
    font.setStyleStrategy(QFont::PreferNoShaping);
    // fontconfig maps the family to Liberation Serif where Liberation Serif 2 is installed
    // (fonts-liberation from Debian 13 on, fonts-liberation2 on Debian 12), the face the list
    // below would choose as well. Asked first, its answer is the one lookup the
    // window makes; a list to go through costs Qt two more of fontconfig's fallback sorts.
    static const bool answered = [&font] {
        const QString face = QFontInfo(font).family();
        return face == QStringLiteral("Times New Roman") ||
               face == QStringLiteral("Liberation Serif");
    }();
    if (!answered) {
        font.setFamilies({family, QStringLiteral("Liberation Serif"), QStringLiteral("Tinos"),
                          QStringLiteral("Nimbus Roman"), QStringLiteral("DejaVu Serif"),
                          QStringLiteral("serif")});
    }
    return font;
}

} // namespace velkora
