// The one reader of the session's environment: variables, Wayland's socket, the runtime folder.
#include "desktop/linux/startup/session_environment.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace velkora {

std::string ProcessVariable(const char* name) {
    const char* value = std::getenv(name);
    // A string cannot be built from a null pointer, so an unset variable reads the same as an
    // empty one.
    return value != nullptr ? value : "";
}

bool IsWaylandSession() {
    // WAYLAND_DISPLAY counts even when set to nothing, which ProcessVariable could not tell from
    // unset.
    return ProcessVariable("XDG_SESSION_TYPE") == "wayland" ||
           std::getenv("WAYLAND_DISPLAY") != nullptr;
}

bool MayConnectToWayland() {
    // The name may stand anywhere in the value, so "xcb;wayland" and "wayland-egl" both count.
    return IsWaylandSession() || std::getenv("WAYLAND_SOCKET") != nullptr ||
           ProcessVariable("QT_QPA_PLATFORM").find("wayland") != std::string::npos;
}

std::string WaylandSocketPath(const VariableReader& read) {
    std::string name = read("WAYLAND_DISPLAY");
    if (name.empty()) {
        name = "wayland-0";
    }
    // The default above keeps the name from being empty, as front() requires.
    if (name.front() == '/') {
        return name;
    }
    const std::string runtime = read("XDG_RUNTIME_DIR");
    return runtime.empty() ? std::string() : runtime + '/' + name;
}

std::string RuntimeFolder() {
    return ProcessVariable("XDG_RUNTIME_DIR");
}

std::string UserBusSocketIn(const std::string& runtimeFolder) {
    if (runtimeFolder.empty()) {
        return {};
    }
    std::string socket = runtimeFolder + "/bus";
    // Given an error code, is_socket returns false for a path it cannot look up, where it would
    // otherwise throw.
    std::error_code unreachable;
    return std::filesystem::is_socket(socket, unreachable) ? socket : std::string();
}

} // namespace velkora
