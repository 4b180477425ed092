// A start that cannot open a window: one true line and status 1.
#include "program_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace velkora::test {
namespace {

struct FailedStartCase {
    const char* name;
    std::vector<std::string> arguments;
    std::map<std::string, std::string> variables;
    std::vector<std::string> said; // each must be in the one line
    std::string notSaid = "";
};

class ProgramThatCannotStart : public testing::TestWithParam<FailedStartCase> {};

// One true line, status 1, and neither an abort nor a core dump.
TEST_P(ProgramThatCannotStart, SaysWhyInOneLineAndExitsWithOne) {
    PrivateSession session;
    auto environment = session.Environment();
    for (const auto& [name, value] : GetParam().variables) {
        environment[name] = value == "$DISPLAY" ? Variable("DISPLAY") : value;
    }
    ChildProcess program(ProgramUnderTest(), GetParam().arguments, environment);
    EXPECT_EQ(program.WaitForExit(30s), 1);
    const std::string said = program.StandardError();
    EXPECT_EQ(Lines(said), 1) << said;
    for (const std::string& part : GetParam().said) {
        EXPECT_NE(said.find(part), std::string::npos) << "not said: " << part << "\n" << said;
    }
    if (!GetParam().notSaid.empty()) {
        EXPECT_EQ(said.find(GetParam().notSaid), std::string::npos) << said;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, ProgramThatCannotStart,
    testing::Values(
        FailedStartCase{
            "NoDisplaySet", {}, {}, {"no X11 or Wayland display", "DISPLAY is not set"}},
        FailedStartCase{"UnreachableDisplay",
                        {},
                        {{"DISPLAY", ":4093"}},
                        {"no X11 or Wayland display", "\":4093\""}},
        FailedStartCase{
            "UnreachableWaylandSocket",
            {},
            {{"WAYLAND_DISPLAY", "/nonexistent/wayland-9"}, {"QT_QPA_PLATFORM", "wayland"}},
            {"no X11 or Wayland display", "\"/nonexistent/wayland-9\""}},
        // A name that does not parse: Qt says nothing of the display, whose plugin loads.
        FailedStartCase{"DisplayWithANewline",
                        {},
                        {{"DISPLAY", ":9\nfoo"}},
                        {"no X11 or Wayland display", "X11 display \":9?foo\""},
                        "could not be loaded"},
        // Named as Qt tried them, not as they would be without their newline (a display no
        // test's server takes: libxcb reads the number before the newline).
        FailedStartCase{"DisplayEndingInANewline",
                        {},
                        {{"DISPLAY", ":4093\n"}},
                        {"no X11 or Wayland display", "X11 display \":4093?\""}},
        FailedStartCase{"DisplayThatIsANewline",
                        {},
                        {{"DISPLAY", "\n"}},
                        {"no X11 or Wayland display", "X11 display \"?\""},
                        "not set"},
        // libwayland takes the connection a parent handed over before any socket.
        FailedStartCase{"HandedOverWaylandConnection",
                        {},
                        {{"WAYLAND_SOCKET", "99"}, {"QT_QPA_PLATFORM", "wayland"}},
                        {"Wayland connection on descriptor 99 (WAYLAND_SOCKET)"},
                        "wayland-0"},
        // A relative runtime folder is where libwayland looks from the working folder; the
        // program's own private folder never holds a compositor's socket.
        FailedStartCase{"RelativeRuntimeFolder",
                        {},
                        {{"XDG_RUNTIME_DIR", "relative"},
                         {"WAYLAND_DISPLAY", "wayland-7"},
                         {"QT_QPA_PLATFORM", "wayland"}},
                        {"Wayland socket \"" + std::filesystem::current_path().string() +
                         "/relative/wayland-7\""},
                        "velkora-runtime-"},
        // A display that works, and a platform that does not exist: the display is not to blame.
        FailedStartCase{"UnknownPlatformByVariable",
                        {},
                        {{"DISPLAY", "$DISPLAY"}, {"QT_QPA_PLATFORM", "nosuchplatform"}},
                        {"Qt platform plugin \"nosuchplatform\" is not installed"},
                        "display"},
        FailedStartCase{"UnknownPlatformByOption",
                        {"-platform", "nosuch"},
                        {{"DISPLAY", "$DISPLAY"}},
                        {"Qt platform plugin \"nosuch\" is not installed"},
                        "display"},
        // Installed, so the loader's reason and no package to install.
        FailedStartCase{"PluginThatDoesNotLoad",
                        {},
                        {{"DISPLAY", "$DISPLAY"}, {"LD_LIBRARY_PATH", VELKORA_BROKEN_XCB_DIR}},
                        {"the Qt platform plugin \"xcb\" is installed but could not be loaded: ",
                         "libQt6XcbQpa.so.6: file too short"},
                        "qt6-qpa-plugins"}),
    [](const auto& row) { return std::string(row.param.name); });

// An X server whose screen has 256 colours (8 bits a pixel): Qt has no image format for it
// and its drawing crashes. One line and status 1 instead.
TEST(ProgramOnAnEightBitScreen, SaysTheDepthIsNotSupportedAndExitsWithOne) {
    PrivateSession session;
    // -noreset: as the last client goes (the check below that it takes clients) Xvfb would
    // start over, and refuse the program that connects meanwhile.
    const std::vector<std::string> arguments{"-displayfd", "1",         "-screen", "0",
                                             "800x600x8",  "-nolisten", "tcp",     "-noreset"};
    ChildProcess server("Xvfb", arguments, session.Environment());
    std::string display;
    ASSERT_TRUE(WaitUntil(
        [&] {
            const std::string written = server.StandardOutput();
            if (written.find('\n') == std::string::npos) {
                return false;
            }
            display = ':' + written.substr(0, written.find('\n'));
            return true;
        },
        20s))
        << server.StandardError();
    // Taking clients, as a session's server is before any program starts.
    ASSERT_TRUE(WaitUntil([&] { return X11Display(display).Connected(); }, 20s))
        << server.StandardError();
    auto environment = session.Environment();
    environment["DISPLAY"] = display;
    ChildProcess program(ProgramUnderTest(), {}, environment);
    EXPECT_EQ(program.WaitForExit(30s), 1);
    EXPECT_EQ(program.StandardError(),
              "velkora: cannot open a window: the X11 display \"" + display +
                  "\" has a screen of 8 bits a pixel; the window needs 15 or more\n");
}

} // namespace
} // namespace velkora::test
