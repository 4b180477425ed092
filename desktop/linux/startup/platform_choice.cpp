// Which platform Qt tries first: X11, or Wayland where the compositor draws frames.
#include "desktop/linux/startup/platform_choice.h"

#include "desktop/lines/command_line.h"
#include "desktop/linux/startup/session_environment.h"
#include "desktop/linux/wayland/decorations_probe.h"

#include <QByteArray>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QString>
#include <QtGlobal>

namespace velkora {

namespace {

// qt6-wayland is only recommended: without it, asking for Wayland first would cost a warning
// at every start before Qt fell back to X11. Qt 6.11 renamed the plugin.
bool WaylandPlatformInstalled() {
    const QString platforms =
        QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms/");
    return QFileInfo::exists(platforms + QStringLiteral("libqwayland.so")) ||
           QFileInfo::exists(platforms + QStringLiteral("libqwayland-generic.so"));
}

} // namespace

// Qt's Wayland client draws its own title bar wherever the compositor offers no server-side
// frames (weston, GNOME), and that title bar always has minimise and maximise buttons (in
// 6.4.2 and 6.8.2 alike: no release's is a fault to be mended), which a fixed window must not
// have; only Qt's private API could change it. Through
// XWayland the window manager draws the frame and honours the window's hints. Where the
// compositor draws frames itself (sway, KDE Plasma) the native window gets that same frame,
// crisp at any scale and kept at its size when tiled, so XWayland gains nothing there.
// QT_QPA_PLATFORM and -platform still choose.
void PreferPlatformWithFrames(const CommandLine& commandLine) {
    if (commandLine.platformChosen || qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        return;
    }
    if (!IsWaylandSession()) {
        return;
    }
    const bool xwayland = qEnvironmentVariableIsSet("DISPLAY");
    // Measured at 0.2 to 1.4 ms where a compositor answers; a silent one costs the limit.
    using namespace std::chrono_literals;
    if (WaylandPlatformInstalled() && CompositorDrawsFrames(100ms).value_or(false)) {
        qputenv("QT_QPA_PLATFORM",
                xwayland ? QByteArrayLiteral("wayland;xcb") : QByteArrayLiteral("wayland"));
        // Qt loads its EGL client buffer integration (Mesa, LLVM: 30 libraries, 30 ms) only to
        // learn whether it may draw a title bar of its own, which this compositor does not
        // want; the window itself draws into shared memory.
        if (!qEnvironmentVariableIsSet("QT_WAYLAND_DISABLE_WINDOWDECORATION")) {
            qputenv("QT_WAYLAND_DISABLE_WINDOWDECORATION", QByteArrayLiteral("1"));
        }
    } else if (xwayland) {
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb;wayland"));
    }
}

bool QtTriesX11First(const CommandLine& commandLine) {
    if (commandLine.platformChosen) {
        return false;
    }
    const QByteArray chosen = qgetenv("QT_QPA_PLATFORM");
    if (chosen.isEmpty()) {
        return !IsWaylandSession(); // Qt's default is X11
    }
    return chosen == "xcb" || chosen.startsWith("xcb;") || chosen.startsWith("xcb:");
}

} // namespace velkora
