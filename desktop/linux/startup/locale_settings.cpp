// Locale variables: those with control bytes ignored, and UTF-8 characters in the C locale.
#include "desktop/linux/startup/locale_settings.h"

#include "desktop/lines/output.h"
#include "desktop/lines/program_line.h"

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

} // namespace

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
