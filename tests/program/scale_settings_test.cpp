// The scale settings (QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS, QT_FONT_DPI, Xft.dpi): kept in
// range, dropped with one line outside it.
#include "program_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <utility>

namespace velkora::test {
namespace {

// One row for ProgramWithScaleSettings: the settings the program gets together, and the window
// size and message they must lead to. Size and message are checked in the same run, so a row shows
// both that a bad combination is reported and that it no longer scales the window.
struct ScaleCombinationCase {
    const char* name;
    // Keyed by variable name, so a row can give each variable just one value, and the order in
    // which a row lists them is lost. The expected messages name QT_SCALE_FACTOR first even where
    // the row lists QT_SCREEN_SCALE_FACTORS before it.
    std::map<std::string, std::string> variables;
    // Width and height in pixels. 465 by 345 is the unscaled window, so a row that expects it
    // together with a message says that the settings were dropped whole, not clamped to the
    // nearest end of the range.
    std::pair<int, int> size;
    // Empty in the rows whose settings are kept.
    std::string error; // exactly
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// row type. Without it a failing row would be shown as the raw bytes of the struct.
void PrintTo(const ScaleCombinationCase& row, std::ostream* out) {
    *out << row.name;
}

class ProgramWithScaleSettings : public ProgramOnXServer,
                                 public testing::WithParamInterface<ScaleCombinationCase> {};

// Qt multiplies the scale settings: each in its range may together still make a window no
// screen holds, or one of a few pixels. They are then dropped with one line.
TEST_P(ProgramWithScaleSettings, OpensItsWindowAtAUsableSize) {
    ExpectAWindowOfSize(GetParam().variables, GetParam().size, GetParam().error);
}

// The scales multiply, with the font resolution counted against 96 dots per inch: 2 × 144/96 = 3
// gives 1395 by 1035. Rounding comes last, since 465 × 1.5 = 697.5 rounded to 698 before doubling
// would give 1396. Likewise 10 × 960/96 = 100 and 0.1 × 10/96 = 0.0104 leave the range although
// each setting alone is within it. In a list of screen factors one bad entry drops the whole list:
// with DP-1=1000 the valid HDMI-1=2 goes too. The empty entry after the semicolon in "2;" is
// accepted.
INSTANTIATE_TEST_SUITE_P(
    Combinations, ProgramWithScaleSettings,
    testing::Values(
        ScaleCombinationCase{"FactorAndResolutionWithin",
                             {{"QT_SCALE_FACTOR", "2"}, {"QT_FONT_DPI", "144"}},
                             {1395, 1035},
                             ""},
        ScaleCombinationCase{"FactorAndResolutionTooLarge",
                             {{"QT_SCALE_FACTOR", "10"}, {"QT_FONT_DPI", "960"}},
                             {465, 345},
                             "velkora: ignoring QT_SCALE_FACTOR=10 and QT_FONT_DPI=960: together "
                             "they scale the window by 100, not by 0.1 to 10\n"},
        ScaleCombinationCase{"FactorAndResolutionTooSmall",
                             {{"QT_SCALE_FACTOR", "0.1"}, {"QT_FONT_DPI", "10"}},
                             {465, 345},
                             "velkora: ignoring QT_SCALE_FACTOR=0.1 and QT_FONT_DPI=10: together "
                             "they scale the window by 0.0104, not by 0.1 to 10\n"},
        ScaleCombinationCase{
            "ScreenFactorTwo", {{"QT_SCREEN_SCALE_FACTORS", "2;"}}, {930, 690}, ""},
        ScaleCombinationCase{"ScreenFactorOfAThousandth",
                             {{"QT_SCREEN_SCALE_FACTORS", "0.001"}},
                             {465, 345},
                             "velkora: ignoring QT_SCREEN_SCALE_FACTORS=0.001: not scale factors "
                             "from 0.1 to 10, one for each screen\n"},
        ScaleCombinationCase{"ScreenFactorsNamedAndOfAThousand",
                             {{"QT_SCREEN_SCALE_FACTORS", "HDMI-1=2;DP-1=1000"}},
                             {465, 345},
                             "velkora: ignoring QT_SCREEN_SCALE_FACTORS=HDMI-1=2;DP-1=1000: not "
                             "scale factors from 0.1 to 10, one for each screen\n"},
        ScaleCombinationCase{"ScreenFactorAndFactorTooLarge",
                             {{"QT_SCREEN_SCALE_FACTORS", "5"}, {"QT_SCALE_FACTOR", "4"}},
                             {465, 345},
                             "velkora: ignoring QT_SCALE_FACTOR=4 and QT_SCREEN_SCALE_FACTORS=5: "
                             "together they scale the window by 20, not by 0.1 to 10\n"},
        // Two monitors: the window may go to either, so the second's factor counts as the
        // first's does, on both sides of the range.
        ScaleCombinationCase{"SecondScreenFactorAndFactorTooLarge",
                             {{"QT_SCREEN_SCALE_FACTORS", "1;3"}, {"QT_SCALE_FACTOR", "5"}},
                             {465, 345},
                             "velkora: ignoring QT_SCALE_FACTOR=5 and QT_SCREEN_SCALE_FACTORS=1;3: "
                             "together they scale the window by 15, not by 0.1 to 10\n"},
        ScaleCombinationCase{"SecondScreenFactorAndFactorTooSmall",
                             {{"QT_SCREEN_SCALE_FACTORS", "1;0.4"}, {"QT_SCALE_FACTOR", "0.2"}},
                             {465, 345},
                             "velkora: ignoring QT_SCALE_FACTOR=0.2 and "
                             "QT_SCREEN_SCALE_FACTORS=1;0.4: together they scale the window by "
                             "0.08, not by 0.1 to 10\n"}),
    [](const testing::TestParamInfo<ScaleCombinationCase>& row) {
        // GoogleTest makes this the last part of the test's name, so each row's name must be
        // unique within the suite and hold only letters and digits.
        return std::string(row.param.name);
    });

// One row for a single variable. The value is kept as text because some rows need values that are
// no number at all, such as "nan" or one with a line break in it.
struct ScaleSettingCase {
    const char* name;
    std::string variable;
    std::string value;
    std::pair<int, int> size;
    std::string error; // exactly
};

class ProgramWithAScaleSetting : public ProgramOnXServer,
                                 public testing::WithParamInterface<ScaleSettingCase> {};

// A setting that no screen can use would leave no window at all, or a vast one; it is dropped
// with a word, and the window opens as without it.
TEST_P(ProgramWithAScaleSetting, OpensItsWindowAtAUsableSize) {
    // The single setting goes in as a map of one entry, so these rows pass through the same check
    // as the combinations.
    ExpectAWindowOfSize({{GetParam().variable, GetParam().value}}, GetParam().size,
                        GetParam().error);
}

// The font resolution scales a size in twips, 1440 to the inch: at 10 dots per inch 6975 × 10 /
// 1440 = 48.4 and 5175 × 10 / 1440 = 35.9, hence 48 by 36, and at 144 the 697.5 by 517.5 become
// 698 by 518. The line break in "1\n2" is expected back as a question mark, which keeps the
// message to one line.
INSTANTIATE_TEST_SUITE_P(
    Settings, ProgramWithAScaleSetting,
    testing::Values(
        ScaleSettingCase{"FactorTwo", "QT_SCALE_FACTOR", "2", {930, 690}, ""},
        // The ends of the ranges are kept: 465 by 345 pixels scaled, the halves rounded up.
        ScaleSettingCase{"FactorAtItsLowest", "QT_SCALE_FACTOR", "0.1", {47, 35}, ""},
        ScaleSettingCase{"FactorAtItsHighest", "QT_SCALE_FACTOR", "10", {4650, 3450}, ""},
        // 6975 by 5175 twips at that resolution.
        ScaleSettingCase{"FontDpiAtItsLowest", "QT_FONT_DPI", "10", {48, 36}, ""},
        ScaleSettingCase{"FontDpiAtItsHighest", "QT_FONT_DPI", "960", {4650, 3450}, ""},
        ScaleSettingCase{"FactorZero",
                         "QT_SCALE_FACTOR",
                         "0",
                         {465, 345},
                         "velkora: ignoring QT_SCALE_FACTOR=0: not a scale factor from 0.1 to "
                         "10\n"},
        ScaleSettingCase{"FactorBelowZero",
                         "QT_SCALE_FACTOR",
                         "-1",
                         {465, 345},
                         "velkora: ignoring QT_SCALE_FACTOR=-1: not a scale factor from 0.1 to "
                         "10\n"},
        ScaleSettingCase{"FactorOfAThousand",
                         "QT_SCALE_FACTOR",
                         "1000",
                         {465, 345},
                         "velkora: ignoring QT_SCALE_FACTOR=1000: not a scale factor from 0.1 to "
                         "10\n"},
        ScaleSettingCase{"FactorNotANumber",
                         "QT_SCALE_FACTOR",
                         "nan",
                         {465, 345},
                         "velkora: ignoring QT_SCALE_FACTOR=nan: not a scale factor from 0.1 to "
                         "10\n"},
        ScaleSettingCase{"FactorOverTwoLines",
                         "QT_SCALE_FACTOR",
                         "1\n2",
                         {465, 345},
                         "velkora: ignoring QT_SCALE_FACTOR=1?2: not a scale factor from 0.1 to "
                         "10\n"},
        ScaleSettingCase{"FontDpi144", "QT_FONT_DPI", "144", {698, 518}, ""},
        ScaleSettingCase{"FontDpiOfAHundredThousand",
                         "QT_FONT_DPI",
                         "100000",
                         {465, 345},
                         "velkora: ignoring QT_FONT_DPI=100000: not a whole number of dots per "
                         "inch from 10 to 960\n"},
        ScaleSettingCase{"FontDpiZero",
                         "QT_FONT_DPI",
                         "0",
                         {465, 345},
                         "velkora: ignoring QT_FONT_DPI=0: not a whole number of dots per inch "
                         "from 10 to 960\n"}),
    [](const auto& row) { return std::string(row.param.name); });

// One row for the X resource Xft.dpi. The value is the text written after the resource's name, so
// it can hold forms such as "1e9", which the message must repeat as written.
struct FontDpiResourceCase {
    const char* name;
    std::string value;
    std::pair<int, int> size;
    std::string said; // exactly
};

void PrintTo(const FontDpiResourceCase& row, std::ostream* out) {
    *out << row.name;
}

// Resources live on the X server, not in the program's environment, so they outlast the program
// that reads them. The fixture therefore remembers whether it set them and takes them away after
// each test.
class ProgramWithAFontDpiResource : public ProgramOnXServer,
                                    public testing::WithParamInterface<FontDpiResourceCase> {
protected:
    // The X resources of the tests' own server, as xrdb sets them; gone again at the end.
    bool LoadResources(const std::string& text) {
        const TemporaryFolder folder("velkora-resources");
        const std::string file = folder.Path() + "/resources";
        // The stream is a temporary that closes at the end of this statement, so the text is fully
        // written before xrdb starts.
        std::ofstream(file) << text;
        // With -nocpp xrdb reads the file as it is and needs no C preprocessor; -load replaces the
        // resources already there instead of merging with them.
        ChildProcess xrdb("xrdb", {"-nocpp", "-load", file}, Environment());
        // Waiting here also keeps the folder, which is a local, in place until xrdb has read the
        // file. Any other status, or no exit in time, counts as not loaded.
        loaded_ = xrdb.WaitForExit(20s) == 0;
        return loaded_;
    }
    // GoogleTest runs this even when an ASSERT has ended the test body early, so a failed window
    // check cannot leave its Xft.dpi to scale the windows of later tests on the same server.
    void TearDown() override {
        if (loaded_) {
            ChildProcess xrdb("xrdb", {"-remove"}, Environment());
            EXPECT_EQ(xrdb.WaitForExit(20s), 0);
        }
    }

private:
    // GoogleTest builds a new fixture object for each row, so this starts false every time and is
    // true only after a successful load.
    bool loaded_ = false;
};

// Xft.dpi, which desktops set for the font resolution, scales the window as QT_FONT_DPI does:
// a value outside QT_FONT_DPI's range is dropped with a word, as that variable is.
TEST_P(ProgramWithAFontDpiResource, OpensItsWindowAtAUsableSize) {
    // The resource has to be on the server before the program starts. If it cannot be set, the
    // assertion ends the test here, as the window would otherwise be measured without it.
    ASSERT_TRUE(LoadResources("Xft.dpi:\t" + GetParam().value + "\n"))
        << "xrdb (x11-xserver-utils) could not set the X resources";
    // No variables are passed, so a change of size can be put down to the resource.
    ExpectAWindowOfSize({}, GetParam().size, GetParam().said);
}

// 144 gives the same 698 by 518 as QT_FONT_DPI=144 does. 9600 would scale by 9600/96 = 100 and 1
// by about 0.01, both outside 0.1 to 10, so the window keeps its 465 by 345.
INSTANTIATE_TEST_SUITE_P(
    Resources, ProgramWithAFontDpiResource,
    testing::Values(FontDpiResourceCase{"Dpi144", "144", {698, 518}, ""},
                    FontDpiResourceCase{"DpiOf9600",
                                        "9600",
                                        {465, 345},
                                        "velkora: ignoring Xft.dpi: 9600 in the X resources: not "
                                        "a whole number of dots per inch from 10 to 960\n"},
                    FontDpiResourceCase{"DpiOfAThousandMillion",
                                        "1e9",
                                        {465, 345},
                                        "velkora: ignoring Xft.dpi: 1e9 in the X resources: not "
                                        "a whole number of dots per inch from 10 to 960\n"},
                    FontDpiResourceCase{"DpiOfOne",
                                        "1",
                                        {465, 345},
                                        "velkora: ignoring Xft.dpi: 1 in the X resources: not a "
                                        "whole number of dots per inch from 10 to 960\n"}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
} // namespace velkora::test
