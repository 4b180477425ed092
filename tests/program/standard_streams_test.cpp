// The standard streams: closed or gone at start, a full or closed output, and Qt's words passed on
// as printable lines.
#include "program_fixture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace velkora::test {
namespace {

struct QtsWordsCase {
    const char* name;
    std::string policy; // QT_SCALE_FACTOR_ROUNDING_POLICY, which Qt quotes when it refuses it
    std::string shown;  // as the line shows it
};

class ProgramPassingOnQtsWords : public ProgramOnXServer,
                                 public testing::WithParamInterface<QtsWordsCase> {};

// What Qt says while it starts is held back in case it fails, and must not be lost when it
// does not. Qt quotes a variable as it came: its words reach the terminal as one line of
// printable text, control bytes shown as '?'.
TEST_P(ProgramPassingOnQtsWords, AsOneLineOfPrintableText) {
    auto environment = Environment();
    environment["QT_SCALE_FACTOR_ROUNDING_POLICY"] = GetParam().policy;
    ChildProcess program(ProgramUnderTest(), {}, environment);
    const auto window = display.WaitForWindow(Caption, 30s);
    ASSERT_TRUE(window.has_value()) << program.StandardError();
    CloseAndExpectStatusZero(program, *window);
    const std::string said = program.StandardError();
    EXPECT_EQ(said.rfind("Unknown scale factor rounding policy: " + GetParam().shown + ".", 0), 0u)
        << said;
    EXPECT_EQ(Lines(said), 1) << said;
    EXPECT_EQ(said.find_first_of("\x1b\r"), std::string::npos) << said;
}

INSTANTIATE_TEST_SUITE_P(Words, ProgramPassingOnQtsWords,
                         testing::Values(QtsWordsCase{"AsQtSaysThem", "Bogus", "Bogus"},
                                         QtsWordsCase{"WithControlBytes", "Bo\x1b[31mgus\r\nX",
                                                      "Bo?[31mgus??X"}),
                         [](const auto& row) { return std::string(row.param.name); });

// A warning said on a standard error whose reader has gone is lost, and no more: the window
// opens all the same.
TEST_F(ProgramOnXServer, OpensWhereItsWarningFindsStandardErrorsReaderGone) {
    std::array<int, 2> ends{};
    ASSERT_EQ(pipe2(ends.data(), O_CLOEXEC), 0);
    close(ends[0]);
    // Passed on to the shell, which takes only one digit.
    const int writing = fcntl(ends[1], F_DUPFD, 3);
    close(ends[1]);
    ASSERT_GE(writing, 3);
    ASSERT_LT(writing, 10);
    auto environment = Environment();
    environment["LANG"] = "x\n\x1b[7m";
    const std::string number = std::to_string(writing);
    // As a shell starts it: SIGPIPE at its default, so that a write would end the program.
    const auto before = std::signal(SIGPIPE, SIG_DFL);
    ChildProcess program(
        "sh", {"-c", "exec \"$0\" 2>&" + number + ' ' + number + ">&-", ProgramUnderTest()},
        environment);
    std::signal(SIGPIPE, before);
    close(writing);
    const auto window = display.WaitForWindow(Caption, 30s);
    ASSERT_TRUE(window.has_value()) << "status " << program.WaitForExit(1s).value_or(-1);
    CloseAndExpectStatusZero(program, *window);
}

struct ClosedDescriptorsCase {
    const char* name;
    std::vector<int> closed;
};

void PrintTo(const ClosedDescriptorsCase& row, std::ostream* out) {
    *out << row.name;
}

class ProgramStartedWithDescriptorsClosed
    : public ProgramOnXServer,
      public testing::WithParamInterface<ClosedDescriptorsCase> {};

// Standard descriptors closed at start are taken by none of the program's own files or
// sockets (an X server's connection): what is written for them reaches nothing.
TEST_P(ProgramStartedWithDescriptorsClosed, OpensThemOnNothing) {
    std::string closing;
    for (const int descriptor : GetParam().closed) {
        closing += ' ' + std::to_string(descriptor) + ">&-";
    }
    ChildProcess program("sh", {"-c", "exec \"$0\"" + closing, ProgramUnderTest()}, Environment());
    const auto window = display.WaitForWindow(Caption, 30s);
    ASSERT_TRUE(window.has_value()) << program.StandardError();
    for (const int descriptor : GetParam().closed) {
        std::error_code error;
        const auto target = std::filesystem::read_symlink(
            "/proc/" + std::to_string(program.Pid()) + "/fd/" + std::to_string(descriptor), error);
        EXPECT_EQ(target.string(), "/dev/null") << "descriptor " << descriptor;
    }
    CloseAndExpectStatusZero(program, *window);
}

INSTANTIATE_TEST_SUITE_P(Descriptors, ProgramStartedWithDescriptorsClosed,
                         testing::Values(ClosedDescriptorsCase{"StandardError", {2}},
                                         ClosedDescriptorsCase{"StandardInputAndOutput", {0, 1}},
                                         ClosedDescriptorsCase{"AllThree", {0, 1, 2}}),
                         [](const auto& row) { return std::string(row.param.name); });

struct OutputErrorCase {
    const char* name;
    std::string option;
    StandardOutputTo output;
    std::string error;
};

class ProgramWithoutItsOutput : public testing::TestWithParam<OutputErrorCase> {};

// As GNU programs do: the answer that could not be written is a failure, and says why.
TEST_P(ProgramWithoutItsOutput, SaysItCouldNotWriteAndExitsWithOne) {
    PrivateSession session;
    ChildProcess program(ProgramUnderTest(), {GetParam().option}, session.Environment(),
                         GetParam().output);
    EXPECT_EQ(program.WaitForExit(30s), 1);
    EXPECT_EQ(program.StandardError(), "velkora: write error: " + GetParam().error + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, ProgramWithoutItsOutput,
    testing::Values(OutputErrorCase{"VersionToAFullDevice", "--version",
                                    StandardOutputTo::FullDevice, "No space left on device"},
                    OutputErrorCase{"HelpToAFullDevice", "--help", StandardOutputTo::FullDevice,
                                    "No space left on device"},
                    OutputErrorCase{"VersionToAClosedOutput", "--version",
                                    StandardOutputTo::Nowhere, "Bad file descriptor"},
                    OutputErrorCase{"HelpToAClosedOutput", "--help", StandardOutputTo::Nowhere,
                                    "Bad file descriptor"}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
} // namespace velkora::test
