// The program as a native Wayland client of a real compositor: a headless weston started by
// tests/wayland/with-weston, with a module that reports its toplevels and closes them.
#include "child_process.h"
#include "private_session.h"
#include "program_under_test.h"

#include <gtest/gtest.h>

#include <regex>

#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

namespace velkora::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

struct Toplevel {
    std::string title;
    std::string appId;
    int width = 0;
    int height = 0;
};

class Weston {
public:
    Weston()
        : pid_(std::atoi(Variable("VELKORA_WESTON_PID").c_str()))
        , probe_(Variable("VELKORA_WESTON_PROBE"))
        , socket_(fs::path(Variable("XDG_RUNTIME_DIR")) / Variable("WAYLAND_DISPLAY")) {}

    bool Running() const { return pid_ > 0 && !probe_.empty() && ::kill(pid_, 0) == 0; }
    const fs::path& Socket() const { return socket_; }

    std::vector<Toplevel> Toplevels() const {
        fs::remove(probe_);
        ::kill(pid_, SIGUSR1);
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (!fs::exists(probe_) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(10ms);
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
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        do {
            for (const Toplevel& toplevel : Toplevels()) {
                if (toplevel.title == title) {
                    return toplevel;
                }
            }
            std::this_thread::sleep_for(50ms);
        } while (std::chrono::steady_clock::now() < deadline);
        return std::nullopt;
    }

    // What the close button of a title bar asks of a toplevel.
    void CloseAll() const { ::kill(pid_, SIGUSR2); }

private:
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
    // A Wayland desktop without XWayland; the socket is named by its full path, so the
    // session's own runtime directory can stay private.
    std::map<std::string, std::string> Environment() const {
        auto environment = session.Environment();
        environment["XDG_SESSION_TYPE"] = "wayland";
        environment["WAYLAND_DISPLAY"] = weston.Socket().string();
        return environment;
    }
    Weston weston;
    PrivateSession session;
};

TEST_F(ProgramOnWayland, NamesItselfKeepsItsSizeAndEndsWithStatusZeroWhenClosed) {
    auto environment = Environment();
    // libwayland's own trace of the requests the program sends: the size limits are not
    // something weston reports.
    environment["WAYLAND_DEBUG"] = "client";
    ChildProcess program(ProgramUnderTest(), {}, environment);
    const auto toplevel = weston.WaitForToplevel("https://velkora.example.org  Велкора", 30s);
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
    EXPECT_EQ(UnexpectedLines(trace, std::regex(R"(\[ *[0-9]+\.[0-9]+\] .*)")), "");
    EXPECT_EQ(session.Written(), std::vector<std::string>{});
}

} // namespace
} // namespace velkora::test
