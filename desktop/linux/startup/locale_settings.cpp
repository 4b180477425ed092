// Locale variables: those with control bytes ignored, and UTF-8 characters in the C locale.
#include "desktop/linux/startup/locale_settings.h"

#include "desktop/lines/output.h"

#include <QtGlobal>

#include <clocale>
#include <locale.h>
#include <stdlib.h>

#include <array>
#include <cstdlib>
#include <string>
#include <string_view>

namespace velkora {

namespace {

constexpr std::array LocaleVariables{
    "LANG",    "LANGUAGE",   "LC_ALL",       "LC_CTYPE",       "LC_NUMERIC",
    "LC_TIME", "LC_COLLATE", "LC_MONETARY",  "LC_MESSAGES",    "LC_PAPER",
    "LC_NAME", "LC_ADDRESS", "LC_TELEPHONE", "LC_MEASUREMENT", "LC_IDENTIFICATION",
};

// What the program's lines would show otherwise.
bool HoldsControlBytes(std::string_view text) {
    return Printable(text) != text;
}

constexpr std::array CategoryVariables{
    "LC_CTYPE", "LC_NUMERIC", "LC_TIME",    "LC_COLLATE",   "LC_MONETARY",    "LC_MESSAGES",
    "LC_PAPER", "LC_NAME",    "LC_ADDRESS", "LC_TELEPHONE", "LC_MEASUREMENT", "LC_IDENTIFICATION",
};

constexpr const char* Utf8Characters = "C.UTF-8";

} // namespace

void UseUtf8CharactersInTheCLocale() {
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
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
#endif
}

void IgnoreUnsafeLocaleSettings() {
    for (const char* variable : LocaleVariables) {
        const char* value = std::getenv(variable);
        if (value == nullptr || !HoldsControlBytes(value)) {
            continue;
        }
        SayOneLine("ignoring " + std::string(variable) + '=' + value +
                   ": a locale's name has no control characters");
        unsetenv(variable);
    }
}

} // namespace velkora
