// The program in a Wayland session on sway, which draws its clients' frames: native, closed on a
// busy machine, and on the output that remains when its own is unplugged.
#include "wayland_fixture.h"

#include "child_process.h"
#include "waiting.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace velkora::test {
namespace {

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

} // namespace
} // namespace velkora::test
