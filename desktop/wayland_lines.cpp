/*
 * Sends libwayland-client's log messages through the program's own one-line output. Where the
 * environment points to Wayland, the library is loaded and given a handler, which formats each
 * message into a fixed buffer and passes it on.
 */
#include "desktop/wayland_lines.h"

#include "desktop/one_line.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace velkora {

namespace {

using LogHandler = void (*)(const char*, va_list);

bool InAWaylandSession() {
    const char* session = std::getenv("XDG_SESSION_TYPE");
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    return std::getenv("WAYLAND_DISPLAY") != nullptr || std::getenv("WAYLAND_SOCKET") != nullptr ||
           (session != nullptr && std::strcmp(session, "wayland") == 0) ||
           (platform != nullptr && std::strstr(platform, "wayland") != nullptr);
}

} // namespace

void WaylandLineAsOneLine(const char* format, va_list arguments) {
    char text[1024];
    const int length = std::vsnprintf(text, sizeof text, format, arguments);
    // vsnprintf returns the length the whole text would have: 3000 is cut to the 1023 bytes that
    // fit, and a negative result, a failure, becomes 0 and so an empty line.
    std::string_view line(text,
                          std::min(sizeof text - 1, static_cast<std::size_t>(std::max(length, 0))));
    // A newline left here would show as '?', and PassOnAsOneLine adds its own.
    while (!line.empty() && line.back() == '\n') {
        line.remove_suffix(1);
    }
    PassOnAsOneLine(line);
}

void KeepWaylandLinesPrintable() {
    if (!InAWaylandSession()) {
        return; // an X11 start loads nothing of Wayland
    }
    // Never closed: the handler must outlive every use Qt makes of the library.
    void* library = dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_LOCAL);
    if (library == nullptr) {
        return;
    }
    if (auto* setHandler =
            reinterpret_cast<void (*)(LogHandler)>(dlsym(library, "wl_log_set_handler_client"))) {
        setHandler(WaylandLineAsOneLine);
    }
}

} // namespace velkora
