#include "window/application.h"

#include "desktop/broken_pipes.h"
#include "desktop/locale_settings.h"
#include "desktop/missing_fonts.h"
#include "desktop/one_line.h"
#include "desktop/platform_choice.h"
#include "desktop/resource_limits.h"
#include "desktop/runtime_folder.h"
#include "desktop/runtime_messages.h"
#include "desktop/scale_settings.h"
#include "desktop/session_bus.h"
#include "desktop/startup_failure.h"
#include "desktop/wayland_lines.h"
#include "desktop/x_server_gone_watch.h"
#include "window/program_icon.h"

#include <QList>

#include <mutex>
#include <optional>

namespace velkora {

namespace {

// The context's strings are literals of Qt's own, valid for the life of the process.
struct HeldMessage {
    QtMsgType type;
    const char* file;
    int line;
    const char* function;
    const char* category;
    QString text;
};

QList<HeldMessage>* heldMessages = nullptr;
QtMessageHandler passOnAfterStart = nullptr;
// Qt's threads may speak at once (its Wayland client has a thread of its own).
std::mutex holding;

QString Environment(const char* name) {
    return qEnvironmentVariable(name);
}

// While the platform plugin starts, its messages are held back: if it fails they are read
// for the one true reason, and if it starts they are passed on as they were.
void HoldWhileStarting(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    // Qt ends the process right after it, and the held messages would never be said.
    EndIfTheDisplayConnectionBroke(text);
    const std::lock_guard lock(holding);
    if (heldMessages == nullptr) { // a thread that spoke as the start ended
        PassOnPrintably(passOnAfterStart, type, context, text);
        return;
    }
    if (type == QtFatalMsg) {
        QList<StartupMessage> messages;
        // libwayland reads it as Qt connects, before Qt gives up on its platform.
        if (const auto refusal = WaylandProtocolError()) {
            messages.append(
                {WaylandProtocolErrorCategory.toString(), QString::fromStdString(*refusal)});
        }
        for (const HeldMessage& held : *heldMessages) {
            messages.append({QString::fromUtf8(held.category), held.text});
        }
        EndWithOneLine(DescribeStartupFailure(messages, text, Environment, PlatformPluginLoadError)
                           .toStdString());
    }
    EndIfAThreadCouldNotStart(text);
    heldMessages->append(
        {type, context.file, context.line, context.function, context.category, text});
}

} // namespace

std::unique_ptr<QApplication> CreateApplication(int& argc, char** argv,
                                                const CommandLine& commandLine) {
    IgnoreLocaleSettingsWithControlBytes();
    if (const auto failure = MeetResourceLimits()) {
        EndWithOneLine(*failure);
    }
    UsePrivateRuntimeFolderWhereNeeded();
    LetBrokenPipesFailWrites();
    PreferPlatformWithFrames(commandLine);
    KeepWaylandLinesPrintable();
    IgnoreUnusableScaleSettings();
    KeepFromAutolaunchingASessionBus();

    QList<HeldMessage> held;
    heldMessages = &held;
    passOnAfterStart = qInstallMessageHandler(HoldWhileStarting);
    std::unique_ptr<QApplication> application;
    {
        std::optional<XServerGoneWatch> watch;
        if (QtTriesX11First(commandLine)) {
            watch.emplace(Environment("DISPLAY").toStdString());
        }
        application = std::make_unique<QApplication>(argc, argv);
    }
    WatchMessagesWhileRunning(passOnAfterStart);
    {
        const std::lock_guard lock(holding);
        heldMessages = nullptr;
    }
    for (const HeldMessage& message : held) {
        const QMessageLogContext context(message.file, message.line, message.function,
                                         message.category);
        qt_message_output(message.type, context, message.text);
    }

    SayWhenNoFontIsFound();
    QCoreApplication::setApplicationVersion(QStringLiteral(VELKORA_VERSION));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(ApplicationId));
    // Decoded once here; every window without an icon of its own shows the application's.
    QGuiApplication::setWindowIcon(ProgramIcon());
    return application;
}

} // namespace velkora
