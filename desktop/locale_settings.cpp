/*
 * Unsets each listed locale variable whose value holds control bytes, after one line that names
 * it, so later readers of the environment find it absent.
 */
#include "desktop/locale_settings.h"

#include "desktop/one_line.h"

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
    // Printable swaps bytes below 0x20 and 0x7f for '?', so a value with a tab differs from its
    // copy, while UTF-8 letters pass.
    return Printable(text) != text;
}

} // namespace

void IgnoreLocaleSettingsWithControlBytes() {
    for (const char* variable : LocaleVariables) {
        const char* value = std::getenv(variable);
        if (value == nullptr || !HoldsControlBytes(value)) {
            continue;
        }
        SayOneLine("ignoring " + std::string(variable) + '=' + value +
                   ": a locale's name has no control characters");
        // Only after the line is built: value points into the entry removed here.
        unsetenv(variable);
    }
}

} // namespace velkora
