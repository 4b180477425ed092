// A locale that is no locale or not UTF-8: the window as ever, and one line for each variable
// ignored.
#include "program_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>

namespace velkora::test {
namespace {

struct LocaleCase {
    const char* name;
    std::map<std::string, std::string> variables;
    std::string said;
};

void PrintTo(const LocaleCase& row, std::ostream* out) {
    *out << row.name;
}

class ProgramInALocale : public ProgramOnXServer, public testing::WithParamInterface<LocaleCase> {};

// A locale that is no locale, or one that is not UTF-8: the window as ever, and no line but
// the program's own where a variable could forge lines.
TEST_P(ProgramInALocale, OpensAndSaysOnlyWhatItIgnores) {
    auto environment = Environment();
    for (const char* variable : {"LANG", "LANGUAGE", "LC_ALL", "LC_CTYPE", "LC_MESSAGES"}) {
        environment.erase(variable);
    }
    for (const auto& [variable, value] : GetParam().variables) {
        environment[variable] = value;
    }
    ChildProcess program(ProgramUnderTest(), {}, environment);
    const auto window = display.WaitForWindow(Caption, 30s);
    ASSERT_TRUE(window.has_value()) << program.StandardError();
    // The caption by its old name too, for window lists and tools that read only that.
    EXPECT_EQ(display.LegacyCaption(*window), Caption);
    CloseAndExpectStatusZero(program, *window);
    EXPECT_EQ(program.StandardError(), GetParam().said);
}

INSTANTIATE_TEST_SUITE_P(
    Locales, ProgramInALocale,
    testing::Values(
        LocaleCase{"LangWithControlBytes",
                   {{"LANG", "x\nvelkora: forged line\x1b[7m"}},
                   "velkora: ignoring LANG=x?velkora: forged line?[7m: a locale's name has no "
                   "control characters\n"},
        LocaleCase{"LcAllAndLcCtypeWithControlBytes",
                   {{"LC_ALL", "bg_BG.UTF-8\r"}, {"LC_CTYPE", "\x7f"}},
                   "velkora: ignoring LC_ALL=bg_BG.UTF-8?: a locale's name has no control "
                   "characters\nvelkora: ignoring LC_CTYPE=?: a locale's name has no control "
                   "characters\n"},
        // The languages of messages, which gettext reads beside the locale.
        LocaleCase{"LanguageWithControlBytes",
                   {{"LANGUAGE", "bg\x1b[7m:en"}},
                   "velkora: ignoring LANGUAGE=bg?[7m:en: a locale's name has no control "
                   "characters\n"},
        LocaleCase{"C", {{"LC_ALL", "C"}}, ""}, LocaleCase{"Posix", {{"LANG", "POSIX"}}, ""},
        // What a locale that is not installed falls back to.
        LocaleCase{"NotInstalled", {{"LANG", "xx_XX.UTF-8"}}, ""},
        LocaleCase{"COverAUtf8One", {{"LC_ALL", "POSIX"}, {"LANG", "C.UTF-8"}}, ""},
        LocaleCase{"Unset", {}, ""}, LocaleCase{"Utf8", {{"LANG", "C.UTF-8"}}, ""}),
    [](const testing::TestParamInfo<LocaleCase>& row) { return std::string(row.param.name); });

} // namespace
} // namespace velkora::test
