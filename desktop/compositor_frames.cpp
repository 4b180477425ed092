/*
 * Asks the running Wayland compositor one question over a short connection of its own. The client
 * library is opened at run time and its symbols are gathered in one struct; then a registry
 * request and a sync request are sent. The listeners write what arrives into a local Answer, while
 * a polled loop reads until the sync is answered, something fails or the time is up. Both proxies
 * go before the connection does, and the library is closed last.
 */
#include "desktop/compositor_frames.h"

#include <wayland-client-protocol.h>

#include <dlfcn.h>
#include <poll.h>

#include <cstring>

namespace velkora {

namespace {

// libwayland-client is loaded only for this question, and only in a Wayland session: an X11
// start pays nothing for it, and the program needs no Wayland library to run on X11.
struct WaylandClient {
    explicit WaylandClient(void* library)
        : handle(library) {}
    ~WaylandClient() {
        if (handle != nullptr) {
            dlclose(handle);
        }
    }
    // A copy would close the same handle a second time.
    WaylandClient(const WaylandClient&) = delete;
    WaylandClient& operator=(const WaylandClient&) = delete;

    template <typename T> bool find(T& symbol, const char* name) {
        // Serves functions and data alike: for the two interface tables dlsym gives the address of
        // the object itself, so T is a pointer to it.
        symbol = reinterpret_cast<T>(dlsym(handle, name));
        return symbol != nullptr;
    }

    void* handle;
    wl_display* (*connect)(const char*) = nullptr;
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

struct Answer {
    // Means something only once done is set; until then, false may just be an announcement still
    // to come.
    bool compositorDrawsFrames = false;
    bool done = false;
};

void Global(void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
    if (std::strcmp(interface, "zxdg_decoration_manager_v1") == 0) {
        static_cast<Answer*>(data)->compositorDrawsFrames = true;
    }
}
// The listener needs a function for this event too, though a global that goes away changes nothing
// here.
void GlobalRemove(void*, wl_registry*, uint32_t) {}
void Done(void* data, wl_callback*, uint32_t) {
    static_cast<Answer*>(data)->done = true;
}

const wl_registry_listener RegistryListener{Global, GlobalRemove};
const wl_callback_listener CallbackListener{Done};

} // namespace

std::optional<bool> CompositorDrawsFrames(std::chrono::milliseconds limit) {
    WaylandClient w(dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_LOCAL));
    // The first symbol not found ends the chain, and the return closes the library through w.
    if (w.handle == nullptr || !w.find(w.connect, "wl_display_connect") ||
        !w.find(w.disconnect, "wl_display_disconnect") || !w.find(w.getFd, "wl_display_get_fd") ||
        !w.find(w.flush, "wl_display_flush") || !w.find(w.prepareRead, "wl_display_prepare_read") ||
        !w.find(w.readEvents, "wl_display_read_events") ||
        !w.find(w.cancelRead, "wl_display_cancel_read") ||
        !w.find(w.dispatchPending, "wl_display_dispatch_pending") ||
        !w.find(w.marshalFlags, "wl_proxy_marshal_flags") ||
        !w.find(w.addListener, "wl_proxy_add_listener") || !w.find(w.destroy, "wl_proxy_destroy") ||
        !w.find(w.version, "wl_proxy_get_version") ||
        !w.find(w.registryInterface, "wl_registry_interface") ||
        !w.find(w.callbackInterface, "wl_callback_interface")) {
        return std::nullopt;
    }
    wl_display* display = w.connect(nullptr);
    if (display == nullptr) {
        return std::nullopt;
    }
    auto* const proxy = reinterpret_cast<wl_proxy*>(display);
    Answer answer;
    // What wl_display_get_registry and wl_display_sync do, through the loaded library.
    wl_proxy* registry = w.marshalFlags(proxy, WL_DISPLAY_GET_REGISTRY, w.registryInterface,
                                        w.version(proxy), 0, nullptr);
    // Sent after the registry request: the compositor handles requests in order, so done arrives
    // behind the list of globals, and a flag still false by then is a real no.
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
        const auto deadline = std::chrono::steady_clock::now() + limit;
        bool failed = w.flush(display) < 0;
        while (!answer.done && !failed) {
            // Nonzero means that events are already queued, so they are dispatched before another
            // try. Zero announces a read, which must then end in readEvents or cancelRead.
            if (w.prepareRead(display) != 0) {
                failed = w.dispatchPending(display) < 0;
                continue;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd descriptor{w.getFd(display), POLLIN, 0};
            // Less than a millisecond left truncates to 0 and counts as time up; a negative
            // timeout would make poll wait without limit.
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
    // A failure or a timeout gives nothing instead of false, so the caller can tell "no" from "not
    // known".
    return answer.done ? std::optional<bool>(answer.compositorDrawsFrames) : std::nullopt;
}

} // namespace velkora
