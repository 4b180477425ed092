/*
 * Finds another program's window by its caption over one Xlib connection, then reads its
 * properties or acts on it as a window manager would. A search runs from the root window down,
 * reading captions through the same property reader that serves icons and the window class. The
 * ids it yields are what the other methods take. Those methods hand the connection to Xlib
 * unchecked, so Connected() has to hold first. Acting on a window only sends the request out; the
 * effect has to be waited for separately.
 */
#include "x11_window.h"

#include "waiting.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace velkora::test {

namespace {

// The handler in force before ours, which still receives every error but BadWindow.
XErrorHandler defaultHandler = nullptr;

// Other clients' windows may go away while a test looks through the tree or reads them, as
// the program's own does when it ends: Xlib's default handler would end the test for that.
int IgnoreVanishedWindows(Display* display, XErrorEvent* error) {
    // Returning lets the Xlib call that failed report it by its own result, such as the 0 that
    // FindWindow and Size check for.
    if (error->error_code == BadWindow) {
        return 0;
    }
    return defaultHandler != nullptr ? defaultHandler(display, error) : 0;
}

} // namespace

X11Display::X11Display(const std::string& name)
    : display_(XOpenDisplay(name.empty() ? nullptr : name.c_str())) {
    // Xlib's error handler is shared by the whole process, so a static installs it once. A second
    // installation would store IgnoreVanishedWindows as its own defaultHandler, and any other
    // error would then recurse without end.
    static const XErrorHandler installed = [] {
        defaultHandler = XSetErrorHandler(IgnoreVanishedWindows);
        return defaultHandler;
    }();
    static_cast<void>(installed);
}

X11Display::~X11Display() {
    if (display_ != nullptr) {
        XCloseDisplay(display_);
    }
}

namespace {

// A window property's items: bytes for 8-bit formats, longs for 32-bit ones, as Xlib hands
// them over.
template <typename Item>
std::vector<Item> ReadProperty(Display* display, Window window, const char* name, Atom type) {
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<Item> items;
    // The length counts 32-bit units, so up to 4 MiB are read. An absent property comes back with
    // format 0 and one of another type with no items; both give an empty vector. Xlib delivers
    // 32-bit items as longs even where a long has 64 bits, hence the test on the item's size
    // rather than a comparison with 4.
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1L << 20, False,
                           type, &actualType, &format, &count, &after, &data) == Success &&
        data != nullptr && format == (sizeof(Item) == 1 ? 8 : 32)) {
        const auto* first = reinterpret_cast<const Item*>(data);
        items.assign(first, first + count);
    }
    // Xlib may allocate a buffer even when the format was not the wanted one, so it is freed
    // outside the branch above.
    if (data != nullptr) {
        XFree(data);
    }
    return items;
}

} // namespace

std::string X11Display::Caption(unsigned long window) {
    const auto bytes = ReadProperty<char>(display_, window, "_NET_WM_NAME",
                                          XInternAtom(display_, "UTF8_STRING", False));
    return {bytes.begin(), bytes.end()};
}

std::string X11Display::LegacyCaption(unsigned long window) {
    XTextProperty property{};
    if (XGetWMName(display_, window, &property) == 0) {
        return {};
    }
    char** list = nullptr;
    int count = 0;
    std::string text;
    // Negative results are failures; a positive one counts characters that could not be converted,
    // and the text is still usable. Only the first string of the list is taken.
    if (Xutf8TextPropertyToTextList(display_, &property, &list, &count) >= Success && count > 0) {
        text = list[0];
    }
    if (list != nullptr) {
        XFreeStringList(list);
    }
    XFree(property.value);
    return text;
}

