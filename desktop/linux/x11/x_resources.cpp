// The X resources (xrdb) that Qt's X11 platform reads as it starts, read the same way first.
#include "desktop/linux/x11/x_resources.h"

#include "desktop/linux/library_symbols.h"

#include <xcb/xcb.h>

#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace velkora {

namespace {

// The functions of libxcb the question needs; nothing of libxcb is linked into the program.
struct Xcb : LibrarySymbols {
    using LibrarySymbols::LibrarySymbols;

    bool FindAll() {
        return Find(connect, "xcb_connect") && Find(disconnect, "xcb_disconnect") &&
               Find(hasError, "xcb_connection_has_error") && Find(setup, "xcb_get_setup") &&
               Find(roots, "xcb_setup_roots_iterator") && Find(next, "xcb_screen_next") &&
               Find(getProperty, "xcb_get_property") &&
               Find(propertyReply, "xcb_get_property_reply") &&
               Find(value, "xcb_get_property_value") &&
               Find(valueLength, "xcb_get_property_value_length");
    }

    decltype(&xcb_connect) connect = nullptr;
    decltype(&xcb_disconnect) disconnect = nullptr;
    decltype(&xcb_connection_has_error) hasError = nullptr;
    decltype(&xcb_get_setup) setup = nullptr;
    decltype(&xcb_setup_roots_iterator) roots = nullptr;
    decltype(&xcb_screen_next) next = nullptr;
    decltype(&xcb_get_property) getProperty = nullptr;
    decltype(&xcb_get_property_reply) propertyReply = nullptr;
    decltype(&xcb_get_property_value) value = nullptr;
    decltype(&xcb_get_property_value_length) valueLength = nullptr;
};

// Qt reads the property whole, in pieces; a megabyte is far more than any desktop sets.
constexpr std::uint32_t LongestResources = 256 * 1024; // in 32-bit units

// Qt's X11 platform takes the line that begins "Xft.dpi:\t", as xrdb writes it; the last wins.
std::optional<std::string> XftDpiIn(std::string_view resources) {
    constexpr std::string_view Key = "Xft.dpi:\t";
    std::optional<std::string> found;
    while (!resources.empty()) {
        const std::size_t end = resources.find('\n');
        const std::string_view line = resources.substr(0, end);
        if (line.starts_with(Key)) {
            found = std::string(line.substr(Key.size()));
        }
        resources.remove_prefix(end == std::string_view::npos ? resources.size() : end + 1);
    }
    return found;
}

} // namespace

std::optional<std::string> XftDpiResource(const std::string& display) {
    // Loaded by Qt's X11 platform a moment later in any case.
    const std::unique_ptr<void, int (*)(void*)> library(
        dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL), dlclose);
    if (library == nullptr) {
        return std::nullopt;
    }
    Xcb xcb(library.get());
    if (!xcb.FindAll()) {
        return std::nullopt;
    }
    int screenNumber = 0;
    xcb_connection_t* const connection =
        xcb.connect(display.empty() ? nullptr : display.c_str(), &screenNumber);
    std::optional<std::string> found;
    if (connection != nullptr && xcb.hasError(connection) == 0) {
        xcb_screen_iterator_t screen = xcb.roots(xcb.setup(connection));
        for (; screenNumber > 0 && screen.rem > 0; --screenNumber) {
            xcb.next(&screen);
        }
        if (screen.rem > 0) {
            const xcb_get_property_cookie_t cookie =
                xcb.getProperty(connection, 0, screen.data->root, XCB_ATOM_RESOURCE_MANAGER,
                                XCB_ATOM_STRING, 0, LongestResources);
            if (xcb_get_property_reply_t* const reply =
                    xcb.propertyReply(connection, cookie, nullptr)) {
                if (reply->format == 8 && reply->type == XCB_ATOM_STRING) {
                    found = XftDpiIn(std::string_view(static_cast<const char*>(xcb.value(reply)),
                                                      std::size_t(xcb.valueLength(reply))));
                }
                std::free(reply);
            }
        }
    }
    if (connection != nullptr) {
        xcb.disconnect(connection);
    }
    return found;
}

} // namespace velkora
