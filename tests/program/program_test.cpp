// The installed or built program as a whole process: started, looked at and closed the way a
// user's desktop would, each test in a session of its own.
#include "child_process.h"
#include "expected_caption.h"
#include "private_session.h"
#include "program_under_test.h"
#include "temporary_folder.h"
#include "waiting.h"
#include "x11_window.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sched.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <regex>
#include <sstream>
#include <string_view>
#include <thread>
#include <tuple>
#include <type_traits>

namespace velkora::test {
namespace {

using namespace std::chrono_literals;

const std::string Caption(ExpectedCaption);

// A table's row shows as its name where GoogleTest prints it (a failure, the list of tests),
// not as the bytes and addresses it holds.
template <typename Case>
concept NamedRow = std::is_convertible_v<decltype(Case::name), std::string_view>;

template <NamedRow Case> void PrintTo(const Case& row, std::ostream* out) {
    *out << row.name;
}

long Lines(const std::string& text) {
    return std::count(text.begin(), text.end(), '\n');
}

// The class the menu entry tells the desktop to expect, so that a launch is tied to its window.
std::string StartupWMClass() {
    std::ifstream entry(VELKORA_DESKTOP_FILE);
    const std::string key = "StartupWMClass=";
    for (std::string line; std::getline(entry, line);) {
        if (line.rfind(key, 0) == 0) {
            return line.substr(key.size());
        }
    }
    return {};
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
const std::string EveryGlobal = "wl_compositor,wl_shm,xdg_wm_base,zxdg_decoration_manager_v1";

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

TEST_F(ProgramOnXServer, ShowsItsCaptionAndIconAndEndsWithStatusZeroWhenClosed) {
    ChildProcess program(ProgramUnderTest(), {}, Environment());
    const auto window = display.WaitForWindow(Caption, 30s);
    ASSERT_TRUE(window.has_value()) << program.StandardError();
    const auto icons = display.IconSizes(*window);
    EXPECT_NE(std::find(icons.begin(), icons.end(), std::pair<long, long>(32, 32)), icons.end());
    EXPECT_EQ(display.WindowClass(*window).second, StartupWMClass());
    CloseAndExpectStatusZero(program, *window);
    EXPECT_EQ(program.StandardError(), "");
    EXPECT_EQ(session.Written(), std::vector<std::string>{});
}

// With no session bus to reach, D-Bus would start one on the program's behalf, which would
// outlive it: dbus-launch --autolaunch, which dbus-x11 brings, announces such a bus on the X
// server under the user's name and the machine's id.
TEST_F(ProgramOnXServer, StartsNoSessionBusWhereThereIsNone) {
    // A runtime directory without the bus that libdbus would take next.
    const TemporaryFolder runtime("velkora-runtime");
    ASSERT_FALSE(runtime.Path().empty());
    auto environment = Environment();
    environment.erase("DBUS_SESSION_BUS_ADDRESS");
    environment["XDG_RUNTIME_DIR"] = runtime.Path();
    ChildProcess program(ProgramUnderTest(), {}, environment);
    ASSERT_NO_FATAL_FAILURE(ExpectAQuietWindow(program));
    const passwd* user = getpwuid(getuid());
    ASSERT_NE(user, nullptr);
    for (const char* file : {"/var/lib/dbus/machine-id", "/etc/machine-id"}) {
        std::ifstream stream(file);
        std::string machine;
        if (std::getline(stream, machine) && !machine.empty()) {
            EXPECT_FALSE(display.SelectionOwned("_DBUS_SESSION_BUS_SELECTION_" +
                                                std::string(user->pw_name) + "_" + machine))
                << "a session bus was started for the program";
        }
    }
    EXPECT_EQ(session.Written(), std::vector<std::string>{});
}

// Where there is no session bus the program goes without one, and neither Qt's desktop
// themes (which say from Qt 6.5 on that they cannot reach a bus to follow the desktop's
// settings) nor GTK's bridge to the accessibility bus say anything of it.
class ProgramWithoutASessionBus : public ProgramOnXServer,
                                  public testing::WithParamInterface<const char*> {};

TEST_P(ProgramWithoutASessionBus, SaysNothingOfItUnderAnyTheme) {
    const std::string theme = GetParam();
    if (theme == "gtk3" && !VELKORA_GTK_THEME) {
        GTEST_SKIP() << "Qt's GTK platform theme (qt6-gtk-platformtheme) is not installed";
    }
    const TemporaryFolder runtime("velkora-runtime");
    ASSERT_FALSE(runtime.Path().empty());
    auto environment = Environment();
    environment.erase("DBUS_SESSION_BUS_ADDRESS");
    environment["XDG_RUNTIME_DIR"] = runtime.Path();
    environment["QT_QPA_PLATFORMTHEME"] = theme;
    ChildProcess program(ProgramUnderTest(), {}, environment);
    ExpectAQuietWindow(program);
}

INSTANTIATE_TEST_SUITE_P(Themes, ProgramWithoutASessionBus,
                         testing::Values("gtk3", "gnome", "kde", "generic"),
                         [](const auto& row) { return std::string(row.param); });

// Its life is its window's, whoever ends the window.
TEST_F(ProgramOnXServer, EndsWhenAnotherClientDestroysItsWindow) {
    ChildProcess program(ProgramUnderTest(), {}, Environment());
    const auto window = display.WaitForWindow(Caption, 30s);
    ASSERT_TRUE(window.has_value()) << program.StandardError();
    display.Destroy(*window);
    EXPECT_EQ(program.WaitForExit(20s), 0) << program.StandardError();
    EXPECT_EQ(program.StandardError(), "");
}

// Minimised (on X11 the window manager unmaps the window; some do so on other workspaces
// too): the program goes on, and ends only when closed.
TEST_F(ProgramOnXServer, LivesOnWhileItsWindowIsMinimised) {
    ChildProcess program(ProgramUnderTest(), {}, Environment());
    const auto window = display.WaitForWindow(Caption, 30s);
    ASSERT_TRUE(window.has_value()) << program.StandardError();
    display.Unmap(*window);
    EXPECT_EQ(program.WaitForExit(2s), std::nullopt) << "ended when minimised";
    display.Map(*window);
    CloseAndExpectStatusZero(program, *window);
    EXPECT_EQ(program.StandardError(), "");
}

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
        GTEST_SKIP() << "this X server cannot change its size (program.xorg-dummy's can)";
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

// No timers and no polling: a window that nobody touches costs nothing.
TEST_F(ProgramOnXServer, UsesNoProcessorTimeWhileIdle) {
    ChildProcess program(ProgramUnderTest(), {}, Environment());
    ASSERT_TRUE(display.WaitForWindow(Caption, 30s).has_value()) << program.StandardError();
    std::this_thread::sleep_for(1s); // first paint and the accessibility bridge settle
    const long before = program.CpuTicks();
    std::this_thread::sleep_for(3s);
    const long used = program.CpuTicks() - before;
    EXPECT_LE(used, 1) << "clock ticks used in 3 s of idling";
    EXPECT_TRUE(program.Running());
}

struct QtsWordsCase {
    const char* name;
    std::string policy; // QT_SCALE_FACTOR_ROUNDING_POLICY, which Qt quotes when it refuses it
    std::string shown;  // as the line shows it
};

class ProgramPassingOnQtsWords : public ProgramOnXServer,
                                 public testing::WithParamInterface<QtsWordsCase> {};

// What Qt says while it starts is held back in case it fails, and must not be lost when it
// does not. Qt quotes a variable as it came: its words reach the terminal as one line of
// printable text, control bytes shown as '?'.
TEST_P(ProgramPassingOnQtsWords, AsOneLineOfPrintableText) {
    auto environment = Environment();
    environment["QT_SCALE_FACTOR_ROUNDING_POLICY"] = GetParam().policy;
    ChildProcess program(ProgramUnderTest(), {}, environment);
    const auto window = display.WaitForWindow(Caption, 30s);
    ASSERT_TRUE(window.has_value()) << program.StandardError();
    CloseAndExpectStatusZero(program, *window);
    const std::string said = program.StandardError();
    EXPECT_EQ(said.rfind("Unknown scale factor rounding policy: " + GetParam().shown + ".", 0), 0u)
        << said;
    EXPECT_EQ(Lines(said), 1) << said;
    EXPECT_EQ(said.find_first_of("\x1b\r"), std::string::npos) << said;
}

INSTANTIATE_TEST_SUITE_P(Words, ProgramPassingOnQtsWords,
                         testing::Values(QtsWordsCase{"AsQtSaysThem", "Bogus", "Bogus"},
                                         QtsWordsCase{"WithControlBytes", "Bo\x1b[31mgus\r\nX",
                                                      "Bo?[31mgus??X"}),
                         [](const auto& row) { return std::string(row.param.name); });

// A systemd user session: the bus at $XDG_RUNTIME_DIR/bus, DBUS_SESSION_BUS_ADDRESS unset.
// The program talks to that bus, where a screen reader finds it.
TEST_F(ProgramOnXServer, UsesTheUsersBusInItsRuntimeFolder) {
    ASSERT_TRUE(session.HasBus());
    auto environment = Environment();
    const auto busClients = [environment] {
        ChildProcess names("dbus-send",
                           {"--session", "--print-reply", "--dest=org.freedesktop.DBus",
                            "/org/freedesktop/DBus", "org.freedesktop.DBus.ListNames"},
                           environment);
        names.WaitForExit(20s);
        std::vector<std::string> pids;
        const std::regex unique(R"re("(:[0-9.]+)")re");
        const std::string listed = names.StandardOutput();
        for (auto it = std::sregex_iterator(listed.begin(), listed.end(), unique);
             it != std::sregex_iterator(); ++it) {
            ChildProcess pid("dbus-send",
                             {"--session", "--print-reply", "--dest=org.freedesktop.DBus",
                              "/org/freedesktop/DBus",
                              "org.freedesktop.DBus.GetConnectionUnixProcessID",
                              "string:" + (*it)[1].str()},
                             environment);
            pid.WaitForExit(20s);
            pids.push_back(pid.StandardOutput());
        }
        return pids;
    };
    auto withoutAddress = environment;
    withoutAddress.erase("DBUS_SESSION_BUS_ADDRESS");
    ChildProcess program(ProgramUnderTest(), {}, withoutAddress);
    const auto window = display.WaitForWindow(Caption, 30s);
    ASSERT_TRUE(window.has_value()) << program.StandardError();
    const std::string ours = "uint32 " + std::to_string(program.Pid());
    const bool connected = WaitUntil(
        [&] {
            const auto pids = busClients();
            return std::any_of(pids.begin(), pids.end(), [&](const std::string& reply) {
                return reply.find(ours) != std::string::npos;
            });
        },
        10s, 100ms);
    EXPECT_TRUE(connected) << "the program is not on the bus of its runtime folder";
    CloseAndExpectStatusZero(program, *window);
}

// A Wayland desktop that runs XWayland: the window manager's frame honours the fixed window,
// where Qt's own Wayland title bar would offer minimise and maximise. Only a compositor that
// answers tells the preference from Qt's fallback to X11: the run inside a session has one.
TEST_F(ProgramOnXServer, PrefersXWaylandInAWaylandSession) {
    const std::filesystem::path compositor =
        std::filesystem::path(Variable("XDG_RUNTIME_DIR")) / Variable("WAYLAND_DISPLAY");
    if (Variable("WAYLAND_DISPLAY").empty() || !std::filesystem::is_socket(compositor)) {
        GTEST_SKIP() << "no Wayland compositor in this session (program.xvfb.in-session has one)";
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

// Qt's minimal platform has no fonts, whatever is installed, and shows nothing: no line that
// fonts are missing. It lives on until it is ended.
TEST_F(ProgramOnXServer, SaysNothingOfFontsOnTheMinimalPlatform) {
    auto environment = Environment();
    environment["QT_QPA_PLATFORM"] = "minimal";
    ChildProcess program(ProgramUnderTest(), {}, environment);
    EXPECT_EQ(program.WaitForExit(3s), std::nullopt) << program.StandardError();
    ASSERT_EQ(kill(program.Pid(), SIGTERM), 0);
    EXPECT_EQ(program.WaitForExit(20s), 128 + SIGTERM);
    EXPECT_EQ(program.StandardError(), "");
}

// An X server's resolution of 1 dpi (Xft.dpi), at which the application font's size rounds to
// nothing: the window, and no word that fonts are missing, which are installed.
TEST_F(ProgramOnXServer, SaysNothingOfFontsAtAResolutionOfOneDpi) {
    const auto before = display.Resources();
    display.SetResources("Xft.dpi:\t1\n");
    ChildProcess program(ProgramUnderTest(), {}, Environment());
    const auto window = display.WaitForWindow(Caption, 30s);
    display.SetResources(before);
    ASSERT_TRUE(window.has_value()) << program.StandardError();
    CloseAndExpectStatusZero(program, *window);
    EXPECT_EQ(program.StandardError().find("no fonts found"), std::string::npos)
        << program.StandardError();
}

// Every letter a box, and the one line that says why and what to install.
TEST_F(ProgramOnXServer, SaysSoWhereNoFontIsFound) {
    const TemporaryFolder folder("velkora-no-fonts");
    ASSERT_FALSE(folder.Path().empty());
    const std::string configuration = folder.Path() + "/fonts.conf";
    std::ofstream(configuration) << "<?xml version=\"1.0\"?>\n<fontconfig><cachedir>"
                                 << folder.Path() << "/cache</cachedir></fontconfig>\n";
    auto environment = Environment();
    environment["FONTCONFIG_FILE"] = configuration;
    ChildProcess program(ProgramUnderTest(), {}, environment);
    const auto window = display.WaitForWindow(Caption, 30s);
    ASSERT_TRUE(window.has_value()) << program.StandardError();
    CloseAndExpectStatusZero(program, *window);
    EXPECT_EQ(program.StandardError(),
              "velkora: no fonts found, so every letter shows as a box; install Liberation Serif "
              "(on Debian: " VELKORA_FONT_PACKAGE ")\n");
}

// A compositor that answers the program's question and then goes (closes every connection):
// Qt 6.4's Wayland client ends the process itself while the start's messages are held back,
// Qt 6.8's gives up on its platform. Never a silent failure, nor a false one: the last line
// says that the Wayland connection broke or that the compositor ended it, whichever of Qt's
// threads notices first, and never that the compositor could not be reached.
TEST_F(ProgramOnXServer, SaysSoWhenTheCompositorGoesAsItStarts) {
    for (int run = 0; run < 5; ++run) {
        const FakeCompositor compositor({"--globals", EveryGlobal, "--then-close"});
        ASSERT_TRUE(compositor.Listening());
        ChildProcess program(ProgramUnderTest(), {}, InAWaylandSession(compositor.Socket(), false));
        EXPECT_EQ(program.WaitForExit(30s), 1) << "run " << run;
        const std::string said = program.StandardError();
        ASSERT_TRUE(said.ends_with("\n")) << "run " << run << ": nothing said";
        const std::string last = said.substr(said.rfind('\n', said.size() - 2) + 1);
        EXPECT_TRUE(last.find("Wayland connection") != std::string::npos ||
                    last.find("Wayland compositor at \"" + compositor.Socket() +
                              "\" ended the connection") != std::string::npos)
            << "run " << run << ": " << said;
        EXPECT_EQ(said.find("could not be reached"), std::string::npos)
            << "run " << run << ": " << said;
    }
}

// A compositor's protocol error carries its own text, which libwayland writes as it comes:
// shown as one line, its control bytes as '?', and the program ends with status 1, saying
// that the compositor it reached ended the connection, never that none could be reached. A
// real compositor drops the client right after the error, which the client may not read
// first; one that keeps the connection open lets the reason surely arrive.
class ProgramWhoseCompositorRefusesIt : public ProgramOnXServer,
                                        public testing::WithParamInterface<bool> {};

TEST_P(ProgramWhoseCompositorRefusesIt, SaysTheCompositorEndedItAsOneLine) {
    const bool held = GetParam();
    const std::string reason = "bad\x1b[31m thing\r\nvelkora: a second line";
    const FakeCompositor compositor(
        {"--globals", EveryGlobal, (held ? "--then-error-held=" : "--then-error=") + reason});
    ASSERT_TRUE(compositor.Listening());
    ChildProcess program(ProgramUnderTest(), {}, InAWaylandSession(compositor.Socket(), false));
    EXPECT_EQ(program.WaitForExit(30s), 1);
    const std::string said = program.StandardError();
    if (held) {
        EXPECT_NE(said.find("bad?[31m thing??velkora: a second line\n"), std::string::npos) << said;
    }
    EXPECT_EQ(said.find("could not be reached"), std::string::npos) << said;
    EXPECT_TRUE(std::all_of(said.begin(), said.end(), [](char c) {
        return c == '\n' || (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f);
    })) << said;
}

INSTANTIATE_TEST_SUITE_P(ProgramOnXServer, ProgramWhoseCompositorRefusesIt, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& param) {
                             return param.param ? "ConnectionHeld" : "ConnectionDropped";
                         });

// A runtime folder open to all is replaced by a private one; a compositor that WAYLAND_DISPLAY
// names within the old folder is still the one the program reaches.
TEST_F(ProgramOnXServer, ReachesItsCompositorWhereItReplacesTheRuntimeFolder) {
    const FakeCompositor compositor({"--globals", EveryGlobal, "--then-error-held=no windows"});
    ASSERT_TRUE(compositor.Listening());
    const std::filesystem::path socket = compositor.Socket();
    std::filesystem::permissions(socket.parent_path(), std::filesystem::perms::all);
    auto environment = InAWaylandSession(socket.filename(), false);
    environment["XDG_RUNTIME_DIR"] = socket.parent_path();
    ChildProcess program(ProgramUnderTest(), {}, environment);
    EXPECT_EQ(program.WaitForExit(30s), 1);
    // Its reason, as libwayland passes it on, or in the program's line.
    const std::string said = program.StandardError();
    EXPECT_NE(said.find("error 1: no windows"), std::string::npos) << said;
    EXPECT_EQ(said.find("could not be reached"), std::string::npos) << said;
}

enum class RuntimeFolder { Unset, Missing, AFile, OpenToAll, AnotherUsers };

class ProgramWithoutAUsableRuntimeFolder : public ProgramOnXServer,
                                           public testing::WithParamInterface<RuntimeFolder> {};

// Qt would warn, and make a runtime folder of its own in the temporary folder that stays.
TEST_P(ProgramWithoutAUsableRuntimeFolder, OpensQuietlyAndLeavesNothingBehind) {
    const TemporaryFolder temporary("velkora-tmp");
    const TemporaryFolder place("velkora-xdg");
    ASSERT_FALSE(temporary.Path().empty() || place.Path().empty());
    const std::string runtime = place.Path() + "/runtime";
    auto environment = Environment();
    environment["TMPDIR"] = temporary.Path();
    environment["XDG_RUNTIME_DIR"] = runtime;
    switch (GetParam()) {
    case RuntimeFolder::Unset:
        environment.erase("XDG_RUNTIME_DIR");
        break;
    case RuntimeFolder::Missing:
        break;
    case RuntimeFolder::AFile:
        std::ofstream(runtime) << "not a folder\n";
        break;
    case RuntimeFolder::OpenToAll:
        std::filesystem::create_directory(runtime);
        std::filesystem::permissions(runtime, std::filesystem::perms::all);
        break;
    case RuntimeFolder::AnotherUsers:
        if (geteuid() != 0) {
            GTEST_SKIP() << "only root can give a folder to another user";
        }
        std::filesystem::create_directory(runtime);
        std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
        ASSERT_EQ(chown(runtime.c_str(), 65534, 65534), 0);
        break;
    }
    ChildProcess program(ProgramUnderTest(), {}, environment);
    ASSERT_NO_FATAL_FAILURE(ExpectAQuietWindow(program));
    EXPECT_TRUE(std::filesystem::is_empty(temporary.Path()));
    EXPECT_EQ(std::filesystem::exists(runtime),
              GetParam() != RuntimeFolder::Unset && GetParam() != RuntimeFolder::Missing);
}

std::string RuntimeFolderName(const testing::TestParamInfo<RuntimeFolder>& row) {
    constexpr std::array names{"Unset", "Missing", "AFile", "OpenToAll", "AnotherUsers"};
    return names.at(static_cast<std::size_t>(row.param));
}

void PrintTo(const RuntimeFolder folder, std::ostream* out) {
    *out << RuntimeFolderName(testing::TestParamInfo<RuntimeFolder>(folder, 0));
}

INSTANTIATE_TEST_SUITE_P(Folders, ProgramWithoutAUsableRuntimeFolder,
                         testing::Values(RuntimeFolder::Unset, RuntimeFolder::Missing,
                                         RuntimeFolder::AFile, RuntimeFolder::OpenToAll,
                                         RuntimeFolder::AnotherUsers),
                         RuntimeFolderName);

enum class TemporaryRoom { TmpdirMissing, TmpdirAFile, NoneAnywhere };

class ProgramWithoutRoomInTmpdir : public ProgramOnXServer,
                                   public testing::WithParamInterface<TemporaryRoom> {};

// The private runtime folders of the process in /tmp, which name it.
std::vector<std::string> PrivateFoldersInTmp(pid_t program) {
    std::vector<std::string> found;
    const std::string prefix = "velkora-runtime-" + std::to_string(program) + '-';
    for (const auto& entry : std::filesystem::directory_iterator("/tmp")) {
        if (entry.path().filename().string().starts_with(prefix)) {
            found.push_back(entry.path());
        }
    }
    return found;
}

// Without a runtime folder and with no room in TMPDIR, the private folder goes to /tmp, and
// with it when the program ends; where there is no room there either, the window opens all
// the same. Never a word of Qt's on its runtime folder, and never a folder of Qt's outside
// the temporary folder (at "/", where TMPDIR names no folder).
TEST_P(ProgramWithoutRoomInTmpdir, OpensQuietlyAndLeavesNothingBehind) {
    const TemporaryFolder place("velkora-tmp");
    ASSERT_FALSE(place.Path().empty());
    const std::string qtsFolder = "/runtime-" + std::string(getpwuid(geteuid())->pw_name);
    const bool qtsFolderLeftBefore = std::filesystem::exists(qtsFolder);
    auto environment = Environment();
    environment.erase("XDG_RUNTIME_DIR");
    environment["TMPDIR"] = place.Path() + "/missing";
    std::string program = ProgramUnderTest();
    std::vector<std::string> arguments;
    switch (GetParam()) {
    case TemporaryRoom::TmpdirMissing:
        break;
    case TemporaryRoom::TmpdirAFile:
        environment["TMPDIR"] = place.Path() + "/a-file";
        std::ofstream(environment["TMPDIR"]) << "not a folder\n";
        break;
    case TemporaryRoom::NoneAnywhere:
        // /tmp read-only, for this program alone: a mount namespace of its own, and a "/" in
        // which a runtime folder of Qt's left on the machine cannot hide one the program makes.
        if (system("unshare --mount --map-root-user true 2>/dev/null") != 0 &&
            system("unshare --mount true 2>/dev/null") != 0) {
            GTEST_SKIP() << "no mount namespace to be had";
        }
        std::filesystem::create_directory(place.Path() + "/root");
        arguments = {"--mount", "--map-root-user", VELKORA_WITH_FRESH_ROOT, place.Path() + "/root",
                     ProgramUnderTest()};
        if (system("unshare --mount --map-root-user true 2>/dev/null") != 0) {
            arguments.erase(arguments.begin() + 1);
        }
        program = "unshare";
        break;
    }
    ChildProcess running(program, arguments, environment);
    const auto window = display.WaitForWindow(Caption, 30s);
    ASSERT_TRUE(window.has_value()) << running.StandardError();
    EXPECT_EQ(PrivateFoldersInTmp(running.Pid()).size(),
              GetParam() == TemporaryRoom::NoneAnywhere ? 0U : 1U);
    if (GetParam() == TemporaryRoom::NoneAnywhere) {
        // Its "/" as it sees it, where none of Qt's runtime folders was before.
        const std::string programsRoot = "/proc/" + std::to_string(running.Pid()) + "/root";
        EXPECT_TRUE(std::filesystem::exists(programsRoot + "/tmp"));
        for (const auto& entry : std::filesystem::directory_iterator(programsRoot)) {
            EXPECT_FALSE(entry.path().filename().string().starts_with("runtime-"))
                << entry.path().filename() << " made at /";
        }
    }
    CloseAndExpectStatusZero(running, *window);
    EXPECT_EQ(running.StandardError(), "");
    EXPECT_TRUE(qtsFolderLeftBefore || !std::filesystem::exists(qtsFolder));
    EXPECT_FALSE(std::filesystem::exists(place.Path() + "/missing"));
    EXPECT_TRUE(PrivateFoldersInTmp(running.Pid()).empty());
} // namespace

std::string TemporaryRoomName(const testing::TestParamInfo<TemporaryRoom>& row) {
    constexpr std::array names{"TmpdirMissing", "TmpdirAFile", "NoneAnywhere"};
    return names.at(static_cast<std::size_t>(row.param));
}

void PrintTo(const TemporaryRoom room, std::ostream* out) {
    *out << TemporaryRoomName(testing::TestParamInfo<TemporaryRoom>(room, 0));
}

INSTANTIATE_TEST_SUITE_P(Folders, ProgramWithoutRoomInTmpdir,
                         testing::Values(TemporaryRoom::TmpdirMissing, TemporaryRoom::TmpdirAFile,
                                         TemporaryRoom::NoneAnywhere),
                         TemporaryRoomName);

struct ScaleCombinationCase {
    const char* name;
    std::map<std::string, std::string> variables;
    std::pair<int, int> size;
    std::string error; // exactly
};

void PrintTo(const ScaleCombinationCase& row, std::ostream* out) {
    *out << row.name;
}

class ProgramWithScaleSettings : public ProgramOnXServer,
                                 public testing::WithParamInterface<ScaleCombinationCase> {};

// Qt multiplies the scale settings: each in its range may together still make a window no
// screen holds, or one of a few pixels. They are then dropped with one line.
TEST_P(ProgramWithScaleSettings, OpensItsWindowAtAUsableSize) {
    ExpectAWindowOfSize(GetParam().variables, GetParam().size, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Combinations, ProgramWithScaleSettings,
    testing::Values(
        ScaleCombinationCase{"FactorAndResolutionWithin",
                             {{"QT_SCALE_FACTOR", "2"}, {"QT_FONT_DPI", "144"}},
                             {1395, 1035},
                             ""},
        ScaleCombinationCase{"FactorAndResolutionTooLarge",
                             {{"QT_SCALE_FACTOR", "10"}, {"QT_FONT_DPI", "960"}},
                             {465, 345},
                             "velkora: ignoring QT_SCALE_FACTOR=10 and QT_FONT_DPI=960: together "
                             "they scale the window by 100, not by 0.1 to 10\n"},
        ScaleCombinationCase{"FactorAndResolutionTooSmall",
                             {{"QT_SCALE_FACTOR", "0.1"}, {"QT_FONT_DPI", "10"}},
                             {465, 345},
                             "velkora: ignoring QT_SCALE_FACTOR=0.1 and QT_FONT_DPI=10: together "
                             "they scale the window by 0.0104, not by 0.1 to 10\n"},
        ScaleCombinationCase{
            "ScreenFactorTwo", {{"QT_SCREEN_SCALE_FACTORS", "2;"}}, {930, 690}, ""},
        ScaleCombinationCase{"ScreenFactorOfAThousandth",
                             {{"QT_SCREEN_SCALE_FACTORS", "0.001"}},
                             {465, 345},
                             "velkora: ignoring QT_SCREEN_SCALE_FACTORS=0.001: not scale factors "
                             "from 0.1 to 10, one for each screen\n"},
        ScaleCombinationCase{"ScreenFactorsNamedAndOfAThousand",
                             {{"QT_SCREEN_SCALE_FACTORS", "HDMI-1=2;DP-1=1000"}},
                             {465, 345},
                             "velkora: ignoring QT_SCREEN_SCALE_FACTORS=HDMI-1=2;DP-1=1000: not "
                             "scale factors from 0.1 to 10, one for each screen\n"},
        ScaleCombinationCase{"ScreenFactorAndFactorTooLarge",
                             {{"QT_SCREEN_SCALE_FACTORS", "5"}, {"QT_SCALE_FACTOR", "4"}},
                             {465, 345},
                             "velkora: ignoring QT_SCALE_FACTOR=4 and QT_SCREEN_SCALE_FACTORS=5: "
                             "together they scale the window by 20, not by 0.1 to 10\n"},
        // Two monitors: the window may go to either, so the second's factor counts as the
        // first's does, on both sides of the range.
        ScaleCombinationCase{"SecondScreenFactorAndFactorTooLarge",
                             {{"QT_SCREEN_SCALE_FACTORS", "1;3"}, {"QT_SCALE_FACTOR", "5"}},
                             {465, 345},
                             "velkora: ignoring QT_SCALE_FACTOR=5 and QT_SCREEN_SCALE_FACTORS=1;3: "
                             "together they scale the window by 15, not by 0.1 to 10\n"},
        ScaleCombinationCase{"SecondScreenFactorAndFactorTooSmall",
                             {{"QT_SCREEN_SCALE_FACTORS", "1;0.4"}, {"QT_SCALE_FACTOR", "0.2"}},
                             {465, 345},
                             "velkora: ignoring QT_SCALE_FACTOR=0.2 and "
                             "QT_SCREEN_SCALE_FACTORS=1;0.4: together they scale the window by "
                             "0.08, not by 0.1 to 10\n"}),
    [](const testing::TestParamInfo<ScaleCombinationCase>& row) {
        return std::string(row.param.name);
    });

struct LocaleCase {
    const char* name;
    std::map<std::string, std::string> variables;
    std::string said;
};

void PrintTo(const LocaleCase& row, std::ostream* out) {
    *out << row.name;
}

class ProgramInALocale : public ProgramOnXServer, public testing::WithParamInterface<LocaleCase> {};

// A locale that is no locale, or one that is not UTF-8: the window as ever, and no line but
// the program's own where a variable could forge lines.
TEST_P(ProgramInALocale, OpensAndSaysOnlyWhatItIgnores) {
    auto environment = Environment();
    for (const char* variable : {"LANG", "LANGUAGE", "LC_ALL", "LC_CTYPE", "LC_MESSAGES"}) {
        environment.erase(variable);
    }
    for (const auto& [variable, value] : GetParam().variables) {
        environment[variable] = value;
    }
    ChildProcess program(ProgramUnderTest(), {}, environment);
    const auto window = display.WaitForWindow(Caption, 30s);
    ASSERT_TRUE(window.has_value()) << program.StandardError();
    // The caption by its old name too, for window lists and tools that read only that.
    EXPECT_EQ(display.LegacyCaption(*window), Caption);
    CloseAndExpectStatusZero(program, *window);
    EXPECT_EQ(program.StandardError(), GetParam().said);
}

INSTANTIATE_TEST_SUITE_P(
    Locales, ProgramInALocale,
    testing::Values(
        LocaleCase{"LangWithControlBytes",
                   {{"LANG", "x\nvelkora: forged line\x1b[7m"}},
                   "velkora: ignoring LANG=x?velkora: forged line?[7m: a locale's name has no "
                   "control characters\n"},
        LocaleCase{"LcAllAndLcCtypeWithControlBytes",
                   {{"LC_ALL", "bg_BG.UTF-8\r"}, {"LC_CTYPE", "\x7f"}},
                   "velkora: ignoring LC_ALL=bg_BG.UTF-8?: a locale's name has no control "
                   "characters\nvelkora: ignoring LC_CTYPE=?: a locale's name has no control "
                   "characters\n"},
        // The languages of messages, which gettext reads beside the locale.
        LocaleCase{"LanguageWithControlBytes",
                   {{"LANGUAGE", "bg\x1b[7m:en"}},
                   "velkora: ignoring LANGUAGE=bg?[7m:en: a locale's name has no control "
                   "characters\n"},
        LocaleCase{"C", {{"LC_ALL", "C"}}, ""}, LocaleCase{"Posix", {{"LANG", "POSIX"}}, ""},
        // What a locale that is not installed falls back to.
        LocaleCase{"NotInstalled", {{"LANG", "xx_XX.UTF-8"}}, ""},
        LocaleCase{"COverAUtf8One", {{"LC_ALL", "POSIX"}, {"LANG", "C.UTF-8"}}, ""},
        LocaleCase{"Unset", {}, ""}, LocaleCase{"Utf8", {{"LANG", "C.UTF-8"}}, ""}),
    [](const testing::TestParamInfo<LocaleCase>& row) { return std::string(row.param.name); });

// A warning said on a standard error whose reader has gone is lost, and no more: the window
// opens all the same.
TEST_F(ProgramOnXServer, OpensWhereItsWarningFindsStandardErrorsReaderGone) {
    std::array<int, 2> ends{};
    ASSERT_EQ(pipe2(ends.data(), O_CLOEXEC), 0);
    close(ends[0]);
    // Passed on to the shell, which takes only one digit.
    const int writing = fcntl(ends[1], F_DUPFD, 3);
    close(ends[1]);
    ASSERT_GE(writing, 3);
    ASSERT_LT(writing, 10);
    auto environment = Environment();
    environment["LANG"] = "x\n\x1b[7m";
    const std::string number = std::to_string(writing);
    // As a shell starts it: SIGPIPE at its default, so that a write would end the program.
    const auto before = std::signal(SIGPIPE, SIG_DFL);
    ChildProcess program(
        "sh", {"-c", "exec \"$0\" 2>&" + number + ' ' + number + ">&-", ProgramUnderTest()},
        environment);
    std::signal(SIGPIPE, before);
    close(writing);
    const auto window = display.WaitForWindow(Caption, 30s);
    ASSERT_TRUE(window.has_value()) << "status " << program.WaitForExit(1s).value_or(-1);
    CloseAndExpectStatusZero(program, *window);
}

struct ClosedDescriptorsCase {
    const char* name;
    std::vector<int> closed;
};

void PrintTo(const ClosedDescriptorsCase& row, std::ostream* out) {
    *out << row.name;
}

class ProgramStartedWithDescriptorsClosed
    : public ProgramOnXServer,
      public testing::WithParamInterface<ClosedDescriptorsCase> {};

// Standard descriptors closed at start are taken by none of the program's own files or
// sockets (an X server's connection): what is written for them reaches nothing.
TEST_P(ProgramStartedWithDescriptorsClosed, OpensThemOnNothing) {
    std::string closing;
    for (const int descriptor : GetParam().closed) {
        closing += ' ' + std::to_string(descriptor) + ">&-";
    }
    ChildProcess program("sh", {"-c", "exec \"$0\"" + closing, ProgramUnderTest()}, Environment());
    const auto window = display.WaitForWindow(Caption, 30s);
    ASSERT_TRUE(window.has_value()) << program.StandardError();
    for (const int descriptor : GetParam().closed) {
        std::error_code error;
        const auto target = std::filesystem::read_symlink(
            "/proc/" + std::to_string(program.Pid()) + "/fd/" + std::to_string(descriptor), error);
        EXPECT_EQ(target.string(), "/dev/null") << "descriptor " << descriptor;
    }
    CloseAndExpectStatusZero(program, *window);
}

INSTANTIATE_TEST_SUITE_P(Descriptors, ProgramStartedWithDescriptorsClosed,
                         testing::Values(ClosedDescriptorsCase{"StandardError", {2}},
                                         ClosedDescriptorsCase{"StandardInputAndOutput", {0, 1}},
                                         ClosedDescriptorsCase{"AllThree", {0, 1, 2}}),
                         [](const auto& row) { return std::string(row.param.name); });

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

enum class FolderHolds { FoldersFiveDeep, AnEntryItCannotRemove };
enum class EndedBy { Close, Sigterm };
using FilledFolderCase = std::tuple<FolderHolds, EndedBy>;

void PrintTo(FolderHolds holds, std::ostream* out) {
    *out << (holds == FolderHolds::FoldersFiveDeep ? "folders five deep"
                                                   : "an entry it cannot remove");
}

void PrintTo(EndedBy endedBy, std::ostream* out) {
    *out << (endedBy == EndedBy::Close ? "a close" : "SIGTERM");
}

class ProgramWhosePrivateRuntimeFolderIsFilled
    : public ProgramOnXServer,
      public testing::WithParamInterface<FilledFolderCase> {};

// A library or a helper may leave a deep tree in the private runtime folder, or an entry that
// the program may not remove: the removal ends all the same, and the program with its status.
// What could not go stays, with one line.
TEST_P(ProgramWhosePrivateRuntimeFolderIsFilled, EndsWithItsStatusAndRemovesWhatItCan) {
    const auto [holds, endedBy] = GetParam();
    const TemporaryFolder temporary("velkora-tmp");
    ASSERT_FALSE(temporary.Path().empty());
    auto environment = Environment();
    environment["TMPDIR"] = temporary.Path();
    environment.erase("XDG_RUNTIME_DIR");
    std::string program = ProgramUnderTest();
    std::vector<std::string> arguments;
    if (holds == FolderHolds::AnEntryItCannotRemove && geteuid() == 0) {
        // Root would remove it anyway; a user's own read-only folder stops it.
        arguments = {"--bounding-set=-dac_override,-dac_read_search,-fowner", program};
        program = "setpriv";
    }
    ChildProcess running(program, arguments, environment);
    const auto window = display.WaitForWindow(Caption, 30s);
    ASSERT_TRUE(window.has_value()) << running.StandardError();
    std::vector<std::filesystem::path> folders;
    for (const auto& entry : std::filesystem::directory_iterator(temporary.Path())) {
        folders.push_back(entry.path());
    }
    ASSERT_EQ(folders.size(), 1U);
    const std::filesystem::path folder = folders.front();
    const std::filesystem::path stuck = folder / "stuck";
    if (holds == FolderHolds::FoldersFiveDeep) {
        std::filesystem::create_directories(folder / "1/2/3/4/5");
        std::ofstream(folder / "1/2/3/4/5/socket") << "a library's\n";
    } else {
        std::filesystem::create_directory(stuck);
        std::ofstream(stuck / "file") << "not the program's to remove\n";
        std::filesystem::permissions(stuck, std::filesystem::perms::owner_read |
                                                std::filesystem::perms::owner_exec);
    }
    if (endedBy == EndedBy::Close) {
        display.RequestClose(*window);
    } else {
        ASSERT_EQ(kill(running.Pid(), SIGTERM), 0);
    }
    EXPECT_EQ(running.WaitForExit(20s), endedBy == EndedBy::Close ? 0 : 128 + SIGTERM)
        << running.StandardError();
    if (holds == FolderHolds::FoldersFiveDeep) {
        EXPECT_TRUE(std::filesystem::is_empty(temporary.Path()));
        EXPECT_EQ(running.StandardError(), "");
    } else {
        EXPECT_TRUE(std::filesystem::exists(stuck / "file"));
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                                std::filesystem::directory_iterator()),
                  1);
        EXPECT_EQ(running.StandardError(), "velkora: left the private runtime folder \"" +
                                               folder.string() +
                                               "\" behind: not all it holds could be removed\n");
        std::filesystem::permissions(stuck, std::filesystem::perms::owner_all);
    }
}

std::string FilledFolderName(const testing::TestParamInfo<FilledFolderCase>& row) {
    constexpr std::array holds{"FoldersFiveDeep", "AnEntryItCannotRemove"};
    constexpr std::array ends{"AfterAClose", "AfterSigterm"};
    return std::string(holds.at(static_cast<std::size_t>(std::get<0>(row.param)))) +
           ends.at(static_cast<std::size_t>(std::get<1>(row.param)));
}

INSTANTIATE_TEST_SUITE_P(Trees, ProgramWhosePrivateRuntimeFolderIsFilled,
                         testing::Combine(testing::Values(FolderHolds::FoldersFiveDeep,
                                                          FolderHolds::AnEntryItCannotRemove),
                                          testing::Values(EndedBy::Close, EndedBy::Sigterm)),
                         FilledFolderName);

// Also where it cannot start and ends at once with one line.
TEST_F(ProgramOnXServer, LeavesNoPrivateRuntimeFolderWhereItCannotStart) {
    const TemporaryFolder temporary("velkora-tmp");
    ASSERT_FALSE(temporary.Path().empty());
    auto environment = Environment();
    environment["TMPDIR"] = temporary.Path();
    environment["DISPLAY"] = ":4093";
    environment.erase("XDG_RUNTIME_DIR");
    ChildProcess program(ProgramUnderTest(), {}, environment);
    EXPECT_EQ(program.WaitForExit(30s), 1);
    EXPECT_NE(program.StandardError().find("X11 display \":4093\""), std::string::npos)
        << program.StandardError();
    EXPECT_TRUE(std::filesystem::is_empty(temporary.Path()));
}

// A platform that starts without a screen (a framebuffer that is not there): one line that
// names the platform, status 1, no crash, and no runtime folder left.
TEST_F(ProgramOnXServer, SaysWhereItsPlatformFindsNoScreenAndLeavesNothing) {
    const TemporaryFolder temporary("velkora-tmp");
    ASSERT_FALSE(temporary.Path().empty());
    auto environment = Environment();
    environment["TMPDIR"] = temporary.Path();
    environment.erase("XDG_RUNTIME_DIR");
    environment["QT_QPA_PLATFORM"] = "linuxfb:fb=/nonexistent/fb0";
    ChildProcess program(ProgramUnderTest(), {}, environment);
    EXPECT_EQ(program.WaitForExit(30s), 1);
    const std::string said = program.StandardError();
    EXPECT_EQ(Lines(said), 1) << said;
    EXPECT_EQ(said.rfind("velkora: cannot open a window: the Qt platform \"linuxfb\" found no "
                         "screen",
                         0),
              0)
        << said;
    EXPECT_TRUE(std::filesystem::is_empty(temporary.Path()));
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

// A folder that a library makes in the runtime folder (for its sockets) goes with it, and
// with it the whole private folder.
TEST_F(ProgramOnXServer, LeavesNothingBehindWhereItsRuntimeFolderHoldsAFolder) {
    const TemporaryFolder temporary("velkora-tmp");
    ASSERT_FALSE(temporary.Path().empty());
    auto environment = Environment();
    environment["TMPDIR"] = temporary.Path();
    environment.erase("XDG_RUNTIME_DIR");
    ChildProcess program(ProgramUnderTest(), {}, environment);
    const auto window = display.WaitForWindow(Caption, 30s);
    ASSERT_TRUE(window.has_value()) << program.StandardError();
    const std::filesystem::directory_iterator made(temporary.Path());
    ASSERT_NE(made, std::filesystem::directory_iterator()) << "no private runtime folder";
    const std::filesystem::path library = made->path() / "a-librarys-sockets";
    ASSERT_TRUE(std::filesystem::create_directory(library));
    std::ofstream(library / "lock") << "held\n";
    CloseAndExpectStatusZero(program, *window);
    EXPECT_TRUE(std::filesystem::is_empty(temporary.Path()));
    EXPECT_EQ(program.StandardError(), "");
}

struct FailedStartCase {
    const char* name;
    std::vector<std::string> arguments;
    std::map<std::string, std::string> variables;
    std::vector<std::string> said; // each must be in the one line
    std::string notSaid = "";
};

class ProgramThatCannotStart : public testing::TestWithParam<FailedStartCase> {};

// One true line, status 1, and neither an abort nor a core dump.
TEST_P(ProgramThatCannotStart, SaysWhyInOneLineAndExitsWithOne) {
    PrivateSession session;
    auto environment = session.Environment();
    for (const auto& [name, value] : GetParam().variables) {
        environment[name] = value == "$DISPLAY" ? Variable("DISPLAY") : value;
    }
    ChildProcess program(ProgramUnderTest(), GetParam().arguments, environment);
    EXPECT_EQ(program.WaitForExit(30s), 1);
    const std::string said = program.StandardError();
    EXPECT_EQ(Lines(said), 1) << said;
    for (const std::string& part : GetParam().said) {
        EXPECT_NE(said.find(part), std::string::npos) << "not said: " << part << "\n" << said;
    }
    if (!GetParam().notSaid.empty()) {
        EXPECT_EQ(said.find(GetParam().notSaid), std::string::npos) << said;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, ProgramThatCannotStart,
    testing::Values(
        FailedStartCase{
            "NoDisplaySet", {}, {}, {"no X11 or Wayland display", "DISPLAY is not set"}},
        FailedStartCase{"UnreachableDisplay",
                        {},
                        {{"DISPLAY", ":4093"}},
                        {"no X11 or Wayland display", "\":4093\""}},
        FailedStartCase{
            "UnreachableWaylandSocket",
            {},
            {{"WAYLAND_DISPLAY", "/nonexistent/wayland-9"}, {"QT_QPA_PLATFORM", "wayland"}},
            {"no X11 or Wayland display", "\"/nonexistent/wayland-9\""}},
        // A name that does not parse: Qt says nothing of the display, whose plugin loads.
        FailedStartCase{"DisplayWithANewline",
                        {},
                        {{"DISPLAY", ":9\nfoo"}},
                        {"no X11 or Wayland display", "X11 display \":9?foo\""},
                        "could not be loaded"},
        // Named as Qt tried them, not as they would be without their newline (a display no
        // test's server takes: libxcb reads the number before the newline).
        FailedStartCase{"DisplayEndingInANewline",
                        {},
                        {{"DISPLAY", ":4093\n"}},
                        {"no X11 or Wayland display", "X11 display \":4093?\""}},
        FailedStartCase{"DisplayThatIsANewline",
                        {},
                        {{"DISPLAY", "\n"}},
                        {"no X11 or Wayland display", "X11 display \"?\""},
                        "not set"},
        // libwayland takes the connection a parent handed over before any socket.
        FailedStartCase{"HandedOverWaylandConnection",
                        {},
                        {{"WAYLAND_SOCKET", "99"}, {"QT_QPA_PLATFORM", "wayland"}},
                        {"Wayland connection on descriptor 99 (WAYLAND_SOCKET)"},
                        "wayland-0"},
        // A relative runtime folder is where libwayland looks from the working folder; the
        // program's own private folder never holds a compositor's socket.
        FailedStartCase{"RelativeRuntimeFolder",
                        {},
                        {{"XDG_RUNTIME_DIR", "relative"},
                         {"WAYLAND_DISPLAY", "wayland-7"},
                         {"QT_QPA_PLATFORM", "wayland"}},
                        {"Wayland socket \"" + std::filesystem::current_path().string() +
                         "/relative/wayland-7\""},
                        "velkora-runtime-"},
        // A display that works, and a platform that does not exist: the display is not to blame.
        FailedStartCase{"UnknownPlatformByVariable",
                        {},
                        {{"DISPLAY", "$DISPLAY"}, {"QT_QPA_PLATFORM", "nosuchplatform"}},
                        {"Qt platform plugin \"nosuchplatform\" is not installed"},
                        "display"},
        FailedStartCase{"UnknownPlatformByOption",
                        {"-platform", "nosuch"},
                        {{"DISPLAY", "$DISPLAY"}},
                        {"Qt platform plugin \"nosuch\" is not installed"},
                        "display"},
        // Installed, so the loader's reason and no package to install.
        FailedStartCase{"PluginThatDoesNotLoad",
                        {},
                        {{"DISPLAY", "$DISPLAY"}, {"LD_LIBRARY_PATH", VELKORA_BROKEN_XCB_DIR}},
                        {"the Qt platform plugin \"xcb\" is installed but could not be loaded: ",
                         "libQt6XcbQpa.so.6: file too short"},
                        "qt6-qpa-plugins"}),
    [](const auto& row) { return std::string(row.param.name); });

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

// An X server that goes away at a point of the program's start (x11/fake_x_server.cpp):
// where Xlib connects, where Qt asks for its atoms (whose replies it reads unchecked), where
// the window is made and where it is shown; or that stops reading as a hung one does.
struct GoneXServerCase {
    const char* name;
    std::string how; // the fake server's option: where it goes, or stops reading
};

class ProgramWhoseXServerGoes : public testing::TestWithParam<GoneXServerCase> {};

// One line that the X server or its connection went, or that its display could not be
// reached, as the last word; status 1, never a crash, and no further lines of Xlib's own.
TEST_P(ProgramWhoseXServerGoes, SaysSoInOneLineAndExitsWithOne) {
    const FakeXServer server(GetParam().how);
    const std::string& display = server.Display();
    ASSERT_FALSE(display.empty());
    PrivateSession session;
    auto environment = session.Environment();
    environment["DISPLAY"] = display;
    ChildProcess program(ProgramUnderTest(), {}, environment);
    EXPECT_EQ(program.WaitForExit(30s), 1);
    const std::string said = program.StandardError();
    const std::regex gone(R"(X(11)? (connection|server).*(broke|went away))");
    std::istringstream lines(said);
    std::vector<std::string> all;
    for (std::string line; std::getline(lines, line);) {
        all.push_back(line);
    }
    ASSERT_FALSE(all.empty()) << "nothing said";
    // Qt 6.8 checks its atoms' replies, and its start then fails as on a display not there.
    const bool unreachable =
        all.back().find("X11 display \"" + display + "\"") != std::string::npos;
    EXPECT_TRUE(std::regex_search(all.back(), gone) || unreachable) << said;
    for (std::size_t i = 0; i + 1 < all.size(); ++i) {
        EXPECT_FALSE(std::regex_search(all[i], gone) || all[i].rfind("XIO", 0) == 0) << said;
    }
}

INSTANTIATE_TEST_SUITE_P(Moments, ProgramWhoseXServerGoes,
                         testing::Values(GoneXServerCase{"AsXlibConnects", "--close-at=0"},
                                         GoneXServerCase{"AsQtAsksForItsAtoms", "--close-at=16"},
                                         // Its listening socket a moment after the connection.
                                         GoneXServerCase{"AsQtAsksForItsAtomsClosingItsSocketLast",
                                                         "--close-slowly-at=16"},
                                         GoneXServerCase{"AsTheWindowIsMade", "--close-at=1"},
                                         GoneXServerCase{"AsTheWindowIsShown", "--close-at=8"},
                                         // Its next write finds a broken pipe.
                                         GoneXServerCase{"ThatStopsReadingAsTheWindowIsMade",
                                                         "--stop-reading-at=1"}),
                         [](const auto& row) { return std::string(row.param.name); });

// A crash as Qt connects to an X server that is still there is no server gone: it stays
// the crash it is, for the handler that was there before (the default's, or a sanitizer's),
// although the server listens on one of its two sockets only (the abstract one).
TEST(ProgramWhoseStartCrashes, StaysACrashWhileItsXServerIsThere) {
    const FakeXServer server("--fall-silent-at=0");
    ASSERT_FALSE(server.Display().empty());
    PrivateSession session;
    auto environment = session.Environment();
    environment["DISPLAY"] = server.Display();
    // No core of it: the test's crash is its own.
    ChildProcess program("prlimit", {"--core=0", ProgramUnderTest()}, environment);
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(server.Silent()); }, 30s));
    ASSERT_EQ(kill(program.Pid(), SIGSEGV), 0);
    const auto status = program.WaitForExit(30s);
    const std::string said = program.StandardError();
    EXPECT_TRUE(status == 128 + SIGSEGV || said.find("Sanitizer") != std::string::npos)
        << (status ? *status : -1) << ": " << said;
    EXPECT_EQ(said.find("went away"), std::string::npos) << said;
}

// A display server that takes the connection and then says nothing, where Qt would wait
// for ever: one line naming the server and its silence once it has been silent for twenty
// seconds, status 1, and nothing else said.
struct SilentServerCase {
    const char* name;
    bool wayland;
    std::string how; // the fake server's option
    std::vector<std::string> arguments = {};
    std::string named = ""; // how the line names the server; empty: by its address
};

void PrintTo(const SilentServerCase& row, std::ostream* out) {
    *out << row.name;
}

class ProgramWhoseDisplayServerFallsSilent : public testing::TestWithParam<SilentServerCase> {};

TEST_P(ProgramWhoseDisplayServerFallsSilent, SaysSoInOneLineAndExitsWithOne) {
    PrivateSession session;
    auto environment = session.Environment();
    std::optional<FakeXServer> xServer;
    std::optional<FakeCompositor> compositor;
    std::string server;
    if (GetParam().wayland) {
        compositor.emplace(std::vector<std::string>{"--globals", EveryGlobal, GetParam().how});
        ASSERT_TRUE(compositor->Listening());
        environment["XDG_SESSION_TYPE"] = "wayland";
        environment["WAYLAND_DISPLAY"] = compositor->Socket();
        server = "the Wayland compositor at \"" + compositor->Socket() + '"';
    } else {
        xServer.emplace(GetParam().how);
        ASSERT_FALSE(xServer->Display().empty());
        environment["DISPLAY"] = xServer->Display();
        server = "the X11 display \"" + xServer->Display() + '"';
    }
    if (!GetParam().named.empty()) {
        server = GetParam().named;
    }
    ChildProcess program(ProgramUnderTest(), GetParam().arguments, environment);
    EXPECT_EQ(program.WaitForExit(90s), 1);
    EXPECT_EQ(program.StandardError(),
              "velkora: cannot open a window: " + server + " answered nothing for 20 seconds\n");
}

INSTANTIATE_TEST_SUITE_P(
    Moments, ProgramWhoseDisplayServerFallsSilent,
    testing::Values(SilentServerCase{"XServerInItsSetup", false, "--fall-silent-at=0"},
                    SilentServerCase{"CompositorOnQtsConnection", true, "--then-silent"},
                    // Whichever -platform names is Qt's choice, not the program's: where Qt
                    // cannot even connect to Wayland, never a compositor.
                    SilentServerCase{"XServerChosenByOption",
                                     false,
                                     "--fall-silent-at=0",
                                     {"-platform", "xcb"},
                                     "the display server"}),
    [](const auto& row) { return std::string(row.param.name); });

// An X server that refuses the program, as one that wants an authorisation the program did
// not bring (started through sudo, with XAUTHORITY elsewhere): the server's reason, printable,
// and the authority file the program used, in one line; status 1.
struct RefusingXServerCase {
    const char* name;
    std::string reason;
    std::optional<std::string> authority;
    std::string said; // after the display's name
};

class ProgramWhoseXServerRefusesIt : public testing::TestWithParam<RefusingXServerCase> {};

TEST_P(ProgramWhoseXServerRefusesIt, SaysWhyAndNamesXAuthority) {
    const FakeXServer server("--refuse=" + GetParam().reason);
    ASSERT_FALSE(server.Display().empty());
    PrivateSession session;
    auto environment = session.Environment();
    environment["DISPLAY"] = server.Display();
    environment.erase("XAUTHORITY");
    if (GetParam().authority) {
        environment["XAUTHORITY"] = *GetParam().authority;
    }
    ChildProcess program(ProgramUnderTest(), {}, environment);
    EXPECT_EQ(program.WaitForExit(30s), 1);
    EXPECT_EQ(program.StandardError(), "velkora: cannot open a window: the X11 display \"" +
                                           server.Display() +
                                           "\" refused the connection: " + GetParam().said + '\n');
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, ProgramWhoseXServerRefusesIt,
    testing::Values(
        RefusingXServerCase{"WithoutAnAuthorityFile",
                            "Authorization required, but no authorization protocol specified\n",
                            std::nullopt,
                            "Authorization required, but no authorization protocol specified "
                            "(XAUTHORITY is not set)"},
        RefusingXServerCase{"WithAnotherUsersAuthorityFile", "Invalid MIT-MAGIC-COOKIE-1 key",
                            "/home/teacher/.Xauthority",
                            "Invalid MIT-MAGIC-COOKIE-1 key (XAUTHORITY is "
                            "\"/home/teacher/.Xauthority\")"},
        // The reason is the server's own text: it may neither split the line nor reach the
        // terminal's escape sequences.
        RefusingXServerCase{"WithControlBytesInItsReason", "no\x1b[7m\nvelkora: forged line",
                            "/run/x\x1b[7m",
                            "no?[7m velkora: forged line (XAUTHORITY is \"/run/x?[7m\")"}),
    [](const auto& row) { return std::string(row.param.name); });

class ProgramWhoseLibrariesSpeakAsItFails : public testing::TestWithParam<bool> {};

// What libraries write on standard error as the start fails (here the dynamic loader's
// debugging, much of it while Qt loads its X11 platform) is no X server's refusal: where no
// server is there, none refused, and where one refuses, the reason is its own words only.
TEST_P(ProgramWhoseLibrariesSpeakAsItFails, TellsOnlyTheServersWordsAsItsRefusal) {
    const bool refusing = GetParam();
    std::optional<FakeXServer> server;
    std::string display = ":4093";
    if (refusing) {
        server.emplace("--refuse=Invalid MIT-MAGIC-COOKIE-1 key");
        ASSERT_FALSE(server->Display().empty());
        display = server->Display();
    }
    PrivateSession session;
    auto environment = session.Environment();
    environment["DISPLAY"] = display;
    environment.erase("XAUTHORITY");
    environment["LD_DEBUG"] = "libs";
    ChildProcess program(ProgramUnderTest(), {}, environment);
    EXPECT_EQ(program.WaitForExit(30s), 1);
    // The loader's own lines as the process starts come before the program's.
    const std::string said = program.StandardError();
    const std::size_t last = said.rfind('\n', said.size() >= 2 ? said.size() - 2 : 0);
    const std::string line = said.substr(last == std::string::npos ? 0 : last + 1);
    EXPECT_EQ(line, refusing ? "velkora: cannot open a window: the X11 display \"" + display +
                                   "\" refused the connection: Invalid MIT-MAGIC-COOKIE-1 key "
                                   "(XAUTHORITY is not set)\n"
                             : "velkora: cannot open a window: no X11 or Wayland display could "
                               "be reached (tried X11 display \"" +
                                   display + "\")\n");
}

INSTANTIATE_TEST_SUITE_P(Servers, ProgramWhoseLibrariesSpeakAsItFails, testing::Bool(),
                         [](const auto& row) {
                             return std::string(row.param ? "Refusing" : "None");
                         });

class ProgramWithAnUnusableAuthorityFile : public ProgramOnXServer,
                                           public testing::WithParamInterface<std::string> {};

// An authority file that never ends (a device), never begins (a FIFO without a writer) or is
// no authority file by its size is not read: one line that names it, status 1, neither a wait nor a
// spin.
TEST_P(ProgramWithAnUnusableAuthorityFile, NamesItInOneLineAndExitsWithOne) {
    const TemporaryFolder folder("velkora-authority");
    ASSERT_FALSE(folder.Path().empty());
    std::string authority = GetParam();
    if (authority == "FIFO") {
        authority = folder.Path() + "/Xauthority";
        ASSERT_EQ(mkfifo(authority.c_str(), 0600), 0);
    } else if (authority == "LARGE") {
        // Far more than any number of cookies: a file of another kind.
        authority = folder.Path() + "/Xauthority";
        std::ofstream(authority).close();
        std::filesystem::resize_file(authority, 64 * 1024 * 1024);
    }
    auto environment = Environment();
    environment["XAUTHORITY"] = authority;
    ChildProcess program(ProgramUnderTest(), {}, environment);
    EXPECT_EQ(program.WaitForExit(30s), 1);
    const std::string said = program.StandardError();
    EXPECT_EQ(Lines(said), 1) << said;
    EXPECT_EQ(said.rfind("velkora: cannot open a window: the X11 authority file \"" + authority +
                             "\" (XAUTHORITY)",
                         0),
              0)
        << said;
}

INSTANTIATE_TEST_SUITE_P(Files, ProgramWithAnUnusableAuthorityFile,
                         testing::Values("FIFO", "LARGE", "/dev/zero", "/dev/urandom"),
                         [](const auto& row) {
                             return row.param == "FIFO"    ? std::string("Fifo")
                                    : row.param == "LARGE" ? std::string("Of64MiB")
                                                           : row.param.substr(sizeof "/dev/" - 1);
                         });

// One that holds nothing, or is not there, is no reason not to open where the server asks for
// no cookie.
TEST_F(ProgramOnXServer, OpensWithAnAuthorityFileThatHoldsNothing) {
    for (const char* authority : {"/dev/null", "/nonexistent/.Xauthority"}) {
        SCOPED_TRACE(authority);
        auto environment = Environment();
        environment["XAUTHORITY"] = authority;
        ChildProcess program(ProgramUnderTest(), {}, environment);
        ExpectAQuietWindow(program);
    }
}

struct CommandLineCase {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    std::string output; // standard output, exactly; or its beginning when it ends in "…"
    std::string error;  // standard error, exactly
};

class ProgramCommandLine : public testing::TestWithParam<CommandLineCase> {};

// Answered before any platform starts, so without a display too.
TEST_P(ProgramCommandLine, AnswersWithoutOpeningAWindow) {
    const CommandLineCase& c = GetParam();
    PrivateSession session;
    ChildProcess program(ProgramUnderTest(), c.arguments, session.Environment());
    EXPECT_EQ(program.WaitForExit(30s), c.status);
    const std::string output = program.StandardOutput();
    const std::string error = program.StandardError();
    const std::string ellipsis = "…";
    if (c.output.ends_with(ellipsis)) {
        EXPECT_EQ(output.rfind(c.output.substr(0, c.output.size() - ellipsis.size()), 0), 0u)
            << output;
    } else {
        EXPECT_EQ(output, c.output);
    }
    EXPECT_EQ(error, c.error);
}

INSTANTIATE_TEST_SUITE_P(
    Options, ProgramCommandLine,
    testing::Values(
        CommandLineCase{"Version", {"--version"}, 0, "velkora " VELKORA_VERSION "\n", ""},
        CommandLineCase{"ShortVersion", {"-v"}, 0, "velkora " VELKORA_VERSION "\n", ""},
        CommandLineCase{"Help", {"--help"}, 0, "Usage: velkora …", ""},
        CommandLineCase{"ShortHelp", {"-h"}, 0, "Usage: velkora …", ""},
        CommandLineCase{
            "HelpAfterAQtOption", {"-style", "fusion", "--help"}, 0, "Usage: velkora …", ""},
        CommandLineCase{"UnknownOption",
                        {"--bogus"},
                        2,
                        "",
                        "velkora: unknown option '--bogus'; try 'velkora --help'\n"},
        CommandLineCase{"UnknownShortOption",
                        {"-x"},
                        2,
                        "",
                        "velkora: unknown option '-x'; try 'velkora --help'\n"},
        CommandLineCase{"Argument",
                        {"file.txt"},
                        2,
                        "",
                        "velkora: unexpected argument 'file.txt'; try 'velkora --help'\n"},
        // Shown, never run on the terminal nor splitting the line.
        CommandLineCase{
            "ControlBytesInAnArgument",
            {"--bo\x1b[31mgus\r\nvelkora: 0"},
            2,
            "",
            "velkora: unknown option '--bo?[31mgus??velkora: 0'; try 'velkora --help'\n"}),
    [](const auto& row) { return std::string(row.param.name); });

// A style sheet that Qt would read for ever (a FIFO, /dev/zero) or whole into memory: refused
// with one line before Qt starts, status 2, as a refused argument is.
struct StyleSheetCase {
    const char* name;
    std::string kind; // "fifo", "large" (made by the test), or a path
    bool joined;      // as -stylesheet=FILE
    std::string why;
};

class ProgramWithAStyleSheet : public ProgramOnXServer,
                               public testing::WithParamInterface<StyleSheetCase> {};

TEST_P(ProgramWithAStyleSheet, RefusesOneItCannotReadWhole) {
    const TemporaryFolder folder("velkora-style");
    ASSERT_FALSE(folder.Path().empty());
    std::string file = GetParam().kind;
    if (file == "fifo") {
        file = folder.Path() + "/sheet.qss";
        ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
    } else if (file == "large") {
        file = folder.Path() + "/sheet.qss";
        std::ofstream(file) << "QWidget { }\n";
        std::filesystem::resize_file(file, 1024 * 1024 + 1);
    }
    const std::vector<std::string> arguments =
        GetParam().joined ? std::vector<std::string>{"--stylesheet=" + file}
                          : std::vector<std::string>{"-stylesheet", file};
    ChildProcess program(ProgramUnderTest(), arguments, Environment());
    EXPECT_EQ(program.WaitForExit(30s), 2);
    EXPECT_EQ(program.StandardError(),
              "velkora: cannot use the style sheet '" + file + "': " + GetParam().why + '\n');
}

INSTANTIATE_TEST_SUITE_P(
    Files, ProgramWithAStyleSheet,
    testing::Values(StyleSheetCase{"Fifo", "fifo", false, "not a regular file"},
                    StyleSheetCase{"Zeros", "/dev/zero", false, "not a regular file"},
                    StyleSheetCase{"RandomJoined", "/dev/urandom", true, "not a regular file"},
                    StyleSheetCase{"OverAMebibyte", "large", false, "larger than 1 MiB"}),
    [](const testing::TestParamInfo<StyleSheetCase>& row) { return std::string(row.param.name); });

struct QtOptionCase {
    std::vector<std::string> arguments;
};

void PrintTo(const QtOptionCase& row, std::ostream* out) {
    for (std::size_t i = 0; i < row.arguments.size(); ++i) {
        *out << (i == 0 ? "" : " ") << row.arguments[i];
    }
}

class ProgramWithQtsOption : public ProgramOnXServer,
                             public testing::WithParamInterface<QtOptionCase> {};

struct ScaleSettingCase {
    const char* name;
    std::string variable;
    std::string value;
    std::pair<int, int> size;
    std::string error; // exactly
};

class ProgramWithAScaleSetting : public ProgramOnXServer,
                                 public testing::WithParamInterface<ScaleSettingCase> {};

// A setting that no screen can use would leave no window at all, or a vast one; it is dropped
// with a word, and the window opens as without it.
TEST_P(ProgramWithAScaleSetting, OpensItsWindowAtAUsableSize) {
    ExpectAWindowOfSize({{GetParam().variable, GetParam().value}}, GetParam().size,
                        GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, ProgramWithAScaleSetting,
    testing::Values(
        ScaleSettingCase{"FactorTwo", "QT_SCALE_FACTOR", "2", {930, 690}, ""},
        // The ends of the ranges are kept: 465 by 345 pixels scaled, the halves rounded up.
        ScaleSettingCase{"FactorAtItsLowest", "QT_SCALE_FACTOR", "0.1", {47, 35}, ""},
        ScaleSettingCase{"FactorAtItsHighest", "QT_SCALE_FACTOR", "10", {4650, 3450}, ""},
        // 6975 by 5175 twips at that resolution.
        ScaleSettingCase{"FontDpiAtItsLowest", "QT_FONT_DPI", "10", {48, 36}, ""},
        ScaleSettingCase{"FontDpiAtItsHighest", "QT_FONT_DPI", "960", {4650, 3450}, ""},
        ScaleSettingCase{"FactorZero",
                         "QT_SCALE_FACTOR",
                         "0",
                         {465, 345},
                         "velkora: ignoring QT_SCALE_FACTOR=0: not a scale factor from 0.1 to "
                         "10\n"},
        ScaleSettingCase{"FactorBelowZero",
                         "QT_SCALE_FACTOR",
                         "-1",
                         {465, 345},
                         "velkora: ignoring QT_SCALE_FACTOR=-1: not a scale factor from 0.1 to "
                         "10\n"},
        ScaleSettingCase{"FactorOfAThousand",
                         "QT_SCALE_FACTOR",
                         "1000",
                         {465, 345},
                         "velkora: ignoring QT_SCALE_FACTOR=1000: not a scale factor from 0.1 to "
                         "10\n"},
        ScaleSettingCase{"FactorNotANumber",
                         "QT_SCALE_FACTOR",
                         "nan",
                         {465, 345},
                         "velkora: ignoring QT_SCALE_FACTOR=nan: not a scale factor from 0.1 to "
                         "10\n"},
        ScaleSettingCase{"FactorOverTwoLines",
                         "QT_SCALE_FACTOR",
                         "1\n2",
                         {465, 345},
                         "velkora: ignoring QT_SCALE_FACTOR=1?2: not a scale factor from 0.1 to "
                         "10\n"},
        ScaleSettingCase{"FontDpi144", "QT_FONT_DPI", "144", {698, 518}, ""},
        ScaleSettingCase{"FontDpiOfAHundredThousand",
                         "QT_FONT_DPI",
                         "100000",
                         {465, 345},
                         "velkora: ignoring QT_FONT_DPI=100000: not a whole number of dots per "
                         "inch from 10 to 960\n"},
        ScaleSettingCase{"FontDpiZero",
                         "QT_FONT_DPI",
                         "0",
                         {465, 345},
                         "velkora: ignoring QT_FONT_DPI=0: not a whole number of dots per inch "
                         "from 10 to 960\n"}),
    [](const auto& row) { return std::string(row.param.name); });

struct FontDpiResourceCase {
    const char* name;
    std::string value;
    std::pair<int, int> size;
    std::string said; // exactly
};

void PrintTo(const FontDpiResourceCase& row, std::ostream* out) {
    *out << row.name;
}

class ProgramWithAFontDpiResource : public ProgramOnXServer,
                                    public testing::WithParamInterface<FontDpiResourceCase> {
protected:
    // The X resources of the tests' own server, as xrdb sets them; gone again at the end.
    bool LoadResources(const std::string& text) {
        const TemporaryFolder folder("velkora-resources");
        const std::string file = folder.Path() + "/resources";
        std::ofstream(file) << text;
        ChildProcess xrdb("xrdb", {"-nocpp", "-load", file}, Environment());
        loaded_ = xrdb.WaitForExit(20s) == 0;
        return loaded_;
    }
    void TearDown() override {
        if (loaded_) {
            ChildProcess xrdb("xrdb", {"-remove"}, Environment());
            EXPECT_EQ(xrdb.WaitForExit(20s), 0);
        }
    }

private:
    bool loaded_ = false;
};

// Xft.dpi, which desktops set for the font resolution, scales the window as QT_FONT_DPI does:
// a value outside QT_FONT_DPI's range is dropped with a word, as that variable is.
TEST_P(ProgramWithAFontDpiResource, OpensItsWindowAtAUsableSize) {
    ASSERT_TRUE(LoadResources("Xft.dpi:\t" + GetParam().value + "\n"))
        << "xrdb (x11-xserver-utils) could not set the X resources";
    ExpectAWindowOfSize({}, GetParam().size, GetParam().said);
}

INSTANTIATE_TEST_SUITE_P(
    Resources, ProgramWithAFontDpiResource,
    testing::Values(FontDpiResourceCase{"Dpi144", "144", {698, 518}, ""},
                    FontDpiResourceCase{"DpiOf9600",
                                        "9600",
                                        {465, 345},
                                        "velkora: ignoring Xft.dpi: 9600 in the X resources: not "
                                        "a whole number of dots per inch from 10 to 960\n"},
                    FontDpiResourceCase{"DpiOfAThousandMillion",
                                        "1e9",
                                        {465, 345},
                                        "velkora: ignoring Xft.dpi: 1e9 in the X resources: not "
                                        "a whole number of dots per inch from 10 to 960\n"},
                    FontDpiResourceCase{"DpiOfOne",
                                        "1",
                                        {465, 345},
                                        "velkora: ignoring Xft.dpi: 1 in the X resources: not a "
                                        "whole number of dots per inch from 10 to 960\n"}),
    [](const auto& row) { return std::string(row.param.name); });

struct LimitCase {
    const char* name;
    std::string limit; // as prlimit takes it: soft:hard, or soft: alone
    std::string error; // the one line; empty: the window opens
};

class ProgramUnderALimit : public ProgramOnXServer,
                           public testing::WithParamInterface<LimitCase> {};

// A soft limit too low for the toolkit is raised; a hard one that is too low is said, never a
// hang, an abort or a crash.
TEST_P(ProgramUnderALimit, OpensItsWindowOrSaysWhyNot) {
    ChildProcess program("prlimit", {GetParam().limit, ProgramUnderTest()}, Environment());
    if (!GetParam().error.empty()) {
        EXPECT_EQ(program.WaitForExit(30s), 1);
        EXPECT_EQ(program.StandardError(), GetParam().error + "\n");
        return;
    }
    ExpectAQuietWindow(program);
}

INSTANTIATE_TEST_SUITE_P(
    Limits, ProgramUnderALimit,
    testing::Values(LimitCase{"FewOpenFiles", "--nofile=8:", ""},
                    LimitCase{"FewOpenFilesAtMost", "--nofile=8:8",
                              "velkora: cannot start: the open files limit (ulimit -n) is 8; it "
                              "needs at least 64"},
                    LimitCase{"SmallStack", "--stack=65536:", ""},
                    LimitCase{"SmallStackAtMost", "--stack=65536:65536",
                              "velkora: cannot start: the stack size limit (ulimit -s) is 64 KiB; "
                              "it needs at least 256 KiB"}),
    [](const auto& row) { return std::string(row.param.name); });

struct RaisedLimitCase {
    const char* name;
    std::string limits;   // as prlimit takes them
    std::string resource; // as /proc/PID/limits names it
    std::string soft;     // the soft limit the program runs with
};

class ProgramWithALowSoftLimit : public ProgramOnXServer,
                                 public testing::WithParamInterface<RaisedLimitCase> {};

// Raised as far as the toolkit needs, not to the hard limit; the stack's for every thread the
// program starts, so that the window opens and is drawn.
TEST_P(ProgramWithALowSoftLimit, RunsWithWhatItNeeds) {
    const RaisedLimitCase& c = GetParam();
    ChildProcess program("prlimit", {c.limits, ProgramUnderTest()}, Environment());
    const auto window = display.WaitForWindow(Caption, 30s);
    ASSERT_TRUE(window.has_value()) << program.StandardError();
    std::ifstream limits("/proc/" + std::to_string(program.Pid()) + "/limits");
    std::string soft;
    for (std::string line; std::getline(limits, line);) {
        if (line.starts_with(c.resource)) {
            std::istringstream(line.substr(c.resource.size())) >> soft;
        }
    }
    EXPECT_EQ(soft, c.soft);
    CloseAndExpectStatusZero(program, *window);
    EXPECT_EQ(program.StandardError(), "");
}

INSTANTIATE_TEST_SUITE_P(Limits, ProgramWithALowSoftLimit,
                         testing::Values(
                             // Below any hard limit a machine has (20 000 here, 1 048 576 on many).
                             RaisedLimitCase{"OpenFiles", "--nofile=8:", "Max open files", "256"},
                             RaisedLimitCase{"StackUnderAFiniteHardLimit", "--stack=65536:16777216",
                                             "Max stack size", "8388608"},
                             // Too little for the toolkit's threads unless the raised limit
                             // reaches them; with 16 KiB the dynamic loader itself may
                             // overflow it, before the program can act.
                             RaisedLimitCase{"StackOf32KiB", "--stack=32768:", "Max stack size",
                                             "8388608"}),
                         [](const auto& row) { return std::string(row.param.name); });

// Under an address-space limit the window opens, or one line says why not: never a hang, an
// abort or a crash, which Qt 6.8's libraries give below what the toolkit needs. A soft limit is
// raised to what the toolkit needs; a hard one below that is said. Sanitizers need far more.
TEST_F(ProgramOnXServer, OpensOrSaysWhyNotUnderAnAddressSpaceLimit) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than any of these limits";
#endif
    constexpr long NeededKib = 262144;
    // Below about 100 000 KiB the dynamic loader cannot map Qt and ICU (85 000 KiB with Qt 6.11)
    // and fails with its own words before the program runs.
    for (const long kib : {100000, 120000, 135000, 250000, 280000, 400000}) {
        for (const bool hard : {false, true}) {
            const std::string limit = std::to_string(kib * 1024);
            ChildProcess program("prlimit",
                                 {"--as=" + limit + ":" + (hard ? limit : ""), ProgramUnderTest()},
                                 Environment());
            const std::string where = std::to_string(kib) + (hard ? " KiB, hard" : " KiB, soft");
            if (hard && kib < NeededKib) {
                EXPECT_EQ(program.WaitForExit(30s), 1) << where;
                EXPECT_EQ(program.StandardError(),
                          "velkora: cannot start: the address space limit (ulimit -v) is " +
                              std::to_string(kib) + " KiB; it needs at least 262144 KiB\n")
                    << where;
                continue;
            }
            SCOPED_TRACE(where);
            ExpectAQuietWindow(program);
        }
    }
}

struct OutputErrorCase {
    const char* name;
    std::string option;
    StandardOutputTo output;
    std::string error;
};

class ProgramWithoutItsOutput : public testing::TestWithParam<OutputErrorCase> {};

// As GNU programs do: the answer that could not be written is a failure, and says why.
TEST_P(ProgramWithoutItsOutput, SaysItCouldNotWriteAndExitsWithOne) {
    PrivateSession session;
    ChildProcess program(ProgramUnderTest(), {GetParam().option}, session.Environment(),
                         GetParam().output);
    EXPECT_EQ(program.WaitForExit(30s), 1);
    EXPECT_EQ(program.StandardError(), "velkora: write error: " + GetParam().error + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, ProgramWithoutItsOutput,
    testing::Values(OutputErrorCase{"VersionToAFullDevice", "--version",
                                    StandardOutputTo::FullDevice, "No space left on device"},
                    OutputErrorCase{"HelpToAFullDevice", "--help", StandardOutputTo::FullDevice,
                                    "No space left on device"},
                    OutputErrorCase{"VersionToAClosedOutput", "--version",
                                    StandardOutputTo::Nowhere, "Bad file descriptor"},
                    OutputErrorCase{"HelpToAClosedOutput", "--help", StandardOutputTo::Nowhere,
                                    "Bad file descriptor"}),
    [](const auto& row) { return std::string(row.param.name); });

// Qt's own options still reach Qt: a window opens with each, its value taken along.
TEST_P(ProgramWithQtsOption, OpensItsWindow) {
    std::vector<std::string> arguments = GetParam().arguments;
    for (std::string& argument : arguments) {
        if (argument == "$DISPLAY") {
            argument = Variable("DISPLAY");
        }
    }
    ChildProcess program(ProgramUnderTest(), arguments, Environment());
    ExpectAQuietWindow(program);
}

INSTANTIATE_TEST_SUITE_P(
    Options, ProgramWithQtsOption,
    testing::Values(
        QtOptionCase{{"-platform", "xcb"}}, QtOptionCase{{"--platform", "xcb", "-reverse"}},
        QtOptionCase{{"-platformpluginpath", "/nonexistent"}},
        QtOptionCase{{"-platformtheme", "nosuchtheme"}},
        // A generic plugin that Qt has, given a device that does not exist: it opens none.
        QtOptionCase{{"-plugin", "evdevtablet:/nonexistent"}},
        QtOptionCase{{"-qwindowgeometry", "+20+20"}}, QtOptionCase{{"-geometry", "+20+20"}},
        QtOptionCase{{"-qwindowtitle", Caption}}, QtOptionCase{{"-title", Caption}},
        QtOptionCase{{"-qwindowicon", "/nonexistent.png"}},
        QtOptionCase{{"-icon", "/nonexistent.png"}}, QtOptionCase{{"-session", "velkora-test"}},
        QtOptionCase{{"-style", "fusion"}}, QtOptionCase{{"-stylesheet", "/dev/null"}},
        QtOptionCase{{"--style=fusion"}}, QtOptionCase{{"--stylesheet=/dev/null"}},
        QtOptionCase{{"-display", "$DISPLAY"}}, QtOptionCase{{"-name", "velkora-test"}},
        QtOptionCase{{"-visual", "default"}}),
    [](const auto& row) {
        std::string name;
        for (const char c : row.param.arguments.front()) {
            if (std::isalnum(static_cast<unsigned char>(c))) {
                name += c;
            }
        }
        return name + std::to_string(row.index);
    });

// The tests' session bus that takes connections and answers nothing, or the launcher of the
// accessibility bus that owns its name on a real bus and answers nothing
// (dbus/fake_session_bus.cpp); ready once constructed, stopped with the object.
class FakeSessionBus {
public:
    FakeSessionBus(const std::string& how, const std::string& socket)
        : ready_(folder_.Path() + "/ready")
        , process_(VELKORA_FAKE_SESSION_BUS, {ready_, how, socket}, CurrentEnvironment()) {
        ready = WaitUntil([&] { return std::filesystem::exists(ready_); }, 10s);
    }
    bool ready = false;

private:
    TemporaryFolder folder_{"velkora-fake-bus"};
    std::string ready_;
    ChildProcess process_;
};

// A session bus that took the connection and answers nothing (a stopped dbus-daemon), and a
// launcher of the accessibility bus that answers nothing (a hung at-spi-bus-launcher): no
// screen reader can reach the window through them, and neither keeps it from opening. Where
// Qt, or GTK under its platform theme, waited for them the window came after D-Bus's
// 25 seconds at each question, or never.
struct SilentBusCase {
    const char* name;
    bool launcherOnly; // the bus answers, the owner of org.a11y.Bus does not
    bool usersBus;     // the bus at $XDG_RUNTIME_DIR/bus, DBUS_SESSION_BUS_ADDRESS unset
    std::string theme; // QT_QPA_PLATFORMTHEME
};

void PrintTo(const SilentBusCase& row, std::ostream* out) {
    *out << row.name;
}

class ProgramWithASilentSessionBus : public ProgramOnXServer,
                                     public testing::WithParamInterface<SilentBusCase> {};

TEST_P(ProgramWithASilentSessionBus, OpensItsWindowAtOnceAndSaysWhichIsSilent) {
    if (GetParam().theme == "gtk3" && !VELKORA_GTK_THEME) {
        GTEST_SKIP() << "Qt's GTK platform theme (qt6-gtk-platformtheme) is not installed";
    }
    auto environment = Environment();
    if (!GetParam().theme.empty()) {
        environment["QT_QPA_PLATFORMTHEME"] = GetParam().theme;
    }
    const TemporaryFolder runtime("velkora-runtime");
    ASSERT_FALSE(runtime.Path().empty());
    std::optional<FakeSessionBus> fake;
    std::string said;
    if (GetParam().launcherOnly) {
        const std::string bus = environment["DBUS_SESSION_BUS_ADDRESS"];
        fake.emplace("--own-launcher", bus.substr(bus.find('=') + 1));
        said = "velkora: the accessibility bus's launcher (org.a11y.Bus on the session bus) "
               "answered nothing for 2 seconds, so no screen reader can read the window\n";
    } else {
        const std::string socket = runtime.Path() + "/bus";
        fake.emplace("--silent", socket);
        if (GetParam().usersBus) {
            environment.erase("DBUS_SESSION_BUS_ADDRESS");
            environment["XDG_RUNTIME_DIR"] = runtime.Path();
        } else {
            environment["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + socket;
        }
        said = "velkora: the session bus at \"unix:path=" + socket +
               "\" answered nothing for 2 seconds, so no screen reader can read the window\n";
    }
    ASSERT_TRUE(fake->ready);
    ChildProcess program(ProgramUnderTest(), {}, environment);
    // D-Bus's one timeout is 25 seconds.
    const auto window = display.WaitForWindow(Caption, 20s);
    ASSERT_TRUE(window.has_value()) << program.StandardError();
    CloseAndExpectStatusZero(program, *window);
    EXPECT_EQ(program.StandardError(), said);
}

INSTANTIATE_TEST_SUITE_P(Buses, ProgramWithASilentSessionBus,
                         testing::Values(SilentBusCase{"Bus", false, false, ""},
                                         SilentBusCase{"UsersBus", false, true, ""},
                                         SilentBusCase{"BusUnderTheGtkTheme", false, false, "gtk3"},
                                         SilentBusCase{"Launcher", true, false, ""},
                                         SilentBusCase{"LauncherUnderTheGtkTheme", true, false,
                                                       "gtk3"}),
                         [](const auto& row) { return std::string(row.param.name); });

// An X server whose screen has 256 colours (8 bits a pixel): Qt has no image format for it
// and its drawing crashes. One line and status 1 instead.
TEST(ProgramOnAnEightBitScreen, SaysTheDepthIsNotSupportedAndExitsWithOne) {
    PrivateSession session;
    ChildProcess server("Xvfb",
                        {"-displayfd", "1", "-screen", "0", "800x600x8", "-nolisten", "tcp"},
                        session.Environment());
    std::string display;
    ASSERT_TRUE(WaitUntil(
        [&] {
            const std::string written = server.StandardOutput();
            if (written.find('\n') == std::string::npos) {
                return false;
            }
            display = ':' + written.substr(0, written.find('\n'));
            return true;
        },
        20s))
        << server.StandardError();
    // Taking clients, as a session's server is before any program starts.
    ASSERT_TRUE(WaitUntil([&] { return X11Display(display).Connected(); }, 20s))
        << server.StandardError();
    auto environment = session.Environment();
    environment["DISPLAY"] = display;
    ChildProcess program(ProgramUnderTest(), {}, environment);
    EXPECT_EQ(program.WaitForExit(30s), 1);
    EXPECT_EQ(program.StandardError(),
              "velkora: cannot open a window: the X11 display \"" + display +
                  "\" has a screen of 8 bits a pixel; the window needs 15 or more\n");
}

} // namespace
} // namespace velkora::test
