// libwayland's own lines on standard error, passed on as printable lines of one line each.
#include "desktop/linux/wayland/wayland_log_lines.h"

#include "desktop/lines/output.h"
#include "desktop/lines/program_line.h"
#include "desktop/linux/library_symbols.h"
#include "desktop/linux/startup/session_environment.h"
#include "desktop/linux/wayland/wayland_client_library.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace velkora {

namespace {

using LogHandler = void (*)(const char*, va_list);

// Written once, on whichever of Qt's threads libwayland speaks, and read as the start fails.
// A buffer of its own, not a string, so that no destructor at the end can meet a thread of
// Qt's that speaks late.
char protocolError[1024];
std::atomic<bool> protocolErrorClaimed{false};
std::atomic<bool> protocolErrorKept{false};
std::atomic<void (*)(const std::string&)> whenKept{nullptr};

// libwayland's words for an error event: "wl_display#1: error 1: <the compositor's text>".
void KeepIfProtocolError(std::string_view line) {
    if (line.find(": error ") == std::string_view::npos || protocolErrorClaimed.exchange(true)) {
        return;
    }
    const std::string shown = Printable(line);
    const std::size_t length = std::min(shown.size(), sizeof protocolError - 1);
    std::memcpy(protocolError, shown.data(), length);
    protocolError[length] = '\0';
    if (const auto keep = whenKept.load()) {
        keep(shown);
    }
    protocolErrorKept.store(true, std::memory_order_release);
}

} // namespace

void PassOnWaylandLine(const char* format, va_list arguments) {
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
    if (protocolErrorKept.load(std::memory_order_acquire)) {
        return std::string(protocolError);
    }
    return std::nullopt;
}

void WhenWaylandProtocolErrorIsKept(void (*keep)(const std::string& error)) {
    whenKept.store(keep);
}

bool SetWaylandLogHandler() {
    if (!MayConnectToWayland()) {
        return false; // an X11 start loads nothing of Wayland
    }
    void (*setHandler)(LogHandler) = nullptr;
    if (!LibrarySymbols(WaylandClientLibrary()).Find(setHandler, "wl_log_set_handler_client")) {
        return false;
    }
    setHandler(PassOnWaylandLine);
    return true;
}

} // namespace velkora
