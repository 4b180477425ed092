// The window on an X server: its caption, icon and class, its end when closed or destroyed,
// minimised, and idle.
#include "program_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace velkora::test {
namespace {

// The class the menu entry tells the desktop to expect, so that a launch is tied to its window.
std::string StartupWMClass() {
    std::ifstream entry(VELKORA_DESKTOP_FILE);
    const std::string key = "StartupWMClass=";
    for (std::string line; std::getline(entry, line);) {
        if (line.rfind(key, 0) == 0) {
            return line.substr(key.size());
        }
    }
    return {};
}

TEST_F(ProgramOnXServer, ShowsItsCaptionAndIconAndEndsWithStatusZeroWhenClosed) {
    ChildProcess program(ProgramUnderTest(), {}, Environment());
    const auto window = display.WaitForWindow(Caption, 30s);
    ASSERT_TRUE(window.has_value()) << program.StandardError();
    const auto icons = display.IconSizes(*window);
    EXPECT_NE(std::find(icons.begin(), icons.end(), std::pair<long, long>(32, 32)), icons.end());
    EXPECT_EQ(display.WindowClass(*window).second, StartupWMClass());
    CloseAndExpectStatusZero(program, *window);
    EXPECT_EQ(program.StandardError(), "");
    EXPECT_EQ(session.Written(), std::vector<std::string>{});
}

// Its life is its window's, whoever ends the window.
TEST_F(ProgramOnXServer, EndsWhenAnotherClientDestroysItsWindow) {
    ChildProcess program(ProgramUnderTest(), {}, Environment());
    const auto window = display.WaitForWindow(Caption, 30s);
    ASSERT_TRUE(window.has_value()) << program.StandardError();
    display.Destroy(*window);
    EXPECT_EQ(program.WaitForExit(20s), 0) << program.StandardError();
    EXPECT_EQ(program.StandardError(), "");
}

// Minimised (on X11 the window manager unmaps the window; some do so on other workspaces
// too): the program goes on, and ends only when closed.
TEST_F(ProgramOnXServer, LivesOnWhileItsWindowIsMinimised) {
    ChildProcess program(ProgramUnderTest(), {}, Environment());
    const auto window = display.WaitForWindow(Caption, 30s);
    ASSERT_TRUE(window.has_value()) << program.StandardError();
    display.Unmap(*window);
    EXPECT_EQ(program.WaitForExit(2s), std::nullopt) << "ended when minimised";
    display.Map(*window);
    CloseAndExpectStatusZero(program, *window);
    EXPECT_EQ(program.StandardError(), "");
}

// No timers and no polling: a window that nobody touches costs nothing.
TEST_F(ProgramOnXServer, UsesNoProcessorTimeWhileIdle) {
    ChildProcess program(ProgramUnderTest(), {}, Environment());
    ASSERT_TRUE(display.WaitForWindow(Caption, 30s).has_value()) << program.StandardError();
    std::this_thread::sleep_for(1s); // first paint and the accessibility bridge settle
    const long before = program.CpuTicks();
    std::this_thread::sleep_for(3s);
    const long used = program.CpuTicks() - before;
    EXPECT_LE(used, 1) << "clock ticks used in 3 s of idling";
    EXPECT_TRUE(program.Running());
}

} // namespace
} // namespace velkora::test
