// Qt's fatal message during the start on Windows, told as the program's one line.
#include "desktop/windows/startup_sequence.h"

#include "desktop/windows/console.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdlib>
#include <string>

namespace velkora {

namespace {

QtMessageHandler qtsOwn = nullptr;

// Qt aborts after a fatal message, with a dialog of the C runtime's: the one line instead.
void TellFatalStart(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg) {
        qtsOwn(type, context, message);
        return;
    }
    // Qt's first sentence says what failed; the rest lists plugins a pupil cannot act on.
    const QString first = message.section(QLatin1Char('\n'), 0, 0).trimmed();
    SayOneLineOrShowIt("cannot open the window: " + first.toStdString());
    std::_Exit(1);
}

} // namespace

void StartOnWindows(const std::function<void()>& buildApplication) {
    qtsOwn = qInstallMessageHandler(TellFatalStart);
    buildApplication();
    qInstallMessageHandler(qtsOwn);
}

} // namespace velkora
