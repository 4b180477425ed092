// The program as a native Wayland client of a real compositor: a headless weston started by
// tests/wayland/with-weston, with a module that reports its toplevels and closes them.
#include "child_process.h"
#include "expected_caption.h"
#include "private_session.h"
#include "program_under_test.h"
#include "temporary_folder.h"
#include "waiting.h"
#include "x11_window.h"

#include <gtest/gtest.h>

#include <regex>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>

namespace velkora::test {
namespace {

// A line of libwayland's WAYLAND_DEBUG trace, stamped in milliseconds ("[ 1234.567]") or, from
// libwayland 1.26 on, with the time of day ("[14:25:08.976615]").
const std::regex& WaylandTraceLine() {
    static const std::regex line(R"(\[(?: *[0-9]+|[0-9]{2}:[0-9]{2}:[0-9]{2})\.[0-9]+\] .*)");
    return line;
}

using namespace std::chrono_literals;
namespace fs = std::filesystem;

struct Toplevel {
    std::string title;
    std::string appId;
    int width = 0;
    int height = 0;
};

const std::string Caption(ExpectedCaption);

// A session's environment on a Wayland desktop whose compositor listens at `socket`: named by
// its full path, so that the session's own runtime directory can stay private.
std::map<std::string, std::string> InAWaylandSession(const PrivateSession& session,
                                                     const fs::path& socket) {
    auto environment = session.Environment();
    environment["XDG_SESSION_TYPE"] = "wayland";
    environment["WAYLAND_DISPLAY"] = socket.string();
    return environment;
}

class Weston {
public:
    // The one tests/wayland/with-weston started.
    Weston()
        : Weston(std::atoi(Variable("VELKORA_WESTON_PID").c_str()),
                 Variable("VELKORA_WESTON_PROBE"),
                 fs::path(Variable("XDG_RUNTIME_DIR")) / Variable("WAYLAND_DISPLAY")) {}
    Weston(pid_t pid, fs::path probe, fs::path socket)
        : pid_(pid)
        , probe_(std::move(probe))
        , socket_(std::move(socket)) {}

    bool Running() const { return pid_ > 0 && !probe_.empty() && ::kill(pid_, 0) == 0; }
    const fs::path& Socket() const { return socket_; }

    std::vector<Toplevel> Toplevels() const {
        fs::remove(probe_);
        // weston makes its socket before it loads the probe, which makes the FIFO.
        if (WaitUntil([this] { return Ask('l'); }, 5s, 10ms)) {
            WaitUntil([this] { return fs::exists(probe_); }, 5s, 10ms);
        }
        std::vector<Toplevel> toplevels;
        std::ifstream file(probe_);
        for (std::string line; std::getline(file, line) && line != "end";) {
            std::istringstream fields(line);
            Toplevel toplevel;
            std::string width;
            std::string height;
            std::getline(fields, toplevel.title, '\t');
            std::getline(fields, toplevel.appId, '\t');
            std::getline(fields, width, '\t');
            std::getline(fields, height, '\t');
            toplevel.width = std::atoi(width.c_str());
            toplevel.height = std::atoi(height.c_str());
            toplevels.push_back(toplevel);
        }
        return toplevels;
    }

    std::optional<Toplevel> WaitForToplevel(const std::string& title,
                                            std::chrono::milliseconds timeout) const {
        std::optional<Toplevel> found;
        WaitUntil(
            [&] {
                for (const Toplevel& toplevel : Toplevels()) {
                    if (toplevel.title == title) {
                        found = toplevel;
                    }
                }
                return found.has_value();
            },
            timeout, 50ms);
        return found;
    }

    // What the close button of a title bar asks of a toplevel.
    void CloseAll() const { Ask('c'); }

private:
    // The probe module's requests; see weston_probe.cpp.
    // Whether the request reached the probe.
    bool Ask(char request) const {
        const fs::path fifo = probe_.string() + ".requests";
        const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            return false;
        }
        const bool written = ::write(fd, &request, 1) == 1;
        ::close(fd);
        return written;
    }

    pid_t pid_;
    fs::path probe_;
    fs::path socket_;
};

class ProgramOnWayland : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(weston.Running()) << "run under tests/wayland/with-weston with the probe";
        ASSERT_TRUE(session.HasBus()) << "dbus-daemon did not start";
    }
    // A Wayland desktop without XWayland.
    std::map<std::string, std::string> Environment() const {
        return InAWaylandSession(session, weston.Socket());
    }
    Weston weston;
    PrivateSession session;
};

