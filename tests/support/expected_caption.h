#pragma once

#include <string_view>

namespace velkora::test {

// The window's caption, as every test that looks for the window expects it: two blanks
// before the name.
inline constexpr std::string_view ExpectedCaption = "https://velkora.example.org  Велкора";

} // namespace velkora::test
