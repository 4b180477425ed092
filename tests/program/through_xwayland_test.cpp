// The program in a Wayland session on weston, which draws no frames: through weston's XWayland.
#include "wayland_fixture.h"

#include "child_process.h"
#include "x11_window.h"

#include <gtest/gtest.h>

#include <optional>

namespace velkora::test {
namespace {

// weston draws no frames for its clients: Qt's own title bar would offer minimise and
// maximise, so the window goes to weston's XWayland, where the window manager draws it.
TEST_F(ProgramInAWaylandSession, GoesThroughXWaylandWhereTheCompositorDrawsNone) {
    if (Variable("DISPLAY").empty() || !Variable("SWAYSOCK").empty()) {
        GTEST_SKIP() << "needs weston with its XWayland (program.wayland.xwayland)";
    }
    X11Display display;
    ASSERT_TRUE(display.Connected());
    ChildProcess program(ProgramUnderTest(), {}, Environment());
    const auto window = display.WaitForWindow(Caption, 30s);
    ASSERT_TRUE(window.has_value()) << "no window through XWayland\n" << program.StandardError();
    display.RequestClose(*window);
    EXPECT_EQ(program.WaitForExit(20s), 0) << program.StandardError();
    EXPECT_EQ(program.StandardError(), "");
}

} // namespace
} // namespace velkora::test
