#include "desktop/missing_fonts.h"

#include "desktop/one_line.h"

#include <QFontInfo>
#include <QGuiApplication>

namespace velkora {

void SayWhenNoFontIsFound() {
    // Qt lists its generic families even then; only what a font resolves to tells.
    if (QFontInfo(QGuiApplication::font()).family().isEmpty()) {
        SayOneLine("no fonts found, so every letter shows as a box; install Liberation Serif "
                   "(on Debian: " VELKORA_FONT_PACKAGE ")");
    }
}

} // namespace velkora
