// The C locale's characters made UTF-8 where Qt 6.4.2 leaves them ASCII, for the X11 title.
#include "desktop/linux/qt_workarounds/c_locale_utf8.h"

#include "desktop/linux/qt_workarounds/qt_faults.h"

#include <clocale>
#include <locale.h>
#include <stdlib.h>

#include <array>
#include <cstdlib>
#include <string>

namespace velkora {

namespace {

constexpr std::array CategoryVariables{
    "LC_CTYPE", "LC_NUMERIC", "LC_TIME",    "LC_COLLATE",   "LC_MONETARY",    "LC_MESSAGES",
    "LC_PAPER", "LC_NAME",    "LC_ADDRESS", "LC_TELEPHONE", "LC_MEASUREMENT", "LC_IDENTIFICATION",
};

constexpr const char* Utf8Characters = "C.UTF-8";

} // namespace

void UseUtf8CharactersInTheCLocale() {
    // Qt's own switch, from 6.5.0 on (qtbase fff9395c), finds the libraries of that release.
    if (!RunningQtHasFault(QtFault::CLocaleLeftWithoutUtf8)) {
        return;
    }
    // The locale Qt will set (setlocale(LC_ALL, "")), asked the same way; where a category
    // names a locale that is not installed, all of them stay C.
    const bool whole = std::setlocale(LC_ALL, "") != nullptr;
    const std::string characters = std::setlocale(LC_CTYPE, nullptr);
    std::setlocale(LC_ALL, "C");
    if (characters != "C" && characters != "POSIX") {
        return;
    }
    const locale_t utf8 = newlocale(LC_CTYPE_MASK, Utf8Characters, static_cast<locale_t>(0));
    if (utf8 == static_cast<locale_t>(0)) {
        return;
    }
    freelocale(utf8);
    const char* all = std::getenv("LC_ALL");
    if (!whole || (all != nullptr && all[0] != '\0')) {
        // Every category named on its own, as LC_ALL named them, or as C where one failed.
        const std::string each = whole ? all : "C";
        for (const char* variable : CategoryVariables) {
            setenv(variable, each.c_str(), 1);
        }
        unsetenv("LC_ALL");
    }
    setenv("LC_CTYPE", Utf8Characters, 1);
}

} // namespace velkora
