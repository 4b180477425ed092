// The program's lines as they are made: the prefix, the text shown printable, the line's end.
#pragma once

#include <string>
#include <string_view>

namespace velkora {

// The text as the program's lines show it: control characters (C0, DEL, C1 in UTF-8 or as
// lone bytes, the line and paragraph separators, bidirectional overrides and isolates) as
// '?', so that an argument or a variable can neither split a line, run a terminal's escape
// sequence nor reorder what the line says. Its QString overload is in qt_messages.h.
std::string Printable(std::string_view text);

// The one builder of the program's own lines: "velkora: ", the text as Printable shows it,
// and the line's end. A line that a signal handler says is built with it beforehand and
// written there as it is (EndNow, or write(2)).
std::string ProgramLine(std::string_view text);

} // namespace velkora
