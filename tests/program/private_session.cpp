/*
 * Builds a throwaway home and runtime directory with a D-Bus daemon of its own, and hands out an
 * environment that points there. The daemon must be listening before the constructor ends, and
 * must stop before the folder goes.
 */
#include "private_session.h"

#include "waiting.h"

#include <sys/stat.h>

#include <chrono>

namespace velkora::test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

PrivateSession::PrivateSession() {
    // Without a folder no daemon is started, so HasBus is false.
    if (folder_.Path().empty()) {
        return;
    }
    const fs::path root = folder_.Path();
    home_ = root / "home";
    runtime_ = root / "runtime";
    fs::create_directory(home_);
    fs::create_directory(runtime_);
    ::chmod(runtime_.c_str(), 0700); // a runtime directory is its user's alone

    const fs::path socket = runtime_ / "bus";
    // With --nofork the daemon stays the direct child, so Running and the final kill reach it.
    bus_ = std::make_unique<ChildProcess>(
        "dbus-daemon",
        std::vector<std::string>{"--session", "--nofork", "--nopidfile",
                                 "--address=unix:path=" + socket.string()},
        CurrentEnvironment());
    // Ends early if the daemon dies, so a failed start does not cost ten seconds.
    WaitUntil([&] { return fs::exists(socket) || !bus_->Running(); }, 10s, 10ms);
    if (!fs::exists(socket)) {
        bus_.reset();
    }
}

PrivateSession::~PrivateSession() {
    bus_.reset();
}

std::map<std::string, std::string> PrivateSession::Environment() const {
    auto environment = CurrentEnvironment();
    for (const char* name :
         {"DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "QT_QPA_PLATFORM",
          "QT_QPA_PLATFORMTHEME", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "SESSION_MANAGER"}) {
        environment.erase(name);
    }
    environment["HOME"] = home_.string();
    environment["XDG_CONFIG_HOME"] = (home_ / "config").string();
    environment["XDG_DATA_HOME"] = (home_ / "data").string();
    environment["XDG_STATE_HOME"] = (home_ / "state").string();
    environment["XDG_CACHE_HOME"] = (home_ / "cache").string();
    environment["XDG_RUNTIME_DIR"] = runtime_.string();
    // Set even without a bus, so that no client falls back to autolaunch.
    environment["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + (runtime_ / "bus").string();
    return environment;
}

std::vector<std::string> PrivateSession::Written() const {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(home_)) {
        const auto relative = fs::relative(entry.path(), home_).string();
        // Compares only the start of the path: "cache" and "cache/fonts" are left out,
        // "data/cache" is kept.
        if (relative.rfind("cache", 0) != 0) {
            files.push_back(relative);
        }
    }
    return files;
}

} // namespace velkora::test
