#include "window/platform_choice.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstring>

namespace velkora {

// Qt 6.4 on Wayland draws its own title bar wherever the compositor offers no server-side
// decorations (weston, GNOME), and that title bar always has minimise and maximise buttons,
// which a fixed window must not have; only Qt's private API could change it. Through
// XWayland the window manager draws the frame and honours the window's hints. Native Wayland
// stays the choice where there is no X server, and QT_QPA_PLATFORM=wayland chooses it.
void PreferPlatformWithDecorations(int argc, char** argv) {
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || !qEnvironmentVariableIsSet("DISPLAY")) {
        return;
    }
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0) {
            return;
        }
    }
    const bool waylandSession = qEnvironmentVariable("XDG_SESSION_TYPE") == u"wayland" ||
                                qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
    if (waylandSession) {
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb;wayland"));
    }
}

} // namespace velkora
