// A crash once the X server has gone, ended as the one line and status 1 it means.
#include "desktop/linux/x11/x_server_gone_watch.h"

#include "desktop/lines/output.h"
#include "desktop/lines/program_line.h"
#include "desktop/linux/qt_workarounds/qt_faults.h"
#include "desktop/linux/signal_action.h"

#include <dlfcn.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>

namespace velkora {

namespace {

// Made before the watch starts: a crash may leave no room for anything but system calls.
std::string line;
std::string socketPath;
SignalAction before{};
bool watching = false;

bool Reachable(bool abstract) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t offset = abstract ? 1 : 0;
    if (offset + socketPath.size() >= sizeof address.sun_path) {
        return false;
    }
    std::memcpy(address.sun_path + offset, socketPath.data(), socketPath.size());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return true; // no proof that the server went
    }
    const auto size =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + socketPath.size());
    const bool reached = connect(fd, reinterpret_cast<const sockaddr*>(&address), size) == 0;
    close(fd);
    return reached;
}

// Xlib's own end for a connection that breaks as it opens: two lines of its own and exit(1).
using XlibIOErrorHandler = int (*)(void*);
using SetXlibIOErrorHandler = XlibIOErrorHandler (*)(XlibIOErrorHandler);
SetXlibIOErrorHandler setIOErrorHandler = nullptr;
XlibIOErrorHandler beforeIOErrorHandler = nullptr;

int OnXlibIOError(void*) {
    EndNow(line);
}

void OnCrash(int number, siginfo_t* info, void*) {
    // A server that is being killed may close its connections before its listening socket:
    // it is given a moment to be gone.
    for (int look = 0; Reachable(true) || Reachable(false); ++look) {
        if (look == 5) {
            // Not this crash: the handler that was there before the watch has it (the
            // default's core, or a sanitizer's report).
            HandOnSignal(number, info, before);
            return;
        }
        const timespec moment{0, 20'000'000};
        nanosleep(&moment, nullptr);
    }
    EndNow(line);
}

} // namespace

std::string_view LocalDisplayNumber(std::string_view display) {
    if (display.starts_with("unix")) {
        display.remove_prefix(4);
    }
    if (!display.starts_with(':')) {
        return {};
    }
    display.remove_prefix(1);
    const std::string_view number = display.substr(0, display.find('.'));
    const bool digits =
        !number.empty() && number.find_first_not_of("0123456789") == std::string_view::npos;
    return digits ? number : std::string_view();
}

XServerGoneWatch::XServerGoneWatch(const std::string& display) {
    const std::string_view number = LocalDisplayNumber(display);
    if (number.empty()) {
        return;
    }
    socketPath = "/tmp/.X11-unix/X" + std::string(number);
    line = ProgramLine("cannot open a window: the X server of display \"" + display +
                       "\" went away as the program started");
    // The crash is Qt's: atom replies unchecked in 6.4.2, checked in 6.8.2. Xlib's two lines
    // are Xlib's own on every release.
    if (RunningQtHasFault(QtFault::UncheckedAtomReplies)) {
        SignalAction action{};
        action.sa_sigaction = OnCrash;
        action.sa_flags = static_cast<int>(SA_RESETHAND | SA_SIGINFO);
        sigemptyset(&action.sa_mask);
        watching = sigaction(SIGSEGV, &action, &before) == 0;
    }
    // The library Qt's X11 platform opens the display with; loaded here a moment early.
    if (void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_GLOBAL)) {
        setIOErrorHandler =
            reinterpret_cast<SetXlibIOErrorHandler>(dlsym(xlib, "XSetIOErrorHandler"));
        if (setIOErrorHandler != nullptr) {
            beforeIOErrorHandler = setIOErrorHandler(OnXlibIOError);
        }
    }
}

XServerGoneWatch::~XServerGoneWatch() {
    if (watching) {
        sigaction(SIGSEGV, &before, nullptr);
        watching = false;
    }
    // Qt sets a handler of its own once the display is open, and a broken connection is then
    // Qt's to report: only the watch's own is undone.
    if (setIOErrorHandler != nullptr) {
        if (const XlibIOErrorHandler current = setIOErrorHandler(beforeIOErrorHandler);
            current != OnXlibIOError) {
            setIOErrorHandler(current);
        }
        setIOErrorHandler = nullptr;
    }
}

} // namespace velkora
