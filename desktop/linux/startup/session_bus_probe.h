// Asks the session bus, and the accessibility launcher on it, for one answer before Qt does.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace velkora {

enum class SessionBusAnswer {
    Answers,        // the bus, and the launcher where one is there; or nothing to ask
    BusSilent,      // took the connection and answered nothing
    LauncherSilent, // org.a11y.Bus has an owner that answers nothing
};

// Qt and GTK ask the session bus, and then the owner of org.a11y.Bus (the AT-SPI launcher),
// on the program's main thread, each time waiting D-Bus's 25 seconds, and libdbus waits
// without a limit for a bus that took the connection but never says hello. This connects to
// the first unix socket of `address` (as libdbus does), says hello, asks whether org.a11y.Bus
// has an owner and, if so, one of its properties, allowing `limit` for each answer. A bus that
// refuses or cannot be reached answers, for libdbus fails at once there too.
SessionBusAnswer ProbeSessionBus(std::string_view address, std::chrono::milliseconds limit);

// The socket that `address` names first ("unix:path=" or "unix:abstract=", the latter with a
// leading '@'); empty where it names none that a client connects to.
std::string FirstUnixSocketOf(std::string_view address);

} // namespace velkora
