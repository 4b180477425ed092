// A start-up meter for X11: spawns a program and says how long it took to map and to first paint
// its window, and the program's peak memory by then.
//
//     first_paint [--title PART] [--timeout SECONDS] -- PROGRAM [ARGUMENTS...]
//
// Prints "map_ms=… paint_ms=… vmhwm_kb=…" and ends the program. Meant for an X server of its
// own without a window manager (bench/startup_pairs.py), where a top-level window is a child of
// the root window. Exit status: 0 measured, 1 usage or X error, 2 no window in time, 3 mapped but
// never painted in time, 4 the program ended first.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string Title(Display* display, Window window) {
    const Atom name = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(display, window, name, 0, 1024, False, utf8, &type, &format, &items,
                           &after, &data) == Success &&
        data != nullptr) {
        title.assign(reinterpret_cast<const char*>(data), items);
    }
    if (data != nullptr) {
        XFree(data);
    }
    if (title.empty()) {
        char* legacy = nullptr;
        if (XFetchName(display, window, &legacy) != 0 && legacy != nullptr) {
            title = legacy;
            XFree(legacy);
        }
    }
    return title;
}

// The peak resident memory of the process so far, from the kernel's account.
long PeakKilobytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmHWM:")) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

int Usage() {
    std::fputs("usage: first_paint [--title PART] [--timeout SECONDS] -- PROGRAM [ARGUMENTS...]\n",
               stderr);
    return 1;
}

} // namespace

int main(int argc, char* argv[]) {
    std::string_view wanted;
    double timeoutSeconds = 30;
    int first = 1;
    for (; first < argc; ++first) {
        const std::string_view argument = argv[first];
        if (argument == "--") {
            ++first;
            break;
        }
        if (argument == "--title" && first + 1 < argc) {
            wanted = argv[++first];
        } else if (argument == "--timeout" && first + 1 < argc) {
            timeoutSeconds = std::stod(argv[++first]);
        } else {
            return Usage();
        }
    }
    if (first >= argc) {
        return Usage();
    }

    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fputs("first_paint: cannot open the display\n", stderr);
        return 1;
    }
    int damageEvent = 0;
    int damageError = 0;
    if (XDamageQueryExtension(display, &damageEvent, &damageError) == 0) {
        std::fputs("first_paint: the X server has no DAMAGE extension\n", stderr);
        return 1;
    }
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        close(ConnectionNumber(display));
        execvp(argv[first], argv + first);
        std::perror("first_paint: exec");
        _exit(127);
    }

    // Each new top-level window is watched for damage from its creation, so that no paint can
    // come before the watch; the one that counts is the first after the wanted window's map.
    std::set<Window> created;
    std::optional<Window> chosen;
    std::optional<double> mapped;
    std::optional<double> painted;
    long peak = -1;
    int status = 0;
    while (!painted) {
        const double left = timeoutSeconds * 1000 - MillisecondsSince(start);
        if (left <= 0) {
            status = mapped ? 3 : 2;
            break;
        }
        if (waitpid(child, nullptr, WNOHANG) == child) {
            std::fputs("first_paint: the program ended before it painted\n", stderr);
            return 4;
        }
        if (XPending(display) == 0) {
            pollfd connection{ConnectionNumber(display), POLLIN, 0};
            poll(&connection, 1, static_cast<int>(std::min(left, 50.0)));
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == CreateNotify && event.xcreatewindow.parent == root) {
            created.insert(event.xcreatewindow.window);
            XDamageCreate(display, event.xcreatewindow.window, XDamageReportNonEmpty);
        } else if (event.type == MapNotify && !chosen && created.contains(event.xmap.window)) {
            if (wanted.empty() ||
                Title(display, event.xmap.window).find(wanted) != std::string::npos) {
                chosen = event.xmap.window;
                mapped = MillisecondsSince(start);
            }
        } else if (event.type == damageEvent + XDamageNotify) {
            const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
            XDamageSubtract(display, damage.damage, None, None);
            if (chosen && damage.drawable == *chosen) {
                painted = MillisecondsSince(start);
                peak = PeakKilobytes(child);
            }
        }
    }
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    if (!painted) {
        std::fputs(mapped ? "first_paint: the window was never painted\n"
                          : "first_paint: no window in time\n",
                   stderr);
        return status;
    }
    std::printf("map_ms=%.3f paint_ms=%.3f vmhwm_kb=%ld\n", *mapped, *painted, peak);
    return 0;
}
