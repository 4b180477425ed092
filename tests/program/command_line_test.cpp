// The command line: the program's own answers, a style sheet refused, and Qt's options passed on.
#include "program_fixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace velkora::test {
namespace {

// One command line and what must come of it. The name becomes part of the test's name, so it must
// be unique in the suite and hold only letters, digits and underscores.
struct CommandLineCase {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    std::string output; // standard output, exactly; or its beginning when it ends in "…"
    std::string error;  // standard error, exactly
};

// Unlike the fixtures further down, this one does not derive from ProgramOnXServer; each test
// makes its own PrivateSession.
class ProgramCommandLine : public testing::TestWithParam<CommandLineCase> {};

// Answered before any platform starts, so without a display too.
TEST_P(ProgramCommandLine, AnswersWithoutOpeningAWindow) {
    const CommandLineCase& c = GetParam();
    PrivateSession session;
    ChildProcess program(ProgramUnderTest(), c.arguments, session.Environment());
    // On a timeout the optional is empty and equals no status, so a program that hangs fails here
    // rather than passing for one that exited.
    EXPECT_EQ(program.WaitForExit(30s), c.status);
    const std::string output = program.StandardOutput();
    const std::string error = program.StandardError();
    const std::string ellipsis = "…";
    if (c.output.ends_with(ellipsis)) {
        // The ellipsis takes several bytes in UTF-8, so its size is cut off, not one character:
        // "Usage: velkora …" leaves "Usage: velkora ". Searching backwards from position 0 can
        // match only at the very start, which makes this a test for a prefix.
        EXPECT_EQ(output.rfind(c.output.substr(0, c.output.size() - ellipsis.size()), 0), 0u)
            << output;
    } else {
        EXPECT_EQ(output, c.output);
    }
    // Checked for the successful rows too, where it must be empty: a stray warning beside the
    // version or the help fails the test.
    EXPECT_EQ(error, c.error);
}

INSTANTIATE_TEST_SUITE_P(
    Options, ProgramCommandLine,
    testing::Values(
        CommandLineCase{"Version", {"--version"}, 0, "velkora " VELKORA_VERSION "\n", ""},
        CommandLineCase{"ShortVersion", {"-v"}, 0, "velkora " VELKORA_VERSION "\n", ""},
        CommandLineCase{"Help", {"--help"}, 0, "Usage: velkora …", ""},
        CommandLineCase{"ShortHelp", {"-h"}, 0, "Usage: velkora …", ""},
        CommandLineCase{
            "HelpAfterAQtOption", {"-style", "fusion", "--help"}, 0, "Usage: velkora …", ""},
        CommandLineCase{"UnknownOption",
                        {"--bogus"},
                        2,
                        "",
                        "velkora: unknown option '--bogus'; try 'velkora --help'\n"},
        CommandLineCase{"UnknownShortOption",
                        {"-x"},
                        2,
                        "",
                        "velkora: unknown option '-x'; try 'velkora --help'\n"},
        CommandLineCase{"Argument",
                        {"file.txt"},
                        2,
                        "",
                        "velkora: unexpected argument 'file.txt'; try 'velkora --help'\n"},
        // Shown, never run on the terminal nor splitting the line.
        CommandLineCase{
            "ControlBytesInAnArgument",
            {"--bo\x1b[31mgus\r\nvelkora: 0"},
            2,
            "",
            "velkora: unknown option '--bo?[31mgus??velkora: 0'; try 'velkora --help'\n"}),
    [](const auto& row) { return std::string(row.param.name); });

// A style sheet that Qt would read for ever (a FIFO, /dev/zero) or whole into memory: refused
// with one line before Qt starts, status 2, as a refused argument is.
struct StyleSheetCase {
    // Becomes part of the test's name, under the same rules as in CommandLineCase.
    const char* name;
    std::string kind; // "fifo", "large" (made by the test), or a path
    bool joined;      // as -stylesheet=FILE
    std::string why;
};

// The fixture base is already a test class, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second test base.
class ProgramWithAStyleSheet : public ProgramOnXServer,
                               public testing::WithParamInterface<StyleSheetCase> {};

TEST_P(ProgramWithAStyleSheet, RefusesOneItCannotReadWhole) {
    // Declared before the program, so destroyed after it: the child is gone by the time the folder
    // object is.
    const TemporaryFolder folder("velkora-style");
    ASSERT_FALSE(folder.Path().empty());
    std::string file = GetParam().kind;
    // Nothing ever opens the FIFO for writing, so a plain blocking open for reading would hang;
    // the program has to look at the kind of file first.
    if (file == "fifo") {
        file = folder.Path() + "/sheet.qss";
        ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
    } else if (file == "large") {
        file = folder.Path() + "/sheet.qss";
        // The temporary stream closes at the end of this statement, so the text is on file before
        // the size is changed.
        std::ofstream(file) << "QWidget { }\n";
        // Extends the file with zero bytes to 1048577, one more than 1 MiB, so the row sits right
        // at the edge of the limit.
        std::filesystem::resize_file(file, 1024 * 1024 + 1);
    }
    // Between them the rows cover both spellings: two dashes with the value joined by an equals
    // sign, and one dash with the value as the next argument.
    const std::vector<std::string> arguments =
        GetParam().joined ? std::vector<std::string>{"--stylesheet=" + file}
                          : std::vector<std::string>{"-stylesheet", file};
    ChildProcess program(ProgramUnderTest(), arguments, Environment());
    EXPECT_EQ(program.WaitForExit(30s), 2);
    // The whole of standard error is compared, so a further line from Qt or the program would fail
    // the test as well.
    EXPECT_EQ(program.StandardError(),
              "velkora: cannot use the style sheet '" + file + "': " + GetParam().why + '\n');
}

INSTANTIATE_TEST_SUITE_P(
    Files, ProgramWithAStyleSheet,
    testing::Values(StyleSheetCase{"Fifo", "fifo", false, "not a regular file"},
                    StyleSheetCase{"Zeros", "/dev/zero", false, "not a regular file"},
                    StyleSheetCase{"RandomJoined", "/dev/urandom", true, "not a regular file"},
                    StyleSheetCase{"OverAMebibyte", "large", false, "larger than 1 MiB"}),
    [](const testing::TestParamInfo<StyleSheetCase>& row) { return std::string(row.param.name); });

struct QtOptionCase {
    std::vector<std::string> arguments;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// QtOptionCase. Without it a failing row would be shown as raw bytes instead of its command line.
void PrintTo(const QtOptionCase& row, std::ostream* out) {
    for (std::size_t i = 0; i < row.arguments.size(); ++i) {
        *out << (i == 0 ? "" : " ") << row.arguments[i];
    }
}

class ProgramWithQtsOption : public ProgramOnXServer,
                             public testing::WithParamInterface<QtOptionCase> {};

// Qt's own options still reach Qt: a window opens with each, its value taken along.
TEST_P(ProgramWithQtsOption, OpensItsWindow) {
    // A copy, since the parameter is const and the placeholder below is replaced in place.
    std::vector<std::string> arguments = GetParam().arguments;
    for (std::string& argument : arguments) {
        // The rows are built before any test body runs, so the display is written as a placeholder
        // and filled in only here. Only an argument that is exactly this text is replaced.
        if (argument == "$DISPLAY") {
            argument = Variable("DISPLAY");
        }
    }
    ChildProcess program(ProgramUnderTest(), arguments, Environment());
    ExpectAQuietWindow(program);
}

// Options that take a value have it as a separate argument in most rows; "--style=fusion" and
// "--stylesheet=/dev/null" try the joined form.
INSTANTIATE_TEST_SUITE_P(
    Options, ProgramWithQtsOption,
    testing::Values(
        QtOptionCase{{"-platform", "xcb"}}, QtOptionCase{{"--platform", "xcb", "-reverse"}},
        QtOptionCase{{"-platformpluginpath", "/nonexistent"}},
        QtOptionCase{{"-platformtheme", "nosuchtheme"}},
        // A generic plugin that Qt has, given a device that does not exist: it opens none.
        QtOptionCase{{"-plugin", "evdevtablet:/nonexistent"}},
        QtOptionCase{{"-qwindowgeometry", "+20+20"}}, QtOptionCase{{"-geometry", "+20+20"}},
        QtOptionCase{{"-qwindowtitle", Caption}}, QtOptionCase{{"-title", Caption}},
        QtOptionCase{{"-qwindowicon", "/nonexistent.png"}},
        QtOptionCase{{"-icon", "/nonexistent.png"}}, QtOptionCase{{"-session", "velkora-test"}},
        QtOptionCase{{"-style", "fusion"}}, QtOptionCase{{"-stylesheet", "/dev/null"}},
        QtOptionCase{{"--style=fusion"}}, QtOptionCase{{"--stylesheet=/dev/null"}},
        QtOptionCase{{"-display", "$DISPLAY"}}, QtOptionCase{{"-name", "velkora-test"}},
        QtOptionCase{{"-visual", "default"}}),
    [](const auto& row) {
        // Test names may not hold dashes or equals signs, so only letters and digits of the first
        // argument are kept: "--style=fusion" becomes "stylefusion".
        std::string name;
        for (const char c : row.param.arguments.front()) {
            // The cast matters where char is signed: isalnum is undefined for negative values
            // other than EOF.
            if (std::isalnum(static_cast<unsigned char>(c))) {
                name += c;
            }
        }
        // The index keeps names apart that the filter makes equal: "-platform" and "--platform"
        // become "platform0" and "platform1".
        return name + std::to_string(row.index);
    });

} // namespace
} // namespace velkora::test
