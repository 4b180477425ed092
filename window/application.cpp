#include "window/application.h"

#include "window/platform_choice.h"
#include "window/program_icon.h"
#include "window/resource_limits.h"
#include "window/scale_settings.h"
#include "window/session_bus.h"
#include "window/startup_failure.h"

#include <QList>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>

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
        const QString line = DescribeStartupFailure(messages, text, Environment) + u'\n';
        std::fputs(line.toLocal8Bit().constData(), stderr);
        std::fflush(stderr);
        // Not abort(): a missing display is not a crash, and leaves no core dump.
        std::_Exit(1);
    }
    heldMessages->append(
        {type, context.file, context.line, context.function, context.category, text});
}

QtMessageHandler passOn = nullptr;

// Qt's Wayland client says that the connection broke from each thread that notices, just
// before it ends the process: once is the truth, twice is noise. A thread that comes second
// waits until the first has said it, or the process could end with nothing said.
void SayConnectionLossOnce(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    static std::mutex saying;
    static bool said = false;
    if (text.startsWith(u"The Wayland connection ")) {
        const std::lock_guard lock(saying);
        if (!std::exchange(said, true) && passOn != nullptr) {
            passOn(type, context, text);
        }
        return;
    }
    if (passOn != nullptr) {
        passOn(type, context, text);
    }
}

} // namespace

std::unique_ptr<QApplication> CreateApplication(int& argc, char** argv) {
    if (const auto failure = MeetResourceLimits()) {
        std::fprintf(stderr, "%s\n", failure->c_str());
        std::exit(1);
    }
    PreferPlatformWithDecorations(argc, argv);
    IgnoreUnusableScaleSettings();
    KeepFromAutolaunchingASessionBus();

    QList<HeldMessage> held;
    heldMessages = &held;
    const QtMessageHandler previousHandler = qInstallMessageHandler(HoldWhileStarting);
    auto application = std::make_unique<QApplication>(argc, argv);
    passOn = previousHandler;
    qInstallMessageHandler(SayConnectionLossOnce);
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
