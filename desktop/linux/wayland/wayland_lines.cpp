#include "desktop/linux/wayland/wayland_lines.h"

#include "desktop/lines/one_line.h"
#include "desktop/linux/startup/session_environment.h"
#include "desktop/linux/startup/signal_hand_on.h"

#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace velkora {

namespace {

using LogHandler = void (*)(const char*, va_list);

// Written once, on whichever of Qt's threads libwayland speaks, and read as the start fails.
char protocolError[1024];
std::atomic<bool> protocolErrorClaimed{false};
std::atomic<bool> protocolErrorKept{false};

// libwayland's words for an error event: "wl_display#1: error 1: <the compositor's text>".
void KeepIfProtocolError(std::string_view line) {
    if (line.find(": error ") == std::string_view::npos || protocolErrorClaimed.exchange(true)) {
        return;
    }
    const std::string shown = Printable(line);
    const std::size_t length = std::min(shown.size(), sizeof protocolError - 1);
    std::memcpy(protocolError, shown.data(), length);
    protocolError[length] = '\0';
    protocolErrorKept.store(true, std::memory_order_release);
}

// Qt 6.4 goes on making its window after the compositor has ended the connection with a
// protocol error, and crashes on the compositor object it never got (wl_proxy_get_version
// in create_surface). Once that error has been read, such a crash is the end the error meant:
// the line a failed start gives, made in advance but for the error, and status 1.
std::string refusalLine;
using SignalAction = struct sigaction; // sigaction is both a struct and a function
SignalAction beforeRefusalWatch{};

void OnCrashAfterRefusal(int number, siginfo_t* info, void*) {
    if (!protocolErrorKept.load(std::memory_order_acquire)) {
        HandOnSignal(number, info, beforeRefusalWatch); // not this crash
        return;
    }
    [[maybe_unused]] ssize_t written =
        write(ProgramsStandardError(), refusalLine.data(), refusalLine.size());
    written = write(ProgramsStandardError(), protocolError, std::strlen(protocolError));
    EndNow("\n");
}

void EndCleanlyOnACrashAfterARefusal() {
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

} // namespace

void WaylandLineAsOneLine(const char* format, va_list arguments) {
    char text[1024];
    const int length = std::vsnprintf(text, sizeof text, format, arguments);
    std::string_view line(text,
                          std::min(sizeof text - 1, static_cast<std::size_t>(std::max(length, 0))));
    while (!line.empty() && line.back() == '\n') {
        line.remove_suffix(1);
    }
    KeepIfProtocolError(line);
    PassOnAsOneLine(line);
}

std::optional<std::string> WaylandProtocolError() {
    if (!protocolErrorKept.load(std::memory_order_acquire)) {
        return std::nullopt;
    }
    return std::string(protocolError);
}

void* WaylandClientLibrary() {
    // Never closed: the log handler must outlive every use Qt makes of the library.
    static void* const library = dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_LOCAL);
    return library;
}

void KeepWaylandLinesPrintable() {
    if (!MayConnectToWayland()) {
        return; // an X11 start loads nothing of Wayland
    }
    void* library = WaylandClientLibrary();
    if (library == nullptr) {
        return;
    }
    if (auto* setHandler =
            reinterpret_cast<void (*)(LogHandler)>(dlsym(library, "wl_log_set_handler_client"))) {
        setHandler(WaylandLineAsOneLine);
        EndCleanlyOnACrashAfterARefusal();
    }
}

} // namespace velkora
