// The window kept whole on an X server that changes its size or loses the monitor under it.
#include "program_fixture.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>

namespace velkora::test {
namespace {

// A projector plugged in lowers the screen's resolution under the open window: the window
// is centred again on what is left. Only an X server that can change its size shows this.
TEST_F(ProgramOnXServer, StaysWholeWhenTheScreenShrinks) {
    const auto resize = [this](const char* size) { return Xrandr({"-s", size}); };
    ChildProcess program(ProgramUnderTest(), {}, Environment());
    const auto window = display.WaitForWindow(Caption, 30s);
    ASSERT_TRUE(window.has_value()) << program.StandardError();
    if (!resize("800x600")) {
        display.RequestClose(*window);
        program.WaitForExit(20s);
        GTEST_SKIP()
            << "this X server cannot change its size (program.xorg-dummy.screen_size's can)";
    }
    const std::pair<int, int> centred(800 / 2 - 465 / 2, 600 / 2 - 345 / 2);
    WaitUntil([&] { return display.Position(*window) == centred; }, 10s);
    EXPECT_EQ(display.Position(*window), centred);
    EXPECT_EQ(display.Size(*window), std::make_pair(465, 345));
    EXPECT_TRUE(resize("1280x1024"));
    CloseAndExpectStatusZero(program, *window);
    EXPECT_EQ(program.StandardError(), "");
}

struct MonitorCase {
    const char* name;
    std::pair<int, int> onTheRight; // where the window opens, on the monitor that goes
    std::pair<int, int> afterwards; // its place on the monitor that remains
};

class ProgramWhoseMonitorGoes : public ProgramOnXServer,
                                public testing::WithParamInterface<MonitorCase> {};

// A laptop with a projector beside it, as one X screen of two monitors, 640 pixels wide each:
// when the monitor the window is on goes, the window comes onto the one that remains, whole,
// centred if it was centred.
TEST_P(ProgramWhoseMonitorGoes, MovesOntoTheMonitorThatRemains) {
    const MonitorCase& c = GetParam();
    ChildProcess monitors("xrandr", {"--listmonitors"}, Environment());
    ASSERT_EQ(monitors.WaitForExit(20s), 0);
    // "Monitors: 1", then " 0: +*NAME W/MMxH/MM+X+Y  OUTPUT"
    std::istringstream listed(monitors.StandardOutput());
    std::string line;
    std::getline(listed, line);
    std::getline(listed, line);
    const std::string output = line.substr(line.find_last_of(' ') + 1);
    if (!Xrandr({"--setmonitor", "velkora-left", "640/170x1024/270+0+0", output}) ||
        !Xrandr({"--setmonitor", "velkora-right", "640/170x1024/270+640+0", "none"})) {
        GTEST_SKIP() << "this X server has no monitors to set";
    }
    const auto restore = [this] {
        Xrandr({"--delmonitor", "velkora-right"});
        Xrandr({"--delmonitor", "velkora-left"});
    };
    // Placed by Qt itself, so that it knows where the window is when the monitor goes.
    ChildProcess program(ProgramUnderTest(),
                         {"-qwindowgeometry", "+" + std::to_string(c.onTheRight.first) + "+" +
                                                  std::to_string(c.onTheRight.second)},
                         Environment());
    const auto window = display.WaitForWindow(Caption, 30s);
    if (!window.has_value() || display.Position(*window) != c.onTheRight) {
        restore();
        FAIL() << "not opened where asked\n" << program.StandardError();
    }
    EXPECT_TRUE(Xrandr({"--delmonitor", "velkora-right"}));
    WaitUntil([&] { return display.Position(*window) == c.afterwards; }, 10s);
    EXPECT_EQ(display.Position(*window), c.afterwards);
    restore();
    CloseAndExpectStatusZero(program, *window);
    EXPECT_EQ(program.StandardError(), "");
}

INSTANTIATE_TEST_SUITE_P(Monitors, ProgramWhoseMonitorGoes,
                         testing::Values(
                             // As far from the edge as it was, and wholly on the left.
                             MonitorCase{"Moved", {700, 300}, {640 - 465, 300}},
                             MonitorCase{"Centred",
                                         {640 + 640 / 2 - 465 / 2, 1024 / 2 - 345 / 2},
                                         {640 / 2 - 465 / 2, 1024 / 2 - 345 / 2}}),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
} // namespace velkora::test
