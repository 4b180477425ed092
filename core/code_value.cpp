// The numeric value of a snake's code, as the hidden code list holds it.
#include "core/code_value.h"

#include <charconv>

namespace velkora {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

double CodeValue(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // from_chars would also take "inf" and "nan", which are not decimal numbers.
    const bool startsWithNumber = (!text.empty() && IsDigit(text[0])) ||
                                  (text.size() > 1 && text[0] == '.' && IsDigit(text[1]));
    if (!startsWithNumber) {
        return 0.0;
    }
    double value = 0.0;
    // from_chars ignores the locale, so a decimal comma locale cannot change the result.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{}) {
        return 0.0;
    }
    return negative ? -value : value;
}

} // namespace velkora
