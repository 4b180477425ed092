#include "core/code_value.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <string>

namespace velkora {
namespace {

struct CodeValueCase {
    const char* text;
    double value;
};

class CodeValueTest : public testing::TestWithParam<CodeValueCase> {};

TEST_P(CodeValueTest, IsTheNumberTheTextBeginsWith) {
    EXPECT_EQ(CodeValue(GetParam().text), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Texts, CodeValueTest,
                         testing::Values(CodeValueCase{"3", 3.0}, CodeValueCase{"0", 0.0},
                                         CodeValueCase{"5", 5.0}, CodeValueCase{"", 0.0},
                                         CodeValueCase{"12abc", 12.0}, CodeValueCase{"2.5 m", 2.5},
                                         CodeValueCase{".5", 0.5}, CodeValueCase{"-4", -4.0},
                                         CodeValueCase{"+4", 4.0}, CodeValueCase{"abc", 0.0},
                                         CodeValueCase{" 3", 0.0}, CodeValueCase{"-", 0.0},
                                         CodeValueCase{".", 0.0}, CodeValueCase{"inf", 0.0},
                                         CodeValueCase{"nan", 0.0}, CodeValueCase{"1e999", 0.0}));

TEST(CodeValue, EqualsTheContinentIndexHeldAsIntegerOrReal) {
    const std::int16_t asInteger = 3;
    const double asReal = 3.0;
    EXPECT_EQ(CodeValue("3"), asInteger);
    EXPECT_EQ(CodeValue("3"), asReal);
    EXPECT_NE(CodeValue("3"), std::int16_t{2});
}

// Bulgarian and German write a decimal comma; strtod would follow them, the code value must not.
TEST(CodeValue, IgnoresTheProcessLocale) {
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    const char* applied = nullptr;
    for (const char* name : {"bg_BG.UTF-8", "de_DE.UTF-8", "bg_BG.utf8", "de_DE.utf8"}) {
        if ((applied = std::setlocale(LC_ALL, name)) != nullptr) {
            break;
        }
    }
    if (applied == nullptr) {
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    }
    const double withComma = CodeValue("2,5");
    const double withPoint = CodeValue("2.5");
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_EQ(withComma, 2.0);
    EXPECT_EQ(withPoint, 2.5);
}

} // namespace
} // namespace velkora
