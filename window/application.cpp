#include "window/application.h"

#include "window/program_icon.h"

#include <QList>

#include <cstdio>
#include <cstdlib>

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

QtMessageHandler previousHandler = nullptr;
QList<HeldMessage>* heldMessages = nullptr;

// While the platform plugin starts, its complaints are held back: they are noise when the
// real problem is a missing display, and are passed on when it starts after all.
void HoldWhileStarting(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        std::fputs("velkora: cannot open a window: no X11 or Wayland display could be reached "
                   "(is DISPLAY or WAYLAND_DISPLAY set?)\n",
                   stderr);
        std::fflush(stderr);
        std::_Exit(1);
    }
    heldMessages->append(
        {type, context.file, context.line, context.function, context.category, text});
}

} // namespace

std::unique_ptr<QApplication> CreateApplication(int& argc, char** argv) {
    QList<HeldMessage> held;
    heldMessages = &held;
    previousHandler = qInstallMessageHandler(HoldWhileStarting);
    auto application = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(previousHandler);
    heldMessages = nullptr;
    for (const HeldMessage& message : held) {
        const QMessageLogContext context(message.file, message.line, message.function,
                                         message.category);
        qt_message_output(message.type, context, message.text);
    }

    QGuiApplication::setDesktopFileName(QString::fromLatin1(ApplicationId));
    // Decoded once here; every window without an icon of its own shows the application's.
    QGuiApplication::setWindowIcon(ProgramIcon());
    return application;
}

} // namespace velkora
