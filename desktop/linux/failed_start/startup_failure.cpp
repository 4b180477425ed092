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
#include <optional>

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

// A variable as `environment` reads it, in the program's UTF-8.
QString Variable(const VariableReader& environment, const char* name) {
    return QString::fromStdString(environment(name));
}

// A name from the environment, which may hold anything, is shown as the line shows it
// (Printable).
QString WaylandSocket(const VariableReader& environment) {
    return Printable(QString::fromStdString(WaylandSocketPath(environment)));
}

// libwayland takes the connection a parent handed over (WAYLAND_SOCKET, a descriptor) before
// any socket WAYLAND_DISPLAY names; empty where none was.
QString HandedOverWaylandConnection(const VariableReader& environment) {
    const QString descriptor = Variable(environment, "WAYLAND_SOCKET");
    return descriptor.isEmpty()
               ? QString()
               : QStringLiteral("descriptor %1 (WAYLAND_SOCKET)").arg(Printable(descriptor));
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
                             : QStringLiteral("X11 display \"%1\"").arg(Printable(display));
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

bool IsWayland(const QString& platform) {
    return platform.startsWith(u"wayland");
}

// What was said on the way of a platform Qt tries, before Qt says that its plugin failed: Qt
// says why a plugin failed before it says that it failed. Each sign is taken by the first
// clause that explains it.
struct Signs {
    // An X server that refuses the connection says why in its setup reply (most often that
    // the client brought no authorisation), which libxcb writes raw where Qt only says that
    // it could not connect.
    QString x11Refusal;
    bool x11Unreachable = false;
    QString x11Display; // as Qt named it where it could not connect
    // A compositor's protocol error, in libwayland's words.
    QString waylandRefusal;
    bool waylandWithoutShell = false;
    bool waylandUnreachable = false;
};

// Takes what `message` says of the platform being tried into `signs`; false where it is no
// sign.
bool TakeSign(const StartupMessage& message, Signs& signs) {
    // The name whole, as Qt tried it: a newline in it, even alone, is part of it.
    static const QRegularExpression noX11(
        QStringLiteral(R"re(could not connect to display ?(.*)\z)re"),
        QRegularExpression::DotMatchesEverythingOption);
    if (message.category == StandardErrorCategory) {
        signs.x11Refusal += (signs.x11Refusal.isEmpty() ? QString() : QStringLiteral(" ")) +
                            message.text.simplified();
    } else if (message.category == WaylandProtocolErrorCategory) {
        signs.waylandRefusal = message.text.simplified();
    } else if (message.text.startsWith(u"Loading shell integration failed")) {
        signs.waylandWithoutShell = true;
    } else if (const auto match = noX11.match(message.text); match.hasMatch()) {
        signs.x11Unreachable = true;
        signs.x11Display = match.captured(1);
    } else if (message.text.contains(u"Failed to create wl_display") ||
               message.text.contains(u"XDG_RUNTIME_DIR not set")) {
        signs.waylandUnreachable = true;
    } else {
        return false;
    }
    return true;
}

// One platform's part of the line, and the display it could not reach, where that is why.
struct Clause {
    QString text;
    QString unreachable;
};

QString NotInstalled(const QString& platform) {
    return WithPackage(
        QStringLiteral("the Qt platform plugin \"%1\" is not installed").arg(platform), platform);
}

// Reached, and the plugin ran: the compositor ended the start. Where libwayland read its
// reason first, that is the news; where the connection went before, Qt saw only that no shell
// was offered.
std::optional<QString> TakeWaylandRefusal(const QString& platform, Signs& signs,
                                          const VariableReader& environment) {
    if (!IsWayland(platform) || signs.waylandUnreachable ||
        (signs.waylandRefusal.isEmpty() && !signs.waylandWithoutShell)) {
        return std::nullopt;
    }
    const QString clause = signs.waylandRefusal.isEmpty()
                               ? WaylandCompositor(environment) +
                                     QStringLiteral(" ended the connection, or offered Qt no "
                                                    "shell for a window")
                               : WaylandRefusal(environment, signs.waylandRefusal);
    signs.waylandRefusal.clear();
    signs.waylandWithoutShell = false;
    return clause;
}

std::optional<QString> TakeX11Refusal(const QString& platform, Signs& signs,
                                      const VariableReader& environment) {
    if (platform != u"xcb" || !signs.x11Unreachable || signs.x11Refusal.isEmpty()) {
        return std::nullopt;
    }
    const QString display =
        signs.x11Display.isEmpty() ? Variable(environment, "DISPLAY") : signs.x11Display;
    const QString authority = Variable(environment, "XAUTHORITY");
    const QString clause =
        QStringLiteral("the X11 display \"%1\" refused the connection: %2 (%3)")
            .arg(Printable(display), Printable(signs.x11Refusal),
                 authority.isEmpty()
                     ? QStringLiteral("XAUTHORITY is not set")
                     : QStringLiteral("XAUTHORITY is \"%1\"").arg(Printable(authority)));
    signs.x11Refusal.clear();
    signs.x11Unreachable = false;
    return clause;
}

// No refusal: the display that could not be reached, or else why the plugin did not load.
Clause NotStarted(const QString& platform, Signs& signs, const VariableReader& environment,
                  const std::function<QString(const QString&)>& loadError) {
    QString tried;
    if (platform == u"xcb" && signs.x11Unreachable) {
        tried = X11DisplayTried(signs.x11Display);
    } else if (IsWayland(platform) && signs.waylandUnreachable) {
        tried = WaylandSocketTried(environment);
    }
    signs.x11Unreachable = false;
    signs.waylandUnreachable = false;
    // A plugin that loads but does not start: Qt says nothing of its display where the name
    // does not parse (a newline in DISPLAY) or the server went during the start.
    const QString reason = tried.isEmpty() ? loadError(platform).simplified() : QString();
    if (tried.isEmpty() && reason.isEmpty()) {
        if (platform == u"xcb") {
            tried = X11DisplayTried(Variable(environment, "DISPLAY"));
        } else if (IsWayland(platform)) {
            tried = WaylandSocketTried(environment);
        }
    }
    if (!tried.isEmpty()) {
        return {tried + QStringLiteral(" could not be reached"), tried};
    }
    // Installed, so no package to install: the loader's reason is the news.
    return {QStringLiteral("the Qt platform plugin \"%1\" is installed but could not be loaded")
                    .arg(platform) +
                (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason),
            {}};
}

// Why the plugin of `platform`, found, did not start, from the signs on its way.
Clause NotLoaded(const QString& platform, Signs& signs, const VariableReader& environment,
                 const std::function<QString(const QString&)>& loadError) {
    if (auto refusal = TakeWaylandRefusal(platform, signs, environment)) {
        return {*refusal, {}};
    }
    if (auto refusal = TakeX11Refusal(platform, signs, environment)) {
        return {*refusal, {}};
    }
    return NotStarted(platform, signs, environment, loadError);
}

// Every platform tried had its plugin but found no display. The hint is for a session that
// names no display at all, not for one whose display has gone.
QString NoDisplayReached(const QStringList& tried, const VariableReader& environment) {
    const bool noneNamed = Variable(environment, "DISPLAY").isEmpty() &&
                           Variable(environment, "WAYLAND_DISPLAY").isEmpty() &&
                           Variable(environment, "WAYLAND_SOCKET").isEmpty();
    return QStringLiteral("no X11 or Wayland display could be reached (tried %1%2)")
        .arg(tried.join(QStringLiteral(" and ")),
             noneNamed ? QStringLiteral("; is DISPLAY or WAYLAND_DISPLAY set?") : QString());
}

} // namespace

