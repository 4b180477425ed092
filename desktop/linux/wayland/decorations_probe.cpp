// Asks the Wayland compositor, before Qt does, whether it draws its clients' frames.
#include "desktop/linux/wayland/decorations_probe.h"

#include "desktop/linux/library_symbols.h"
#include "desktop/linux/startup/session_environment.h"
#include "desktop/linux/wayland/wayland_client_library.h"
#include "desktop/linux/wayland/wayland_log_lines.h"

#include <wayland-client-protocol.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace velkora {

namespace {

// The library's functions the question needs, found in the one copy the program loads.
struct WaylandClient : LibrarySymbols {
    using LibrarySymbols::LibrarySymbols;

    wl_display* (*connectToFd)(int) = nullptr;
    void (*setLogHandler)(wl_log_func_t) = nullptr;
    void (*disconnect)(wl_display*) = nullptr;
    int (*getFd)(wl_display*) = nullptr;
    int (*flush)(wl_display*) = nullptr;
    int (*prepareRead)(wl_display*) = nullptr;
    int (*readEvents)(wl_display*) = nullptr;
    void (*cancelRead)(wl_display*) = nullptr;
    int (*dispatchPending)(wl_display*) = nullptr;
    wl_proxy* (*marshalFlags)(wl_proxy*, uint32_t, const wl_interface*, uint32_t, uint32_t,
                              ...) = nullptr;
    int (*addListener)(wl_proxy*, void (**)(void), void*) = nullptr;
    void (*destroy)(wl_proxy*) = nullptr;
    uint32_t (*version)(wl_proxy*) = nullptr;
    const wl_interface* registryInterface = nullptr;
    const wl_interface* callbackInterface = nullptr;
};

// What a native window needs of the compositor, and the frames it may draw for it.
struct Answer {
    bool surfaces = false;
    bool sharedMemory = false;
    bool toplevels = false;
    bool frames = false;
    bool done = false;
};

void Global(void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
    auto* answer = static_cast<Answer*>(data);
    const std::string_view name = interface;
    answer->surfaces = answer->surfaces || name == "wl_compositor";
    answer->sharedMemory = answer->sharedMemory || name == "wl_shm";
    answer->toplevels = answer->toplevels || name == "xdg_wm_base";
    answer->frames = answer->frames || name == "zxdg_decoration_manager_v1";
}
void GlobalRemove(void*, wl_registry*, uint32_t) {}
void Done(void* data, wl_callback*, uint32_t) {
    static_cast<Answer*>(data)->done = true;
}

const wl_registry_listener RegistryListener{Global, GlobalRemove};
const wl_callback_listener CallbackListener{Done};

// The probe's own failures are no news where the program goes on through X11.
void Silent(const char*, va_list) {}

// wl_display_connect would block in connect() for as long as a compositor that has stopped
// accepting leaves its backlog full; a socket that never blocks is given up at the deadline.
int ConnectBy(std::chrono::steady_clock::time_point deadline) {
    const std::string path = WaylandSocketPath();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path) {
        return -1;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        return -1;
    }
    for (;;) {
        if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            return fd;
        }
        // A full backlog refuses a socket that does not block at once, with EAGAIN.
        if ((errno != EAGAIN && errno != EINTR) || std::chrono::steady_clock::now() >= deadline) {
            close(fd);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// One round trip by the deadline: the registry's globals, then the answer to a sync.
std::optional<bool> Ask(const WaylandClient& w, std::chrono::steady_clock::time_point deadline) {
    const int fd = ConnectBy(deadline);
    if (fd < 0) {
        return std::nullopt;
    }
    wl_display* display = w.connectToFd(fd);
    if (display == nullptr) {
        return std::nullopt;
    }
    auto* const proxy = reinterpret_cast<wl_proxy*>(display);
    Answer answer;
    // What wl_display_get_registry and wl_display_sync do, through the loaded library.
    wl_proxy* registry = w.marshalFlags(proxy, WL_DISPLAY_GET_REGISTRY, w.registryInterface,
                                        w.version(proxy), 0, nullptr);
    wl_proxy* callback =
        w.marshalFlags(proxy, WL_DISPLAY_SYNC, w.callbackInterface, w.version(proxy), 0, nullptr);
    if (registry != nullptr && callback != nullptr) {
        w.addListener(
            registry,
            reinterpret_cast<void (**)(void)>(const_cast<wl_registry_listener*>(&RegistryListener)),
            &answer);
        w.addListener(
            callback,
            reinterpret_cast<void (**)(void)>(const_cast<wl_callback_listener*>(&CallbackListener)),
            &answer);
        // A round trip with a time limit: wl_display_roundtrip would wait for ever.
        bool failed = w.flush(display) < 0;
        while (!answer.done && !failed) {
            if (w.prepareRead(display) != 0) {
                failed = w.dispatchPending(display) < 0;
                continue;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd descriptor{w.getFd(display), POLLIN, 0};
            if (left.count() <= 0 || poll(&descriptor, 1, static_cast<int>(left.count())) <= 0) {
                w.cancelRead(display);
                break;
            }
            failed = w.readEvents(display) < 0 || w.dispatchPending(display) < 0;
        }
    }
    if (callback != nullptr) {
        w.destroy(callback);
    }
    if (registry != nullptr) {
        w.destroy(registry);
    }
    w.disconnect(display);
    if (!answer.done) {
        return std::nullopt;
    }
    return answer.surfaces && answer.sharedMemory && answer.toplevels && answer.frames;
}

} // namespace

std::optional<bool> CompositorDrawsFrames(std::chrono::milliseconds limit) {
    // A socket handed over by the parent is the program's one connection, not the probe's.
    if (std::getenv("WAYLAND_SOCKET") != nullptr) {
        return std::nullopt;
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    WaylandClient w(WaylandClientLibrary());
    if (!w.IsLoaded() || !w.Find(w.connectToFd, "wl_display_connect_to_fd") ||
        !w.Find(w.setLogHandler, "wl_log_set_handler_client") ||
        !w.Find(w.disconnect, "wl_display_disconnect") || !w.Find(w.getFd, "wl_display_get_fd") ||
        !w.Find(w.flush, "wl_display_flush") || !w.Find(w.prepareRead, "wl_display_prepare_read") ||
        !w.Find(w.readEvents, "wl_display_read_events") ||
        !w.Find(w.cancelRead, "wl_display_cancel_read") ||
        !w.Find(w.dispatchPending, "wl_display_dispatch_pending") ||
        !w.Find(w.marshalFlags, "wl_proxy_marshal_flags") ||
        !w.Find(w.addListener, "wl_proxy_add_listener") || !w.Find(w.destroy, "wl_proxy_destroy") ||
        !w.Find(w.version, "wl_proxy_get_version") ||
        !w.Find(w.registryInterface, "wl_registry_interface") ||
        !w.Find(w.callbackInterface, "wl_callback_interface")) {
        return std::nullopt;
    }
    w.setLogHandler(Silent);
    const auto answer = Ask(w, deadline);
    w.setLogHandler(PassOnWaylandLine); // Qt's connection shares the library
    return answer;
}

} // namespace velkora
