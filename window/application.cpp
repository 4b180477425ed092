#include "window/application.h"

#include "window/platform_choice.h"
#include "window/program_icon.h"
#include "window/resource_limits.h"
#include "window/runtime_messages.h"
#include "window/scale_settings.h"
#include "window/session_bus.h"
#include "window/startup_failure.h"

#include <QList>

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

QString Environment(const char* name) {
    return qEnvironmentVariable(name);
}

// While the platform plugin starts, its messages are held back: if it fails they are read
// for the one true reason, and if it starts they are passed on as they were.
void HoldWhileStarting(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        QList<StartupMessage> messages;
        for (const HeldMessage& held : *heldMessages) {
            messages.append({QString::fromUtf8(held.category), held.text});
        }
        EndWithOneLine(
            DescribeStartupFailure(messages, text, Environment, PlatformPluginLoadError));
    }
    EndIfAThreadCouldNotStart(text);
    heldMessages->append(
        {type, context.file, context.line, context.function, context.category, text});
}

} // namespace

std::unique_ptr<QApplication> CreateApplication(int& argc, char** argv) {
    if (const auto failure = MeetResourceLimits()) {
        EndWithOneLine(QString::fromStdString(*failure));
    }
    PreferPlatformWithDecorations(argc, argv);
    IgnoreUnusableScaleSettings();
    KeepFromAutolaunchingASessionBus();

    QList<HeldMessage> held;
    heldMessages = &held;
    const QtMessageHandler previousHandler = qInstallMessageHandler(HoldWhileStarting);
    auto application = std::make_unique<QApplication>(argc, argv);
    WatchMessagesWhileRunning(previousHandler);
    heldMessages = nullptr;
    for (const HeldMessage& message : held) {
        const QMessageLogContext context(message.file, message.line, message.function,
                                         message.category);
        qt_message_output(message.type, context, message.text);
    }

    QCoreApplication::setApplicationVersion(QStringLiteral(VELKORA_VERSION));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(ApplicationId));
    // Decoded once here; every window without an icon of its own shows the application's.
    QGuiApplication::setWindowIcon(ProgramIcon());
    return application;
}

} // namespace velkora
