// The one line that says why no window could open, from Qt's own messages.
#include "desktop/linux/failed_start/startup_failure.h"

#include "desktop/lines/qt_messages.h"
#include "desktop/linux/startup/session_environment.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QPluginLoader>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

#include <dlfcn.h>

namespace velkora {

namespace {

// The Debian package that provides a platform plugin, where it is not part of Qt's base.
QString PackageOf(const QString& platform) {
    if (platform == u"xcb") {
        return QStringLiteral("qt6-qpa-plugins");
    }
    if (platform.startsWith(u"wayland")) {
        return QStringLiteral("qt6-wayland");
    }
    return {};
}

QString WithPackage(const QString& clause, const QString& platform) {
    const QString package = PackageOf(platform);
    return package.isEmpty() ? clause : clause + QStringLiteral(" (on Debian: ") + package + u')';
}

// A name from the environment, which may hold anything, as the line shows it.
QString Shown(const QString& name) {
    return PrintableText(name);
}

// A variable as `environment` reads it, in the program's UTF-8.
QString Variable(const VariableReader& environment, const char* name) {
    return QString::fromStdString(environment(name));
}

QString WaylandSocket(const VariableReader& environment) {
    return Shown(QString::fromStdString(WaylandSocketPath(environment)));
}

// libwayland takes the connection a parent handed over (WAYLAND_SOCKET, a descriptor) before
// any socket WAYLAND_DISPLAY names; empty where none was.
QString HandedOverWaylandConnection(const VariableReader& environment) {
    const QString descriptor = Variable(environment, "WAYLAND_SOCKET");
    return descriptor.isEmpty()
               ? QString()
               : QStringLiteral("descriptor %1 (WAYLAND_SOCKET)").arg(Shown(descriptor));
}

// The compositor Qt tried, as the line names it.
QString WaylandCompositor(const VariableReader& environment) {
    if (const QString handedOver = HandedOverWaylandConnection(environment);
        !handedOver.isEmpty()) {
        return QStringLiteral("the Wayland compositor on ") + handedOver;
    }
    const QString socket = WaylandSocket(environment);
    return socket.isEmpty() ? QStringLiteral("the Wayland compositor")
                            : QStringLiteral("the Wayland compositor at \"%1\"").arg(socket);
}

// The display each platform tried, as the line names it.
QString X11DisplayTried(const QString& display) {
    return display.isEmpty() ? QStringLiteral("X11 display (DISPLAY is not set)")
                             : QStringLiteral("X11 display \"%1\"").arg(Shown(display));
}

QString WaylandSocketTried(const VariableReader& environment) {
    if (const QString handedOver = HandedOverWaylandConnection(environment);
        !handedOver.isEmpty()) {
        return QStringLiteral("Wayland connection on ") + handedOver;
    }
    const QString socket = WaylandSocket(environment);
    return socket.isEmpty() ? QStringLiteral("Wayland socket (XDG_RUNTIME_DIR is not set)")
                            : QStringLiteral("Wayland socket \"%1\"").arg(socket);
}

} // namespace

QString DescribeStartupFailure(const QList<StartupMessage>& messages, const QString& fatal,
                               const VariableReader& environment,
                               const std::function<QString(const QString&)>& loadError) {
    static const QRegularExpression notFound(
        QStringLiteral(R"re(Could not find the Qt platform plugin "([^"]*)")re"));
    static const QRegularExpression notLoaded(
        QStringLiteral(R"re(Could not load the Qt platform plugin "([^"]*)")re"));
    // The name whole, as Qt tried it: a newline in it, even alone, is part of it.
    static const QRegularExpression noX11(
        QStringLiteral(R"re(could not connect to display ?(.*)\z)re"),
        QRegularExpression::DotMatchesEverythingOption);

    QStringList clauses;
    QStringList displaysTried;
    // Qt says why a plugin failed before it says that it failed.
    QString x11Display;
    bool x11Unreachable = false;
    bool waylandUnreachable = false;
    QString waylandRefusal;
    bool waylandWithoutShell = false;
    // An X server that refuses the connection says why in its setup reply (most often that
    // the client brought no authorisation), which libxcb writes raw where Qt only says that
    // it could not connect.
    QString x11Refusal;
    for (const StartupMessage& message : messages) {
        if (message.category == StandardErrorCategory) {
            x11Refusal += (x11Refusal.isEmpty() ? QString() : QStringLiteral(" ")) +
                          message.text.simplified();
        } else if (message.category == WaylandProtocolErrorCategory) {
            waylandRefusal = message.text.simplified();
        } else if (message.text.startsWith(u"Loading shell integration failed")) {
            waylandWithoutShell = true;
        } else if (const auto match = noX11.match(message.text); match.hasMatch()) {
            x11Unreachable = true;
            x11Display = match.captured(1);
        } else if (message.text.contains(u"Failed to create wl_display") ||
                   message.text.contains(u"XDG_RUNTIME_DIR not set")) {
            waylandUnreachable = true;
        } else if (const auto missing = notFound.match(message.text); missing.hasMatch()) {
            const QString platform = missing.captured(1);
            clauses << WithPackage(
                QStringLiteral("the Qt platform plugin \"%1\" is not installed").arg(platform),
                platform);
        } else if (const auto failed = notLoaded.match(message.text); failed.hasMatch()) {
            const QString platform = failed.captured(1);
            // Reached, and the plugin ran: the compositor ended the start. Where libwayland
            // read its reason first, that is the news; where the connection went before, Qt
            // saw only that no shell was offered.
            if (platform.startsWith(u"wayland") && !waylandUnreachable &&
                (!waylandRefusal.isEmpty() || waylandWithoutShell)) {
                const QString compositor = WaylandCompositor(environment);
                clauses << (waylandRefusal.isEmpty()
                                ? QString(compositor +
                                          QStringLiteral(" ended the connection, or offered Qt no "
                                                         "shell for a window"))
                                : QString(compositor + QStringLiteral(" ended the connection: ") +
                                          waylandRefusal));
                waylandRefusal.clear();
                waylandWithoutShell = false;
                waylandUnreachable = false;
                continue;
            }
            if (platform == u"xcb" && x11Unreachable && !x11Refusal.isEmpty()) {
                const QString authority = Variable(environment, "XAUTHORITY");
                clauses
                    << QStringLiteral("the X11 display \"%1\" refused the connection: %2 "
                                      "(%3)")
                           .arg(Shown(x11Display.isEmpty() ? Variable(environment, "DISPLAY")
                                                           : x11Display),
                                Shown(x11Refusal),
                                authority.isEmpty()
                                    ? QStringLiteral("XAUTHORITY is not set")
                                    : QStringLiteral("XAUTHORITY is \"%1\"").arg(Shown(authority)));
                x11Refusal.clear();
                x11Unreachable = false;
                continue;
            }
            QString tried;
            if (platform == u"xcb" && x11Unreachable) {
                tried = X11DisplayTried(x11Display);
            } else if (platform.startsWith(u"wayland") && waylandUnreachable) {
                tried = WaylandSocketTried(environment);
            }
            // A plugin that loads but does not start: Qt says nothing of its display where
            // the name does not parse (a newline in DISPLAY) or the server went during the start.
            const QString reason = tried.isEmpty() ? loadError(platform).simplified() : QString();
            if (tried.isEmpty() && reason.isEmpty()) {
                if (platform == u"xcb") {
                    tried = X11DisplayTried(Variable(environment, "DISPLAY"));
                } else if (platform.startsWith(u"wayland")) {
                    tried = WaylandSocketTried(environment);
                }
            }
            if (!tried.isEmpty()) {
                displaysTried << tried;
                clauses << tried + QStringLiteral(" could not be reached");
            } else {
                // Installed, so no package to install: the loader's reason is the news.
                clauses << QStringLiteral("the Qt platform plugin \"%1\" is installed but could "
                                          "not be loaded")
                                   .arg(platform) +
                               (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason);
            }
            x11Unreachable = false;
            waylandUnreachable = false;
        }
    }

    const QString prefix = QStringLiteral("cannot open a window: ");
    if (clauses.isEmpty()) {
        return QStringLiteral("cannot start: ") + fatal.simplified();
    }
    // Every platform tried had its plugin but found no display.
    if (displaysTried.size() == clauses.size()) {
        // The hint is for a session that names no display at all, not for one whose display
        // has gone.
        const bool noneNamed = Variable(environment, "DISPLAY").isEmpty() &&
                               Variable(environment, "WAYLAND_DISPLAY").isEmpty() &&
                               Variable(environment, "WAYLAND_SOCKET").isEmpty();
        return prefix + QStringLiteral("no X11 or Wayland display could be reached (tried %1%2)")
                            .arg(displaysTried.join(QStringLiteral(" and ")),
                                 noneNamed ? QStringLiteral("; is DISPLAY or WAYLAND_DISPLAY set?")
                                           : QString());
    }
    return prefix + clauses.join(QStringLiteral("; "));
}

QString PlatformPluginLoadError(const QString& platform) {
    QStringList folders;
    if (const QString chosen = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH");
        !chosen.isEmpty()) {
        folders << chosen;
    }
    for (const QString& path :
         qEnvironmentVariable("QT_PLUGIN_PATH").split(u':', Qt::SkipEmptyParts)) {
        folders << path + QStringLiteral("/platforms");
    }
    folders << QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms");
    for (const QString& folder : folders) {
        const QDir dir(folder);
        for (const QString& file : dir.entryList({QStringLiteral("*.so")}, QDir::Files)) {
            QPluginLoader loader(dir.filePath(file));
            const QJsonArray keys =
                loader.metaData().value(u"MetaData").toObject().value(u"Keys").toArray();
            const bool serves = std::any_of(keys.begin(), keys.end(), [&](const QJsonValue& key) {
                return key.toString().compare(platform, Qt::CaseInsensitive) == 0;
            });
            if (!serves) {
                continue;
            }
            // Qt keeps no reason once it has given up on a library: ask the loader again.
            const QByteArray path = QFile::encodeName(dir.filePath(file));
            if (void* handle = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL)) {
                dlclose(handle);
                return {};
            }
            return QString::fromLocal8Bit(dlerror());
        }
    }
    return {};
}

} // namespace velkora
