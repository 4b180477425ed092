// What the session offers: its variables, Wayland's socket, the runtime folder, the user bus.
#pragma once

#include <functional>
#include <string>

namespace velkora {

// The answers that several steps share. Each reads the variables as they stand, after any
// change the start has made (the private runtime folder, the platform choice); a step that
// alone decides on a variable (the locale's, Qt's scale settings) reads it itself.

// Reads a variable: empty where it is unset.
using VariableReader = std::function<std::string(const char* name)>;
std::string ProcessVariable(const char* name);

// A Wayland desktop, where Qt would take Wayland natively if left to itself.
bool IsWaylandSession();

// Whether Qt may connect to a Wayland compositor at all: a Wayland desktop, a socket handed
// over by the parent, or a platform choice that names Wayland.
bool MayConnectToWayland();

// The compositor's socket, where libwayland looks for it: WAYLAND_DISPLAY, absolute or in the
// runtime folder ("wayland-0" where unset); empty where there is no runtime folder to look in.
std::string WaylandSocketPath(const VariableReader& read = ProcessVariable);

// XDG_RUNTIME_DIR, as it stands.
std::string RuntimeFolder();

// The user's bus at `runtimeFolder` ("bus", as a systemd user session provides it), where a
// socket is there; else empty.
std::string UserBusSocketIn(const std::string& runtimeFolder);

} // namespace velkora
