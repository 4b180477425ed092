// main(): the command line's answer, or the window on the desktop until it closes.
#include "app/application.h"
#include "desktop/lines/command_line.h"
#include "desktop/lines/output.h"
#include "desktop/lines/standard_descriptors.h"
#include "desktop/linux/failed_start/teardown_deadline.h"
#include "desktop/linux/qt_workarounds/wayland_hide_abort.h"
#include "desktop/linux/x11/destroyed_window_watch.h"
#include "window/main_form.h"

#include <optional>

namespace {

// Run before every library's constructor, and so before any of them opens a file or a
// socket: the program's own executable is the only place for it.
void OpenStandardDescriptorsFirst(int, char**, char**) {
    velkora::OpenClosedStandardDescriptors();
}

[[gnu::used, gnu::section(".preinit_array")]] constexpr void (*const openStandardDescriptors)(
    int, char**, char**) = OpenStandardDescriptorsFirst;

} // namespace

int main(int argc, char* argv[]) {
    const velkora::CommandLine commandLine = velkora::ReadCommandLine(argc, argv);
    if (const auto status = velkora::AnswerCommandLine(commandLine)) {
        return *status;
    }
    // Destroyed after the application: the deadline holds until its teardown is over.
    std::optional<velkora::TeardownDeadline> deadline;
    const auto application = velkora::CreateApplication(argc, argv, commandLine);
    velkora::MainForm form;
    velkora::EndWithDestroyedWindow(form);
    velkora::EndOnCloseBeforeHiding(form);
    form.show();
    const int status = QApplication::exec();
    deadline.emplace(status);
    return status;
}
