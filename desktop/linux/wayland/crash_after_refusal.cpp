// A crash after a Wayland compositor's refusal, ended as the failed start it is.
#include "desktop/linux/wayland/crash_after_refusal.h"

#include "desktop/lines/output.h"
#include "desktop/linux/signal_action.h"
#include "desktop/linux/startup/session_environment.h"
#include "desktop/linux/wayland/wayland_log_lines.h"

#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace velkora {

namespace {

// Qt 6.4 goes on making its window after the compositor has ended the connection with a
// protocol error, and crashes on the compositor object it never got (wl_proxy_get_version
// in create_surface). Once that error has been read, such a crash is the end the error meant:
// the line a failed start gives, made in advance but for the error, and status 1.
std::string refusalLine;
SignalAction beforeRefusalWatch{};

void OnCrashAfterRefusal(int number, siginfo_t* info, void*) {
    const char* const protocolError = KeptWaylandProtocolError();
    if (protocolError == nullptr) {
        HandOnSignal(number, info, beforeRefusalWatch); // not this crash
        return;
    }
    [[maybe_unused]] ssize_t written =
        write(ProgramsStandardError(), refusalLine.data(), refusalLine.size());
    written = write(ProgramsStandardError(), protocolError, std::strlen(protocolError));
    EndNow("\n");
}

} // namespace

void WatchForCrashAfterRefusal() {
    const std::string socket = WaylandSocketPath();
    refusalLine =
        "velkora: " + Printable("cannot open a window: the Wayland compositor" +
                                (socket.empty() ? std::string() : " at \"" + socket + '"') +
                                " ended the connection: ");
    SignalAction action{};
    action.sa_sigaction = OnCrashAfterRefusal;
    action.sa_flags = static_cast<int>(SA_RESETHAND | SA_SIGINFO);
    sigemptyset(&action.sa_mask);
    sigaction(SIGSEGV, &action, &beforeRefusalWatch);
}

} // namespace velkora
