// Ending signals: the private runtime folder removed after each, at any moment of the start, and
// kept through an ignored one.
#include "program_fixture.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace velkora::test {
namespace {

class ProgramWithAPrivateRuntimeFolder : public ProgramOnXServer,
                                         public testing::WithParamInterface<int> {};

// A logout, a closed terminal or Ctrl+C ends the program as the signal does, and its private
// runtime folder goes with it.
TEST_P(ProgramWithAPrivateRuntimeFolder, LeavesNothingBehindWhenASignalEndsIt) {
    const TemporaryFolder temporary("velkora-tmp");
    ASSERT_FALSE(temporary.Path().empty());
    auto environment = Environment();
    environment["TMPDIR"] = temporary.Path();
    environment.erase("XDG_RUNTIME_DIR");
    // SIGQUIT's core, if any, is no part of the test.
    ChildProcess program("prlimit", {"--core=0", ProgramUnderTest()}, environment);
    ASSERT_TRUE(display.WaitForWindow(Caption, 30s).has_value()) << program.StandardError();
    ASSERT_FALSE(std::filesystem::is_empty(temporary.Path())); // the folder it uses
    ASSERT_EQ(kill(program.Pid(), GetParam()), 0);
    EXPECT_EQ(program.WaitForExit(20s), 128 + GetParam()) << program.StandardError();
    EXPECT_TRUE(std::filesystem::is_empty(temporary.Path()));
    EXPECT_EQ(program.StandardError(), "");
}

// SIGTERM at many moments of the start: as the private runtime folder is made, as its
// handlers are set, and a little after, as Qt's start makes sure of the folder. The moments are
// reckoned from the folder's appearance, which the test hears of at once (inotify): on one
// processor with the test, the program is held there as the test wakes, until the test has sent
// the signal. Never a folder left, and the program ends as SIGTERM ends it.
TEST_F(ProgramOnXServer, LeavesNoPrivateRuntimeFolderWhenEndedAtAnyMomentOfItsStart) {
    const TemporaryFolder temporary("velkora-tmp");
    ASSERT_FALSE(temporary.Path().empty());
    auto environment = Environment();
    environment["TMPDIR"] = temporary.Path();
    environment.erase("XDG_RUNTIME_DIR");
    const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, temporary.Path().c_str(), IN_CREATE), 0);
    cpu_set_t before;
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(static_cast<std::size_t>(sched_getcpu()), &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    constexpr int Runs = 60;
    std::vector<int> left;
    for (int run = 0; run < Runs; ++run) {
        // At once every third run; else up to 1.5 ms on.
        const auto after = std::chrono::microseconds(run % 3 == 0 ? 0 : 25 * run);
        ChildProcess program(ProgramUnderTest(), {}, environment);
        pollfd made{watch, POLLIN, 0};
        EXPECT_EQ(poll(&made, 1, 10'000), 1) << "no folder made in run " << run;
        std::this_thread::sleep_for(after);
        EXPECT_EQ(kill(program.Pid(), SIGTERM), 0);
        EXPECT_EQ(program.WaitForExit(20s), 128 + SIGTERM) << program.StandardError();
        std::array<char, 4096> events;
        while (read(watch, events.data(), events.size()) > 0) {
        }
        if (!std::filesystem::is_empty(temporary.Path())) {
            left.push_back(run);
            for (const auto& entry : std::filesystem::directory_iterator(temporary.Path())) {
                std::filesystem::remove_all(entry.path());
            }
        }
    }
    close(watch);
    sched_setaffinity(0, sizeof before, &before);
    EXPECT_EQ(left, std::vector<int>{}) << "runs that left their folder, of " << Runs;
}

INSTANTIATE_TEST_SUITE_P(Signals, ProgramWithAPrivateRuntimeFolder,
                         testing::Values(SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2,
                                         SIGALRM),
                         [](const testing::TestParamInfo<int>& row) {
                             return std::string(sigabbrev_np(row.param));
                         });

// Started with a signal ignored, as nohup starts it with SIGHUP: a closed terminal leaves it
// running, its private runtime folder with it, until its window is closed.
TEST_F(ProgramOnXServer, LivesOnThroughASignalItWasStartedToIgnore) {
    const TemporaryFolder temporary("velkora-tmp");
    ASSERT_FALSE(temporary.Path().empty());
    auto environment = Environment();
    environment["TMPDIR"] = temporary.Path();
    environment.erase("XDG_RUNTIME_DIR");
    ChildProcess program("sh", {"-c", "trap '' HUP && exec \"$0\"", ProgramUnderTest()},
                         environment);
    const auto window = display.WaitForWindow(Caption, 30s);
    ASSERT_TRUE(window.has_value()) << program.StandardError();
    ASSERT_FALSE(std::filesystem::is_empty(temporary.Path())); // the folder it uses
    ASSERT_EQ(kill(program.Pid(), SIGHUP), 0);
    EXPECT_EQ(program.WaitForExit(2s), std::nullopt) << "ended by the signal it ignores";
    EXPECT_FALSE(std::filesystem::is_empty(temporary.Path())) << "its folder went as it runs";
    CloseAndExpectStatusZero(program, *window);
    EXPECT_TRUE(std::filesystem::is_empty(temporary.Path()));
    EXPECT_EQ(program.StandardError(), "");
}

} // namespace
} // namespace velkora::test
