#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct _XDisplay; // Xlib's Display, kept out of this header

namespace velkora::test {

// A connection to the X server of $DISPLAY, enough to find a program's window by its caption
// and ask it to close the way a window manager's close button does.
class X11Display {
public:
    // The display of that name, or $DISPLAY's.
    explicit X11Display(const std::string& name = {});
    ~X11Display();
    X11Display(const X11Display&) = delete;
    X11Display& operator=(const X11Display&) = delete;

    bool Connected() const { return display_ != nullptr; }
    // The viewable top-level window whose UTF-8 caption is `caption`.
    std::optional<unsigned long> WaitForWindow(const std::string& caption,
                                               std::chrono::milliseconds timeout);
    void RequestClose(unsigned long window);
    // Unmaps and maps the window again, as a window manager does to minimise and restore it.
    void Unmap(unsigned long window);
    void Map(unsigned long window);
    // Moves the window as a user would drag it, with no window manager to do it.
    void Move(unsigned long window, int x, int y);
    // Destroys the window as another client may, without asking its program.
    void Destroy(unsigned long window);
    // The sizes of the icons that the window offers the desktop (_NET_WM_ICON).
    std::vector<std::pair<long, long>> IconSizes(unsigned long window);
    // Whether a client owns the selection of that name.
    bool SelectionOwned(const std::string& name);
    // The window's client area, in the screen's coordinates.
    std::pair<int, int> Position(unsigned long window);
    // The size of the window's client area.
    std::pair<int, int> Size(unsigned long window);
    // The X server's resources (RESOURCE_MANAGER on the root window, as xrdb sets them);
    // nothing where none are set. Set them back as they were.
    std::optional<std::string> Resources();
    void SetResources(const std::optional<std::string>& resources);
    // WM_NAME, the caption as clients before _NET_WM_NAME read it, in UTF-8 whatever its
    // encoding (Latin-1, compound text or UTF-8); empty where it is not set.
    std::string LegacyCaption(unsigned long window);
    // WM_CLASS: the instance name and the class name.
    std::pair<std::string, std::string> WindowClass(unsigned long window);

private:
    std::optional<unsigned long> FindWindow(unsigned long parent, const std::string& caption);
    std::string Caption(unsigned long window);

    ::_XDisplay* display_ = nullptr;
};

} // namespace velkora::test
