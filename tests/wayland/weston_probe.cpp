// A weston module for the program's tests: what the compositor knows of each toplevel, and the
// close request that a title bar's close button sends. A headless weston has no input devices,
// so the tests ask through signals: SIGUSR1 writes every mapped toplevel to the file named by
// VELKORA_WESTON_PROBE, one line each ("title<TAB>app id<TAB>width<TAB>height" of its window
// geometry), then a last line "end"; SIGUSR2 asks every toplevel to close.
#include <libweston-desktop/libweston-desktop.h>
#include <libweston/libweston.h>
#include <weston/weston.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct Probe {
    weston_compositor* compositor = nullptr;
    const char* path = nullptr;
};

weston_desktop_surface* ToplevelOf(weston_view* view) {
    return weston_surface_is_desktop_surface(view->surface)
               ? weston_surface_get_desktop_surface(view->surface)
               : nullptr;
}

int WriteToplevels(int, void* data) {
    const auto* probe = static_cast<const Probe*>(data);
    const std::string temporary = std::string(probe->path) + ".new";
    std::FILE* file = std::fopen(temporary.c_str(), "w");
    if (file == nullptr) {
        return 0;
    }
    weston_view* view = nullptr;
    wl_list_for_each(view, &probe->compositor->view_list, link) {
        weston_desktop_surface* toplevel = ToplevelOf(view);
        if (toplevel == nullptr) {
            continue;
        }
        const char* title = weston_desktop_surface_get_title(toplevel);
        const char* appId = weston_desktop_surface_get_app_id(toplevel);
        const weston_geometry geometry = weston_desktop_surface_get_geometry(toplevel);
        std::fprintf(file, "%s\t%s\t%d\t%d\n", title != nullptr ? title : "",
                     appId != nullptr ? appId : "", geometry.width, geometry.height);
    }
    std::fputs("end\n", file);
    std::fclose(file);
    std::rename(temporary.c_str(), probe->path); // the reader never sees half a list
    return 0;
}

int CloseToplevels(int, void* data) {
    const auto* probe = static_cast<const Probe*>(data);
    weston_view* view = nullptr;
    wl_list_for_each(view, &probe->compositor->view_list, link) {
        if (weston_desktop_surface* toplevel = ToplevelOf(view)) {
            weston_desktop_surface_close(toplevel);
        }
    }
    return 0;
}

} // namespace

extern "C" WL_EXPORT int wet_module_init(weston_compositor* compositor, int*, char*[]) {
    static Probe probe;
    probe.compositor = compositor;
    probe.path = std::getenv("VELKORA_WESTON_PROBE");
    if (probe.path == nullptr) {
        weston_log("velkora probe: VELKORA_WESTON_PROBE is not set\n");
        return -1;
    }
    wl_event_loop* loop = wl_display_get_event_loop(compositor->wl_display);
    wl_event_loop_add_signal(loop, SIGUSR1, WriteToplevels, &probe);
    wl_event_loop_add_signal(loop, SIGUSR2, CloseToplevels, &probe);
    return 0;
}
