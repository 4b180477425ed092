// The program on Windows: its console, the command line's answer, the application and the
// window; the window is the same as on Linux.
#include "desktop/lines/command_line.h"
#include "desktop/windows/console.h"
#include "desktop/windows/startup_sequence.h"
#include "window/main_form.h"
#include "window/program_icon.h"

#include <QApplication>

#include <memory>

int main(int argc, char* argv[]) {
    velkora::JoinParentConsole();
    const velkora::CommandLine commandLine = velkora::ReadCommandLine(argc, argv);
    if (const auto status = velkora::AnswerCommandLine(commandLine)) {
        return *status;
    }
    std::unique_ptr<QApplication> application;
    velkora::StartOnWindows(commandLine.platformChosen,
                            [&] { application = std::make_unique<QApplication>(argc, argv); });
    QCoreApplication::setApplicationVersion(QStringLiteral(VELKORA_VERSION));
    QGuiApplication::setWindowIcon(velkora::ProgramIcon());
    velkora::MainForm form;
    form.show();
    return QApplication::exec();
}
