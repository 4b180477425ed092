// An X server's refusal, asked for once more as the start fails.
#include "desktop/linux/x11/x_server_refusal.h"

#include <dlfcn.h>

namespace velkora {

void AskTheXServerOnceMore(const std::string& display) {
    // Qt's X11 platform has loaded it by now; nothing of libxcb is linked into the program.
    void* const xcb = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
    if (xcb == nullptr) {
        return;
    }
    using Connect = void* (*)(const char*, int*);
    using Disconnect = void (*)(void*);
    const auto connect = reinterpret_cast<Connect>(dlsym(xcb, "xcb_connect"));
    const auto disconnect = reinterpret_cast<Disconnect>(dlsym(xcb, "xcb_disconnect"));
    if (connect != nullptr && disconnect != nullptr) {
        // A connection that failed is still an object of libxcb's, to be given back.
        if (void* const connection =
                connect(display.empty() ? nullptr : display.c_str(), nullptr)) {
            disconnect(connection);
        }
    }
    dlclose(xcb);
}

} // namespace velkora
