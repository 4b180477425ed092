// libwayland-client, loaded once where Qt may connect to Wayland, never linked.
#include "desktop/linux/wayland/wayland_client_library.h"

#include <dlfcn.h>

namespace velkora {

void* WaylandClientLibrary() {
    // Never closed: the log handler must outlive every use Qt makes of the library.
    static void* const library = dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_LOCAL);
    return library;
}

} // namespace velkora
