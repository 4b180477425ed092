#include "core/code_value.h"

#include <gtest/gtest.h>

#include <cctype>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>

#include <stdlib.h>

namespace velkora {
namespace {

namespace fs = std::filesystem;

struct CodeValueCase {
    const char* text;
    double value;
};

// Shown as the text and its number where GoogleTest prints it, not as the bytes it holds.
void PrintTo(const CodeValueCase& row, std::ostream* out) {
    *out << '"' << row.text << "\" is " << row.value;
}

// A test name of letters and digits that spells the text: "2Point5Spacem", "Empty".
std::string TextName(const testing::TestParamInfo<CodeValueCase>& row) {
    const std::string_view text = row.param.text;
    if (text.empty()) {
        return "Empty";
    }
    std::string name;
    for (const char c : text) {
        switch (c) {
        case '.':
            name += "Point";
            break;
        case '-':
            name += "Minus";
            break;
        case '+':
            name += "Plus";
            break;
        case ' ':
            name += "Space";
            break;
        default:
            name += std::isalnum(static_cast<unsigned char>(c)) ? std::string(1, c) : "X";
        }
    }
    return name;
}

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
                                         CodeValueCase{"nan", 0.0}, CodeValueCase{"1e999", 0.0}),
                         TextName);

TEST(CodeValue, EqualsTheContinentIndexHeldAsIntegerOrReal) {
    const std::int16_t asInteger = 3;
    const double asReal = 3.0;
    EXPECT_EQ(CodeValue("3"), asInteger);
    EXPECT_EQ(CodeValue("3"), asReal);
    EXPECT_NE(CodeValue("3"), std::int16_t{2});
}

#ifdef _WIN32
// Windows has its locales built in: Bulgarian, by the name its C runtime knows.
class DecimalCommaLocale {
public:
    bool Built() const { return true; }
    const char* Name() const { return "Bulgarian_Bulgaria.1251"; }
};
#else
// A Bulgarian locale compiled for this test alone, so that it runs wherever the locale sources
// are (Debian's "locales"), whatever locales the machine has generated.
class DecimalCommaLocale {
public:
    DecimalCommaLocale() {
        std::string pattern = (fs::temp_directory_path() / "velkora-locale-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            return;
        }
        directory_ = pattern;
        const std::string command =
            "localedef -i bg_BG -f UTF-8 '" + directory_.string() + "/bg_BG.UTF-8' >/dev/null 2>&1";
        if (std::system(command.c_str()) == 0) {
            ::setenv("LOCPATH", directory_.c_str(), 1);
            built_ = true;
        }
    }
    ~DecimalCommaLocale() {
        ::unsetenv("LOCPATH");
        std::error_code ignored;
        fs::remove_all(directory_, ignored);
    }
    DecimalCommaLocale(const DecimalCommaLocale&) = delete;
    DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

    bool Built() const { return built_; }
    const char* Name() const { return "bg_BG.UTF-8"; }

private:
    fs::path directory_;
    bool built_ = false;
};
#endif

// Bulgarian writes a decimal comma; strtod would follow it, the code value must not.
TEST(CodeValue, IgnoresTheProcessLocale) {
    const DecimalCommaLocale locale;
    ASSERT_TRUE(locale.Built()) << "localedef could not build bg_BG.UTF-8 (Debian: locales)";
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, locale.Name()), nullptr);
    const bool commaLocale = std::localeconv()->decimal_point == std::string_view(",");
    const double withComma = CodeValue("2,5");
    const double withPoint = CodeValue("2.5");
    std::setlocale(LC_ALL, previous.c_str());
    ASSERT_TRUE(commaLocale);
    EXPECT_EQ(withComma, 2.0);
    EXPECT_EQ(withPoint, 2.5);
}

} // namespace
} // namespace velkora
