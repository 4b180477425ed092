#include "desktop/session_bus.h"

#include <QByteArray>
#include <QtGlobal>

#include <filesystem>
#include <system_error>

namespace velkora {

void KeepFromAutolaunchingASessionBus() {
    if (qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS")) {
        return;
    }
    // libdbus's own next choice, as a systemd user session provides it.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray socket = QByteArray(runtime).append("/bus");
    std::error_code unreachable;
    if (!runtime.isEmpty() && std::filesystem::is_socket(socket.constData(), unreachable)) {
        return;
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", QByteArrayLiteral("disabled:"));
}

} // namespace velkora
