#include "window/session_bus.h"

#include <QByteArray>
#include <QtGlobal>

#include <sys/stat.h>

namespace velkora {

void KeepFromAutolaunchingASessionBus() {
    if (qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS")) {
        return;
    }
    // libdbus's own next choice, as a systemd user session provides it.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray socket = QByteArray(runtime).append("/bus");
    struct stat bus {};
    if (!runtime.isEmpty() && stat(socket.constData(), &bus) == 0 && S_ISSOCK(bus.st_mode)) {
        return;
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", QByteArrayLiteral("disabled:"));
}

} // namespace velkora