QString WaylandRefusal(const VariableReader& environment, const QString& reason) {
    return WaylandCompositor(environment) + QStringLiteral(" ended the connection: ") + reason;
}

QString DescribeStartupFailure(const QList<StartupMessage>& messages, const QString& fatal,
                               const VariableReader& environment,
                               const std::function<QString(const QString&)>& loadError) {
    static const QRegularExpression notFound(
        QStringLiteral(R"re(Could not find the Qt platform plugin "([^"]*)")re"));
    static const QRegularExpression notLoaded(
        QStringLiteral(R"re(Could not load the Qt platform plugin "([^"]*)")re"));

    // Each platform Qt tried, in its order: the signs on its way, then its plugin's failure.
    QList<Clause> clauses;
    Signs signs;
    for (const StartupMessage& message : messages) {
        if (TakeSign(message, signs)) {
            continue;
        }
        if (const auto missing = notFound.match(message.text); missing.hasMatch()) {
            clauses.append({NotInstalled(missing.captured(1)), {}});
        } else if (const auto failed = notLoaded.match(message.text); failed.hasMatch()) {
            clauses.append(NotLoaded(failed.captured(1), signs, environment, loadError));
        }
    }

    if (clauses.isEmpty()) {
        return QStringLiteral("cannot start: ") + fatal.simplified();
    }
    QStringList texts;
    QStringList unreachable;
    for (const Clause& clause : clauses) {
        texts << clause.text;
        if (!clause.unreachable.isEmpty()) {
            unreachable << clause.unreachable;
        }
    }
    const QString prefix = QStringLiteral("cannot open a window: ");
    return prefix + (unreachable.size() == clauses.size()
                         ? NoDisplayReached(unreachable, environment)
                         : texts.join(QStringLiteral("; ")));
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
