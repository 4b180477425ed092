// The session bus: none started where there is none, the user's bus in the runtime folder, and a
// bus or launcher that answers nothing.
#include "program_fixture.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

namespace velkora::test {
namespace {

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

} // namespace
} // namespace velkora::test
