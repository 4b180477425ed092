// XWayland preferred in a Wayland session, and X11 where a compositor cannot take a window or does
// not answer.
#include "program_fixture.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velkora::test {
namespace {

// A Wayland desktop that runs XWayland: the window manager's frame honours the fixed window,
// where Qt's own Wayland title bar would offer minimise and maximise. Only a compositor that
// answers tells the preference from Qt's fallback to X11: the run inside a session has one.
TEST_F(ProgramOnXServer, PrefersXWaylandInAWaylandSession) {
    const std::filesystem::path compositor =
        std::filesystem::path(Variable("XDG_RUNTIME_DIR")) / Variable("WAYLAND_DISPLAY");
    if (Variable("WAYLAND_DISPLAY").empty() || !std::filesystem::is_socket(compositor)) {
        GTEST_SKIP() << "no Wayland compositor in this session "
                        "(program.xvfb.in-session.platform_choice has one)";
    }
    auto environment = Environment();
    environment["XDG_SESSION_TYPE"] = "wayland";
    environment["WAYLAND_DISPLAY"] = compositor.string();
    ChildProcess program(ProgramUnderTest(), {}, environment);
    ExpectAQuietWindow(program);
}

// A compositor that takes the connection and never answers (hung, or stopped in a debugger):
// the program does not wait for it, and opens through X11 as where it draws no frames.
TEST_F(ProgramOnXServer, StartsThroughX11WhenTheCompositorDoesNotAnswer) {
    const TemporaryFolder folder("velkora-silent");
    ASSERT_FALSE(folder.Path().empty());
    const std::string socketPath = folder.Path() + "/wayland-silent";
    const int silent = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(silent, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof(address.sun_path) - 1);
    ASSERT_EQ(bind(silent, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(listen(silent, 4), 0);
    auto environment = Environment();
    environment["XDG_SESSION_TYPE"] = "wayland";
    environment["WAYLAND_DISPLAY"] = socketPath;
    ChildProcess program(ProgramUnderTest(), {}, environment);
    ASSERT_NO_FATAL_FAILURE(ExpectAQuietWindow(program));
    close(silent);
}

struct OddCompositorCase {
    const char* name;
    std::vector<std::string> compositor; // the fake compositor's arguments after its socket
    std::string socket = "";             // WAYLAND_DISPLAY instead of the fake's socket
};

class ProgramBesideAnOddCompositor : public ProgramOnXServer,
                                     public testing::WithParamInterface<OddCompositorCase> {};

// A compositor that cannot take a window, or not in time, leaves the program as where it draws
// no frames: through X11, without a word of what the question met on the way.
TEST_P(ProgramBesideAnOddCompositor, OpensThroughX11AndSaysNothing) {
    const OddCompositorCase& c = GetParam();
    std::optional<FakeCompositor> compositor;
    if (!c.compositor.empty()) {
        compositor.emplace(c.compositor);
        ASSERT_TRUE(compositor->Listening());
    }
    ChildProcess program(ProgramUnderTest(), {},
                         InAWaylandSession(compositor ? compositor->Socket() : c.socket, true));
    ASSERT_NO_FATAL_FAILURE(ExpectAQuietWindow(program));
}

INSTANTIATE_TEST_SUITE_P(
    Compositors, ProgramBesideAnOddCompositor,
    testing::Values(
        // Its backlog full: connect() would wait for as long as it stays so.
        OddCompositorCase{"ThatNoLongerAccepts", {"--never-accept"}},
        // Frames, but nothing to draw a window on: Qt's Wayland client would crash.
        OddCompositorCase{"ThatOffersFramesAlone", {"--globals", "zxdg_decoration_manager_v1"}},
        OddCompositorCase{"ThatOffersNoSharedMemory",
                          {"--globals", "wl_compositor,xdg_wm_base,zxdg_decoration_manager_v1"}},
        OddCompositorCase{"ThatOffersNoToplevels",
                          {"--globals", "wl_compositor,wl_shm,zxdg_decoration_manager_v1"}},
        // libwayland's own complaint about the path would reach the terminal.
        OddCompositorCase{"WhoseSocketPathIsTooLong", {}, "/tmp/" + std::string(200, 'w')}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
} // namespace velkora::test
