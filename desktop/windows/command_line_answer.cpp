// The command line's answer on Windows: on the console the program was started from, or in a
// message box where it has none.
#include "desktop/lines/command_line.h"
#include "desktop/windows/console.h"

namespace velkora {

namespace {

int Print(std::string_view text) {
    if (WriteOnConsole(ConsoleStream::Output, text)) {
        return 0;
    }
    // Started without a console (a shortcut's target with --help): the text in a box.
    ShowInMessageBox(text);
    return 0;
}

} // namespace

std::optional<int> AnswerCommandLine(const CommandLine& line) {
    switch (line.request) {
    case CommandLineRequest::OpenWindow:
        return std::nullopt;
    case CommandLineRequest::ShowHelp:
        return Print(UsageText());
    case CommandLineRequest::ShowVersion:
        return Print(VersionText());
    case CommandLineRequest::Reject:
        SayOneLineOrShowIt(
            (line.rejected.starts_with('-') ? "unknown option '" : "unexpected argument '") +
            line.rejected + "'; try 'velkora --help'");
        return 2;
    }
    return 2;
}

} // namespace velkora
