// The program's lines on standard error, its answers on standard output, and its end at once.
#pragma once

#include <string>
#include <string_view>

namespace velkora {

// Saying one: each in one write, false where it could not be written.

// The program's own word on standard error: its line (ProgramLine, program_line.h).
bool SayOneLine(std::string_view text);

// Another's words (a library's) on standard error as one line of printable text, without the
// program's prefix. Qt's messages are passed on so by the overload in qt_messages.h.
bool PassOnAsOneLine(std::string_view text);

// Ending with one.

// Says the line and ends the process with status 1: not through abort(), for a program that
// cannot go on has not crashed, and leaves no core. Ends as EndNow does.
[[noreturn]] void EndWithOneLine(std::string_view text);

// The one way to end at once: writes `prepared` as it is (a line ProgramLine made beforehand,
// or nothing) and ends with `status`, running the at_quick_exit handlers only (the private
// runtime folder's, which is signal-safe), no destructors. Safe in a signal handler.
[[noreturn]] void EndNow(std::string_view prepared, int status = 1);

// Writes the text, as it is, on standard output. Output may be full, closed or gone, and a
// program that says nothing of it passes a failure off as success: where it cannot be
// written, says why and returns 1; else 0.
int PrintAnswer(std::string_view text);

// Where the program's own lines go: standard error, also while descriptor 2 is held
// (HeldStandardError) and after that. Safe to call in a signal handler.
int ProgramsStandardError();
void SayLinesOn(int descriptor);

} // namespace velkora