// A headless weston of the test's own, with the probe module, for a test that ends it.
class OwnWeston {
public:
    OwnWeston()
        : folder_("velkora-dying-weston") {
        const fs::path root = folder_.Path();
        auto environment = CurrentEnvironment();
        environment.erase("DISPLAY");
        environment.erase("WAYLAND_DISPLAY");
        environment["XDG_RUNTIME_DIR"] = root.string();
        environment["VELKORA_WESTON_PROBE"] = (root / "toplevels").string();
        process_ = std::make_unique<ChildProcess>(
            "weston",
            std::vector<std::string>{"--backend=headless-backend.so", "--socket=wayland-own",
                                     "--idle-time=0",
                                     "--modules=" + Variable("VELKORA_WESTON_PROBE_MODULE")},
            environment);
        weston_.emplace(process_->Pid(), root / "toplevels", root / "wayland-own");
        WaitUntil([this] { return fs::exists(weston_->Socket()) || !process_->Running(); }, 10s,
                  10ms);
    }
    const Weston& weston() const { return *weston_; }
    void Kill() {
        ::kill(process_->Pid(), SIGKILL);
        process_->WaitForExit(10s);
    }

private:
    TemporaryFolder folder_; // outlives weston, which is stopped first
    std::unique_ptr<ChildProcess> process_;
    std::optional<Weston> weston_;
};

// The compositor may die under the window: the program ends, and Qt's word for it is said
// once, as the program's line, though more than one of its threads notices.
TEST(ProgramWhoseCompositorDies, SaysSoOnceAndExitsWithOne) {
    PrivateSession session;
    for (int run = 0; run < 30; ++run) {
        OwnWeston own;
        ASSERT_TRUE(fs::exists(own.weston().Socket())) << "weston did not start";
        ChildProcess program(ProgramUnderTest(), {},
                             InAWaylandSession(session, own.weston().Socket()));
        ASSERT_TRUE(own.weston().WaitForToplevel(Caption, 30s).has_value())
            << program.StandardError();
        own.Kill();
        EXPECT_EQ(program.WaitForExit(20s), 1);
        EXPECT_EQ(program.StandardError(),
                  "velkora: The Wayland connection broke. Did the Wayland compositor die?\n")
            << "run " << run;
    }
}

// What sway's IPC answers; empty where it does not.
std::string Sway(const std::vector<std::string>& arguments) {
    ChildProcess swaymsg("swaymsg", arguments, CurrentEnvironment());
    return swaymsg.WaitForExit(10s) == 0 ? swaymsg.StandardOutput() : std::string();
}

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool Holds(const Rect& inner) const {
        return inner.x >= x && inner.y >= y && inner.x + inner.width <= x + width &&
               inner.y + inner.height <= y + height;
    }
};

// The rectangles ("rect") in sway's answer, in order.
std::vector<Rect> RectsIn(const std::string& answer) {
    static const std::regex rect(
        R"re("rect":\s*\{\s*"x":\s*(-?\d+),\s*"y":\s*(-?\d+),\s*"width":\s*(\d+),\s*"height":\s*(\d+))re");
    std::vector<Rect> rects;
    for (auto it = std::sregex_iterator(answer.begin(), answer.end(), rect);
         it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        rects.push_back({std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4])});
    }
    return rects;
}

// The area of the workspace sway shows on that output, once it has laid it out: a
// workspace's "rect" comes before its "output".
std::optional<Rect> WorkspaceOn(const std::string& output) {
    const std::string workspaces = Sway({"-r", "-t", "get_workspaces"});
    std::smatch on;
    if (!std::regex_search(workspaces, on, std::regex(R"re("output":\s*")re" + output + "\""))) {
        return std::nullopt;
    }
    const std::vector<Rect> rects =
        RectsIn(workspaces.substr(0, static_cast<std::size_t>(on.position())));
    if (rects.empty() || rects.back().width == 0) {
        return std::nullopt;
    }
    return rects.back();
}

// The output sway shows the program's window on, and the two rectangles, read from its
// tree: an output's "rect" and "name" come before its nodes, a view's "rect" before its
// "app_id".
struct Placement {
    std::string output;
    Rect outputRect;
    Rect windowRect;
};

