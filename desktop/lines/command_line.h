// The command line: the program's options, Qt's options, and the answers that end the program.
#pragma once

#include <optional>
#include <span>
#include <string>

namespace velkora {

enum class CommandLineRequest { OpenWindow, ShowHelp, ShowVersion, Reject };

struct CommandLine {
    CommandLineRequest request = CommandLineRequest::OpenWindow;
    std::string rejected;        // the argument refused, for Reject
    bool platformChosen = false; // -platform was given, which Qt then follows
    std::string styleSheet;      // the file of the last -stylesheet, which Qt reads
};

// The program's own options are --help and --version; Qt's options (-platform, -style,
// -reverse, ...) pass through untouched, with their values. Anything else is refused.
CommandLine ReadCommandLine(std::span<char* const> arguments);
// The same for main()'s arguments, the program's name first.
CommandLine ReadCommandLine(int argc, char* const* argv);

std::string UsageText();
std::string VersionText();

// Answers --help, --version and a refused argument where the platform's room says them
// (linux/startup/command_line_answer.cpp, windows/command_line_answer.cpp), before anything
// of the toolkit starts; returns the exit status then, or nothing when the window should open.
// A style sheet that Qt would read for ever or whole into memory (a FIFO, a device other than
// /dev/null, a file over 1 MiB) is refused too on Linux; one Qt cannot open it says so itself.
std::optional<int> AnswerCommandLine(const CommandLine& line);

} // namespace velkora
