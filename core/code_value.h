// The numeric value of a snake's code, as the hidden code list holds it.
#pragma once

#include <string_view>

namespace velkora {

// The numeric value of the decimal number that `text` begins with; 0 when it begins with
// no number. Independent of the process locale.
double CodeValue(std::string_view text);

} // namespace velkora
