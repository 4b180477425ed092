// A crash after a Wayland compositor's refusal, ended as the failed start it is.
#include "desktop/linux/wayland/crash_after_refusal.h"

#include "desktop/lines/output.h"
#include "desktop/lines/program_line.h"
#include "desktop/linux/failed_start/startup_failure.h"
#include "desktop/linux/signal_action.h"
#include "desktop/linux/startup/session_environment.h"
#include "desktop/linux/wayland/wayland_log_lines.h"

#include <QString>

#include <signal.h>

#include <atomic>
#include <string>
#include <string_view>

namespace velkora {

namespace {

// Qt 6.4 goes on making its window after the compositor has ended the connection with a
// protocol error, and crashes on the compositor object it never got (wl_proxy_get_version
// in create_surface). Once that error has been read, such a crash is the end the error meant:
// the line a failed start gives, made as the error is kept, and status 1.
std::string refusalLine;
std::atomic<bool> refused{false};
SignalAction beforeRefusalWatch{};

// libwayland takes WAYLAND_SOCKET from the environment as it connects: the line names it as
// it was when the watch began.
std::string handedOverWaylandSocket;

void MakeRefusalLine(const std::string& protocolError) {
    const VariableReader environment = [](const char* name) {
        return std::string_view(name) == "WAYLAND_SOCKET" ? handedOverWaylandSocket
                                                          : ProcessVariable(name);
    };
    refusalLine = ProgramLine(
        "cannot open a window: " +
        WaylandRefusal(environment, QString::fromStdString(protocolError)).toStdString());
    refused.store(true, std::memory_order_release);
}

void OnCrashAfterRefusal(int number, siginfo_t* info, void*) {
    if (!refused.load(std::memory_order_acquire)) {
        HandOnSignal(number, info, beforeRefusalWatch); // not this crash
        return;
    }
    EndNow(refusalLine);
}

} // namespace

void WatchForCrashAfterRefusal() {
    handedOverWaylandSocket = ProcessVariable("WAYLAND_SOCKET");
    WhenWaylandProtocolErrorIsKept(MakeRefusalLine);
    SignalAction action{};
    action.sa_sigaction = OnCrashAfterRefusal;
    action.sa_flags = static_cast<int>(SA_RESETHAND | SA_SIGINFO);
    sigemptyset(&action.sa_mask);
    sigaction(SIGSEGV, &action, &beforeRefusalWatch);
}

} // namespace velkora
