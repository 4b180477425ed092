// The application object, built inside the start-up sequence, with the program's name and icon.
#include "app/application.h"

#include "desktop/linux/startup/startup_sequence.h"
#include "window/program_icon.h"

namespace velkora {

std::unique_ptr<QApplication> CreateApplication(int& argc, char** argv,
                                                const CommandLine& commandLine) {
    std::unique_ptr<QApplication> application;
    RunStartupSequence(commandLine,
                       [&] { application = std::make_unique<QApplication>(argc, argv); });
    QCoreApplication::setApplicationVersion(QStringLiteral(VELKORA_VERSION));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(ApplicationId));
    // Decoded once here; every window without an icon of its own shows the application's.
    QGuiApplication::setWindowIcon(ProgramIcon());
    return application;
}

} // namespace velkora