std::optional<Placement> WhereSwayShowsTheWindow() {
    const std::string tree = Sway({"-r", "-t", "get_tree"});
    const std::size_t window = tree.find("\"app_id\": \"org.example.velkora\"");
    if (window == std::string::npos) {
        return std::nullopt;
    }
    const std::string before = tree.substr(0, window);
    const std::regex output(R"re("type":\s*"output")re");
    std::optional<std::size_t> outputAt;
    for (auto it = std::sregex_iterator(before.begin(), before.end(), output);
         it != std::sregex_iterator(); ++it) {
        outputAt = it->position();
    }
    if (!outputAt) {
        return std::nullopt;
    }
    const std::string fromOutput = before.substr(*outputAt);
    const std::vector<Rect> rects = RectsIn(fromOutput);
    std::smatch named;
    if (rects.empty() ||
        !std::regex_search(fromOutput, named, std::regex(R"re("name":\s*"([^"]*)")re"))) {
        return std::nullopt;
    }
    return Placement{named[1], rects.front(), rects.back()};
}

// A Wayland desktop that also runs XWayland, as most do: the program asks the compositor
// whether it draws its clients' frames, and goes native only where it does.
class ProgramInAWaylandSession : public testing::Test {
protected:
    std::map<std::string, std::string> Environment() const {
        const fs::path socket = Variable("WAYLAND_DISPLAY");
        auto environment = InAWaylandSession(
            session,
            socket.is_absolute() ? socket : fs::path(Variable("XDG_RUNTIME_DIR")) / socket);
        environment["DISPLAY"] = Variable("DISPLAY");
        return environment;
    }
    PrivateSession session;
};

// sway's own frame, natively: crisp at any scale, and its size kept when tiled.
TEST_F(ProgramInAWaylandSession, RunsNativelyWhereTheCompositorDrawsFrames) {
    if (Variable("SWAYSOCK").empty()) {
        GTEST_SKIP() << "needs sway, which draws its clients' frames (program.sway)";
    }
    auto environment = Environment();
    environment["WAYLAND_DEBUG"] = "client";
    ChildProcess program(ProgramUnderTest(), {}, environment);
    const std::regex ours(R"re("app_id": "org\.example\.velkora",[^{}]*"shell": "([a-z_]+)")re");
    std::smatch shell;
    std::string tree;
    WaitUntil(
        [&] {
            tree = Sway({"-r", "-t", "get_tree"});
            return std::regex_search(tree, shell, ours);
        },
        30s, 50ms);
    ASSERT_TRUE(std::regex_search(tree, shell, ours)) << "no native window on sway\n"
                                                      << program.StandardError();
    EXPECT_EQ(shell[1].str(), "xdg_shell");
    // A window that draws into shared memory loads no EGL, Mesa or LLVM.
    std::ifstream maps("/proc/" + std::to_string(program.Pid()) + "/maps");
    const std::string mapped((std::istreambuf_iterator<char>(maps)),
                             std::istreambuf_iterator<char>());
    EXPECT_EQ(mapped.find("libEGL_mesa"), std::string::npos);
    EXPECT_EQ(mapped.find("libLLVM"), std::string::npos);
    Sway({"[app_id=org.example.velkora] kill"});
    EXPECT_EQ(program.WaitForExit(20s), 0) << program.StandardError();
    const std::string trace = program.StandardError();
    // Server-side decorations, as sway agreed to draw them, and the fixed size (libwayland
    // 1.23 names objects with "#", older ones with "@").
    EXPECT_TRUE(std::regex_search(
        trace, std::regex(R"(zxdg_toplevel_decoration_v1[@#][0-9]+\.configure\(2\))")))
        << trace;
    EXPECT_NE(trace.find("set_min_size(465, 345)"), std::string::npos);
    EXPECT_NE(trace.find("set_max_size(465, 345)"), std::string::npos);
    EXPECT_EQ(UnexpectedLines(trace, WaylandTraceLine()), "");
}

// Two of the processors this test may run on, as taskset names them.
std::string TwoProcessors() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    std::vector<std::size_t> found;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        for (std::size_t cpu = 0; cpu < CPU_SETSIZE && found.size() < 2; ++cpu) {
            if (CPU_ISSET(cpu, &allowed)) {
                found.push_back(cpu);
            }
        }
    }
    std::string list;
    for (const std::size_t cpu : found) {
        list += (list.empty() ? "" : ",") + std::to_string(cpu);
    }
    return list.empty() ? "0" : list;
}

// On two busy processors Qt's Wayland client, torn down after the window closed, may wait for
// its event thread for ever (about one close in ten). Each close must end the program, with
// status 0.
TEST_F(ProgramInAWaylandSession, EndsAfterEachCloseOnABusyMachine) {
    if (Variable("SWAYSOCK").empty()) {
        GTEST_SKIP() << "needs sway, whose kill closes a native window (program.sway)";
    }
    const std::string processors = TwoProcessors();
    std::vector<std::unique_ptr<ChildProcess>> busy;
    for (int i = 0; i < 4; ++i) {
        busy.push_back(std::make_unique<ChildProcess>(
            "taskset",
            std::vector<std::string>{"-c", processors, "sh", "-c", "while :; do :; done"},
            CurrentEnvironment()));
    }
    const std::regex ours(R"re("app_id": "org\.example\.velkora")re");
    for (int close = 0; close < 60; ++close) {
        ChildProcess program("taskset", {"-c", processors, ProgramUnderTest()}, Environment());
        WaitUntil([&] { return std::regex_search(Sway({"-t", "get_tree"}), ours); }, 30s, 20ms);
        Sway({"[app_id=org.example.velkora] kill"});
        ASSERT_EQ(program.WaitForExit(20s), 0) << "close " << close << "\n"
                                               << program.StandardError();
    }
}

// A projector unplugged with the window on it: the window comes onto the output that
// remains, and the program goes on.
TEST_F(ProgramInAWaylandSession, LivesOnWhenItsOutputIsUnplugged) {
    if (Variable("SWAYSOCK").empty()) {
        GTEST_SKIP() << "needs sway, which can add and remove outputs (program.sway)";
    }
    ASSERT_NE(Sway({"create_output"}), "");
    const std::string projector = "HEADLESS-2";
    // A window moved there sooner would be centred on an area of nothing. sway draws its
    // headless outputs into shared memory: where its user cannot write to /dev/shm (a bare
    // chroot's is root's alone, and sway runs as nobody there), it lays out none that it adds.
    if (!WaitUntil([&] { return WorkspaceOn(projector).has_value(); }, 10s, 50ms)) {
        GTEST_SKIP() << "sway lays out no output it adds here: it draws into /dev/shm, which "
                        "it cannot write";
    }
    ChildProcess program(ProgramUnderTest(), {}, Environment());
    // Shown whole, with its size, before the pupil moves it.
    const auto shownWhole = [&](std::optional<bool> onTheProjector = std::nullopt) {
        const std::optional<Placement> placement = WhereSwayShowsTheWindow();
        return placement.has_value() && placement->windowRect.width > 0 &&
               placement->outputRect.Holds(placement->windowRect) &&
               (!onTheProjector || (placement->output == projector) == *onTheProjector);
    };
    ASSERT_TRUE(WaitUntil([&] { return shownWhole(); }, 30s, 50ms)) << "no native window on sway\n"
                                                                    << program.StandardError();
    Sway({"[app_id=org.example.velkora] move container to output " + projector});
    const auto onTheProjector = [&](bool on) {
        const std::optional<Placement> placement = WhereSwayShowsTheWindow();
        return placement.has_value() && (placement->output == projector) == on;
    };
    ASSERT_TRUE(WaitUntil([&] { return shownWhole(true); }, 10s, 50ms)) << Sway({"-t", "get_tree"});
    if (Sway({"output", projector, "unplug"}).empty()) {
        Sway({"[app_id=org.example.velkora] kill"});
        program.WaitForExit(20s);
        GTEST_SKIP() << "this sway cannot unplug an output (sway 1.8 and later can)";
    }
    WaitUntil([&] { return onTheProjector(false); }, 10s, 50ms);
    // The projector's workspace comes onto the output that remains, behind the one shown
    // there; the pupil turns to it.
    Sway({"[app_id=org.example.velkora] focus"});
    WaitUntil([&] { return shownWhole(false); }, 10s, 50ms);
    ASSERT_TRUE(program.Running()) << program.StandardError();
    const std::optional<Placement> placement = WhereSwayShowsTheWindow();
    ASSERT_TRUE(placement.has_value());
    EXPECT_NE(placement->output, projector);
    EXPECT_TRUE(placement->outputRect.Holds(placement->windowRect))
        << placement->windowRect.x << "," << placement->windowRect.y << " on " << placement->output;
    Sway({"[app_id=org.example.velkora] kill"});
    EXPECT_EQ(program.WaitForExit(20s), 0) << program.StandardError();
    EXPECT_EQ(program.StandardError(), "");
}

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

TEST_F(ProgramOnWayland, NamesItselfKeepsItsSizeAndEndsWithStatusZeroWhenClosed) {
    auto environment = Environment();
    // libwayland's own trace of the requests the program sends: the size limits are not
    // something weston reports.
    environment["WAYLAND_DEBUG"] = "client";
    ChildProcess program(ProgramUnderTest(), {}, environment);
    const auto toplevel = weston.WaitForToplevel(Caption, 30s);
    ASSERT_TRUE(toplevel.has_value()) << program.StandardError();
    EXPECT_EQ(toplevel->appId, "org.example.velkora");
    // The client area, and a title bar above it where Qt draws one itself.
    EXPECT_GE(toplevel->width, 465);
    EXPECT_GE(toplevel->height, 345);

    weston.CloseAll();
    EXPECT_EQ(program.WaitForExit(20s), 0) << program.StandardError();
    const std::string trace = program.StandardError();
    EXPECT_NE(trace.find("set_min_size(465, 345)"), std::string::npos);
    EXPECT_NE(trace.find("set_max_size(465, 345)"), std::string::npos);
    // libwayland's trace and nothing else: no word from Qt of a platform it tried and failed.
    EXPECT_EQ(UnexpectedLines(trace, WaylandTraceLine()), "");
    EXPECT_EQ(session.Written(), std::vector<std::string>{});
}

} // namespace
} // namespace velkora::test
