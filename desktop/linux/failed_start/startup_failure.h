// The one line that says why no window could open, from Qt's own messages.
#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include "desktop/linux/startup/session_environment.h"

#include <functional>

namespace velkora {

// One message Qt printed while the platform started.
struct StartupMessage {
    QString category;
    QString text;
};

// The category of a message that holds libwayland's words for a compositor's protocol error,
// which libwayland writes itself rather than through Qt.
inline constexpr QStringView WaylandProtocolErrorCategory = u"libwayland.protocol-error";

// The category of a line a library wrote on standard error itself while the platform started,
// such as libxcb's copy of an X server's refusal.
inline constexpr QStringView StandardErrorCategory = u"stderr";

// The one line to print when Qt cannot start: what failed, for each platform Qt tried, from
// the messages it printed on the way and its final fatal message. `environment` reads a
// variable as VariableReader does; `loadError` tells why an installed platform plugin did not
// load (empty when it cannot tell).
QString DescribeStartupFailure(const QList<StartupMessage>& messages, const QString& fatal,
                               const VariableReader& environment,
                               const std::function<QString(const QString&)>& loadError);

// A start that a Wayland compositor ended with a protocol error, as the line says it: the
// compositor Qt tried, named from `environment`, ended the connection, with `reason` (in
// libwayland's words). Said alike whether Qt gives up or crashes after it.
QString WaylandRefusal(const VariableReader& environment, const QString& reason);

// Why the installed plugin of the platform does not load, in the dynamic loader's words, as
// Qt says it only where QT_DEBUG_PLUGINS is set; empty if it loads or is not found.
QString PlatformPluginLoadError(const QString& platform);

} // namespace velkora
