// A weston module for the program's tests: what the compositor knows of each toplevel, and the
// close request that a title bar's close button sends. A headless weston has no input devices,
// so the tests ask through a FIFO beside the file named by VELKORA_WESTON_PROBE (its name with
// ".requests"), one byte a request: 'l' writes every mapped toplevel to that file, one line each
// ("title<TAB>app id<TAB>width<TAB>height" of its window geometry), then a last line "end"; 'c'
// asks every toplevel to close. Not signals: which ones weston keeps for itself changes between
// its releases (SIGUSR2 ends weston 12 and later).
#if __has_include(<libweston/desktop.h>)
#include <libweston/desktop.h> // weston 11 and later
#else
#include <libweston-desktop/libweston-desktop.h>
#endif
#include <libweston/libweston.h>
#include <weston/weston.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

void WriteToplevels(const Probe* probe) {
    const std::string temporary = std::string(probe->path) + ".new";
    std::FILE* file = std::fopen(temporary.c_str(), "w");
    if (file == nullptr) {
        return;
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
}

void CloseToplevels(const Probe* probe) {
    weston_view* view = nullptr;
    wl_list_for_each(view, &probe->compositor->view_list, link) {
        if (weston_desktop_surface* toplevel = ToplevelOf(view)) {
            weston_desktop_surface_close(toplevel);
        }
    }
}

int HandleRequests(int fd, uint32_t, void* data) {
    const auto* probe = static_cast<const Probe*>(data);
    char requests[64];
    for (ssize_t count; (count = ::read(fd, requests, sizeof requests)) > 0;) {
        for (ssize_t i = 0; i < count; ++i) {
            if (requests[i] == 'l') {
                WriteToplevels(probe);
            } else if (requests[i] == 'c') {
                CloseToplevels(probe);
            }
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
    const std::string fifo = std::string(probe.path) + ".requests";
    // Opened for writing too, so that it never reads as closed between two writers.
    const int fd = ::mkfifo(fifo.c_str(), 0600) == 0
                       ? ::open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC)
                       : -1;
    if (fd < 0) {
        weston_log("velkora probe: cannot make %s\n", fifo.c_str());
        return -1;
    }
    wl_event_loop* loop = wl_display_get_event_loop(compositor->wl_display);
    wl_event_loop_add_fd(loop, fd, WL_EVENT_READABLE, HandleRequests, &probe);
    return 0;
}
