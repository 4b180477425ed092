// libwayland's own lines on standard error, passed on as printable lines of one line each.
#pragma once

#include <cstdarg>
#include <optional>
#include <string>

namespace velkora {

// libwayland's log handler that SetWaylandLogHandler sets, for any other that sets one:
// passes each of libwayland's lines on as one line (PassOnAsOneLine).
void PassOnWaylandLine(const char* format, va_list arguments);

// libwayland writes lines of its own on standard error (a compositor's protocol error, with
// the compositor's own text), control bytes and all. In a Wayland session it is loaded here,
// once, for the program's life, with a handler that writes each of those as one line of
// printable text; Qt's Wayland client then shares it. Before the application is built.
// True where the handler was set.
bool SetWaylandLogHandler();

// The first protocol error libwayland wrote through that handler, as printed, if any: a
// compositor's reason for ending the connection, which Qt does not repeat.
std::optional<std::string> WaylandProtocolError();

// Has `keep` called with that error as it is kept, on the thread libwayland spoke on, before
// WaylandProtocolError sees it: where a line must be made of it for a signal handler. One
// only; before the application is built.
void WhenWaylandProtocolErrorIsKept(void (*keep)(const std::string& error));

} // namespace velkora
