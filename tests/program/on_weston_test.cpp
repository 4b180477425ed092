// The program as a native Wayland client of a headless weston, started by
// tests/wayland/with-weston with a module that reports its toplevels and closes them.
#include "wayland_fixture.h"

#include "child_process.h"
#include "temporary_folder.h"
#include "waiting.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace velkora::test {
namespace {

struct Toplevel {
    std::string title;
    std::string appId;
    int width = 0;
    int height = 0;
};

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
