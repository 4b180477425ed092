// Qt's fatal message during the start on Windows, told as the program's one line.
#include "desktop/windows/startup_sequence.h"

#include "desktop/windows/console.h"

#include <QFileInfo>
#include <QLibraryInfo>
#include <QString>
#include <QtGlobal>

#include <windows.h>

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

// Where Windows' platform plugin is missing, Qt shows a message box of its own before its
// fatal message (where the program has no console window) and waits for it to be closed: the
// program says it first, once. A platform chosen by -platform or QT_QPA_PLATFORM is Qt's.
bool WindowsPlatformIsThere(const wchar_t* program) {
    const QString folder = QFileInfo(QString::fromWCharArray(program)).absolutePath();
    const QString plugin = QStringLiteral("/platforms/qwindows.dll");
    return QFileInfo::exists(folder + plugin) ||
           QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::PluginsPath) + plugin);
}

} // namespace

void StartOnWindows(bool platformChosen, const std::function<void()>& buildApplication) {
    std::wstring program(MAX_PATH, L'\0');
    const DWORD length =
        GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size()));
    program.resize(length);
    if (!platformChosen && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && length != 0 &&
        !WindowsPlatformIsThere(program.c_str())) {
        SayOneLineOrShowIt(
            "cannot open the window: Qt's Windows platform (platforms\\qwindows.dll) "
            "is missing beside the program; installing it again may mend this");
        std::_Exit(1);
    }
    qtsOwn = qInstallMessageHandler(TellFatalStart);
    buildApplication();
    qInstallMessageHandler(qtsOwn);
}

} // namespace velkora
