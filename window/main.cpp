/*
 * Answers the command line and exits with its status, or else runs the window's event loop.
 */
#include "window/application.h"
#include "window/command_line.h"
#include "window/main_form.h"
#include "window/window_gone.h"

int main(int argc, char* argv[]) {
    if (const auto status = velkora::AnswerCommandLine(argc, argv)) {
        return *status;
    }
    const auto application = velkora::CreateApplication(argc, argv);
    // Qt widgets can be built only once the application exists.
    velkora::MainForm form;
    velkora::EndWhenWindowIsDestroyedElsewhere(form);
    form.show();
    return QApplication::exec();
}
