// What the whole-program tests on an X server share: the fixture that starts the program in a
// session of its own on $DISPLAY, and the fake servers some of them start.
#pragma once

#include "child_process.h"
#include "expected_caption.h"
#include "private_session.h"
#include "program_under_test.h"
#include "temporary_folder.h"
#include "waiting.h"
#include "x11_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace velkora::test {

using namespace std::chrono_literals;

inline const std::string Caption(ExpectedCaption);

// A table's row shows as its name where GoogleTest prints it (a failure, the list of tests),
// not as the bytes and addresses it holds.
template <typename Case>
concept NamedRow = std::is_convertible_v<decltype(Case::name), std::string_view>;

// In the unnamed namespace of each test file that includes it, beside the rows it prints.
namespace {
template <NamedRow Case> void PrintTo(const Case& row, std::ostream* out) {
    *out << row.name;
}
} // namespace

inline long Lines(const std::string& text) {
    return std::count(text.begin(), text.end(), '\n');
}

// The tests' compositor that answers only the registry (wayland/fake_compositor.cpp), on a
// socket of its own, listening once constructed; stopped with the object.
class FakeCompositor {
public:
    explicit FakeCompositor(const std::vector<std::string>& arguments)
        : folder_("velkora-compositor")
        , socket_(folder_.Path() + "/wayland-fake") {
        std::vector<std::string> all{socket_};
        all.insert(all.end(), arguments.begin(), arguments.end());
        process_.emplace(VELKORA_FAKE_COMPOSITOR, all, CurrentEnvironment());
        listening_ = !folder_.Path().empty() &&
                     WaitUntil([this] { return std::filesystem::exists(socket_ + ".ready"); }, 10s);
    }
    bool Listening() const { return listening_; }
    const std::string& Socket() const { return socket_; }

private:
    TemporaryFolder folder_;
    std::string socket_;
    std::optional<ChildProcess> process_;
    bool listening_ = false;
};

// Frames, and what a window needs.
inline const std::string EveryGlobal =
    "wl_compositor,wl_shm,xdg_wm_base,zxdg_decoration_manager_v1";

class ProgramOnXServer : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(display.Connected()) << "no X server at DISPLAY";
        ASSERT_TRUE(session.HasBus()) << "dbus-daemon did not start";
    }
    std::map<std::string, std::string> Environment() const {
        auto environment = session.Environment();
        environment["DISPLAY"] = Variable("DISPLAY");
        return environment;
    }
    // A Wayland desktop on that compositor's socket, with X11 (XWayland) or without.
    std::map<std::string, std::string> InAWaylandSession(const std::string& socket,
                                                         bool withX11) const {
        auto environment = Environment();
        if (!withX11) {
            environment.erase("DISPLAY");
        }
        environment["XDG_SESSION_TYPE"] = "wayland";
        environment["WAYLAND_DISPLAY"] = socket;
        return environment;
    }
    // Closes the window as a window manager's close button does: the program ends with 0.
    void CloseAndExpectStatusZero(ChildProcess& program, unsigned long window) {
        display.RequestClose(window);
        EXPECT_EQ(program.WaitForExit(20s), 0) << program.StandardError();
    }
    // With these variables set the window opens at `size`, the program ends with 0 when it is
    // closed, and it says exactly `said`.
    void ExpectAWindowOfSize(const std::map<std::string, std::string>& variables,
                             std::pair<int, int> size, const std::string& said) {
        auto environment = Environment();
        for (const auto& [variable, value] : variables) {
            environment[variable] = value;
        }
        ChildProcess program(ProgramUnderTest(), {}, environment);
        const auto window = display.WaitForWindow(Caption, 30s);
        ASSERT_TRUE(window.has_value()) << program.StandardError();
        EXPECT_EQ(display.Size(*window), size);
        CloseAndExpectStatusZero(program, *window);
        EXPECT_EQ(program.StandardError(), said);
    }
    // Changes the X server's screens as xrandr does; false where it cannot.
    bool Xrandr(const std::vector<std::string>& arguments) const {
        ChildProcess xrandr("xrandr", arguments, Environment());
        return xrandr.WaitForExit(20s) == 0;
    }
    // The window opens, ends with status 0 when closed, and nothing is said on standard error.
    void ExpectAQuietWindow(ChildProcess& program) {
        const auto window = display.WaitForWindow(Caption, 30s);
        ASSERT_TRUE(window.has_value()) << program.StandardError();
        CloseAndExpectStatusZero(program, *window);
        EXPECT_EQ(program.StandardError(), "");
    }
    X11Display display;
    PrivateSession session;
};

// The fake X server of the tests, started with one of its options; its display's name once
// it listens.
class FakeXServer {
public:
    explicit FakeXServer(const std::string& how)
        : named_(folder_.Path() + "/display")
        , process_(VELKORA_FAKE_X_SERVER, {named_, how}, CurrentEnvironment()) {
        if (WaitUntil([&] { return std::filesystem::exists(named_); }, 10s)) {
            std::getline(std::ifstream(named_) >> std::ws, display_);
        }
    }
    const std::string& Display() const { return display_; }
    // Where a server that falls silent says it has.
    std::string Silent() const { return named_ + ".silent"; }

private:
    TemporaryFolder folder_{"velkora-x-server"};
    std::string named_;
    ChildProcess process_;
    std::string display_;
};

} // namespace velkora::test