// Searches depth first and stops at the first match. A child that does not match, or has the
// caption but is not viewable, is searched in turn, which reaches windows that a window manager
// has put inside its frame. A parent that has vanished gives nothing.
std::optional<unsigned long> X11Display::FindWindow(unsigned long parent,
                                                    const std::string& caption) {
    Window root = 0;
    Window ignored = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display_, parent, &root, &ignored, &children, &count) == 0) {
        return std::nullopt;
    }
    std::optional<unsigned long> found;
    for (unsigned int i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        if (Caption(children[i]) == caption &&
            XGetWindowAttributes(display_, children[i], &attributes) != 0 &&
            attributes.map_state == IsViewable) {
            found = children[i];
        } else {
            found = FindWindow(children[i], caption);
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

std::optional<unsigned long> X11Display::WaitForWindow(const std::string& caption,
                                                       std::chrono::milliseconds timeout) {
    std::optional<unsigned long> window;
    // Each try searches the whole tree anew, as the window may appear at any time; the lambda
    // leaves its last result in `window`, empty on a timeout.
    WaitUntil(
        [&] {
            window = FindWindow(DefaultRootWindow(display_), caption);
            return window.has_value();
        },
        timeout);
    return window;
}

void X11Display::RequestClose(unsigned long window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server sends the event to the client that created the window,
    // so that program decides how to close.
    XSendEvent(display_, window, False, NoEventMask, &event);
    XFlush(display_);
}

void X11Display::Unmap(unsigned long window) {
    XUnmapWindow(display_, window);
    XFlush(display_);
}

void X11Display::Map(unsigned long window) {
    XMapWindow(display_, window);
    XFlush(display_);
}

void X11Display::Move(unsigned long window, int x, int y) {
    XMoveWindow(display_, window, x, y);
    XFlush(display_);
}

void X11Display::Destroy(unsigned long window) {
    XDestroyWindow(display_, window);
    XFlush(display_);
}

std::vector<std::pair<long, long>> X11Display::IconSizes(unsigned long window) {
    // Width, height, then width × height pixels, for each size.
    const auto items = ReadProperty<long>(display_, window, "_NET_WM_ICON", XA_CARDINAL);
    std::vector<std::pair<long, long>> sizes;
    // Each icon's header gives the distance to the next: a 16 × 16 icon takes 2 + 256 items, so
    // the next header is at 258. The walk ends when fewer than two items remain.
    for (std::size_t at = 0; at + 2 <= items.size();) {
        sizes.emplace_back(items[at], items[at + 1]);
        at += 2 + static_cast<std::size_t>(items[at] * items[at + 1]);
    }
    return sizes;
}

std::optional<std::string> X11Display::Resources() {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::optional<std::string> resources;
    // The type tells a missing property from an empty one: the first gives nullopt, the second an
    // empty string.
    if (XGetWindowProperty(display_, DefaultRootWindow(display_), XA_RESOURCE_MANAGER, 0, 1L << 20,
                           False, XA_STRING, &type, &format, &count, &after, &data) == Success &&
        type == XA_STRING && format == 8) {
        resources = std::string(reinterpret_cast<const char*>(data), count);
    }
    if (data != nullptr) {
        XFree(data);
    }
    return resources;
}

void X11Display::SetResources(const std::optional<std::string>& resources) {
    const Window root = DefaultRootWindow(display_);
    if (resources) {
        XChangeProperty(display_, root, XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(resources->data()),
                        static_cast<int>(resources->size()));
    } else {
        XDeleteProperty(display_, root, XA_RESOURCE_MANAGER);
    }
    // Waits until the server has handled the change, so a program started afterwards reads the new
    // resources.
    XSync(display_, False);
}

bool X11Display::SelectionOwned(const std::string& name) {
    return XGetSelectionOwner(display_, XInternAtom(display_, name.c_str(), False)) != None;
}

std::pair<int, int> X11Display::Position(unsigned long window) {
    int x = 0;
    int y = 0;
    Window child = 0;
    // Translating the window's own origin to the root gives screen coordinates even inside a
    // frame, where its attributes would be relative to the parent.
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
    return {x, y};
}

std::pair<int, int> X11Display::Size(unsigned long window) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display_, window, &attributes) == 0) {
        return {0, 0};
    }
    return {attributes.width, attributes.height};
}

std::pair<std::string, std::string> X11Display::WindowClass(unsigned long window) {
    // Instance name, then class name, each ended by a NUL (ICCCM 4.1.2.5).
    const auto bytes = ReadProperty<char>(display_, window, "WM_CLASS", XA_STRING);
    const std::string text(bytes.begin(), bytes.end());
    const auto end = text.find('\0');
    // Without a NUL the whole text is the instance name. Otherwise "a\0B\0" gives "a" and "B"; a
    // missing last NUL does no harm, as substr then takes all that is left.
    if (end == std::string::npos) {
        return {text, {}};
    }
    const std::string rest = text.substr(end + 1);
    return {text.substr(0, end), rest.substr(0, rest.find('\0'))};
}

} // namespace velkora::test
