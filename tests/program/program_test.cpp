// The installed or built program as a whole process: started, looked at and closed the way a
// user's desktop would.
#include "child_process.h"
#include "x11_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

namespace velkora::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

const std::string Caption = "https://velkora.example.org  Велкора";

std::string Program() {
    const char* chosen = std::getenv("VELKORA_PROGRAM");
    return chosen != nullptr ? chosen : VELKORA_BUILT_PROGRAM;
}

// A home of its own, so that anything the program writes there shows.
class ScratchHome {
public:
    ScratchHome() {
        std::string pattern = (fs::temp_directory_path() / "velkora-home-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~ScratchHome() { fs::remove_all(path_); }
    ScratchHome(const ScratchHome&) = delete;
    ScratchHome& operator=(const ScratchHome&) = delete;

    std::map<std::string, std::string> Environment() const {
        auto environment = CurrentEnvironment();
        environment["HOME"] = path_.string();
        environment["XDG_CONFIG_HOME"] = (path_ / "config").string();
        environment["XDG_DATA_HOME"] = (path_ / "data").string();
        environment["XDG_STATE_HOME"] = (path_ / "state").string();
        environment["XDG_CACHE_HOME"] = (path_ / "cache").string();
        environment.erase("QT_QPA_PLATFORM");
        return environment;
    }
    // Everything under the home but the cache, which a font library may fill on first use.
    std::vector<std::string> Written() const {
        std::vector<std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(path_)) {
            const auto relative = fs::relative(entry.path(), path_).string();
            if (relative.rfind("cache", 0) != 0) {
                files.push_back(relative);
            }
        }
        return files;
    }

private:
    fs::path path_;
};

class ProgramOnXServer : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(display.Connected()) << "no X server at DISPLAY"; }
    X11Display display;
    ScratchHome home;
};

TEST_F(ProgramOnXServer, ShowsItsCaptionAndIconAndEndsWithStatusZeroWhenClosed) {
    ChildProcess program(Program(), home.Environment());
    const auto window = display.WaitForWindow(Caption, 30s);
    ASSERT_TRUE(window.has_value()) << program.StandardError();
    const auto icons = display.IconSizes(*window);
    EXPECT_NE(std::find(icons.begin(), icons.end(), std::pair<long, long>(32, 32)), icons.end());
    display.RequestClose(*window);
    EXPECT_EQ(program.WaitForExit(20s), 0) << program.StandardError();
    EXPECT_EQ(home.Written(), std::vector<std::string>{});
}

// No timers and no polling: a window that nobody touches costs nothing.
TEST_F(ProgramOnXServer, UsesNoProcessorTimeWhileIdle) {
    ChildProcess program(Program(), home.Environment());
    ASSERT_TRUE(display.WaitForWindow(Caption, 30s).has_value()) << program.StandardError();
    std::this_thread::sleep_for(1s); // first paint and the accessibility bridge settle
    const long before = program.CpuTicks();
    std::this_thread::sleep_for(3s);
    const long used = program.CpuTicks() - before;
    EXPECT_LE(used, 1) << "clock ticks used in 3 s of idling";
    EXPECT_TRUE(program.Running());
}

struct NoDisplayCase {
    const char* name;
    const char* display; // nullptr: unset
};

class ProgramWithoutDisplay : public testing::TestWithParam<NoDisplayCase> {};

TEST_P(ProgramWithoutDisplay, SaysSoInOneLineAndExitsWithOne) {
    auto environment = CurrentEnvironment();
    environment.erase("WAYLAND_DISPLAY");
    environment.erase("QT_QPA_PLATFORM");
    environment.erase("DISPLAY");
    if (GetParam().display != nullptr) {
        environment["DISPLAY"] = GetParam().display;
    }
    ChildProcess program(Program(), environment);
    EXPECT_EQ(program.WaitForExit(30s), 1);
    const std::string said = program.StandardError();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("no X11 or Wayland display"), std::string::npos) << said;
}

INSTANTIATE_TEST_SUITE_P(Displays, ProgramWithoutDisplay,
                         testing::Values(NoDisplayCase{"Unset", nullptr},
                                         NoDisplayCase{"Unreachable", ":4093"}),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
} // namespace velkora::test
