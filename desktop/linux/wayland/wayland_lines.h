#pragma once

#include <cstdarg>
#include <optional>
#include <string>

namespace velkora {

// libwayland-client, loaded at the first call and kept for the program's life: the one copy
// that the probe, the log handler and Qt's Wayland client share. Null where it is missing.
// Call only where Qt may connect to Wayland: an X11 start loads nothing of it.
void* WaylandClientLibrary();

// libwayland's log handler that KeepWaylandLinesPrintable sets, for any other that sets one.
void WaylandLineAsOneLine(const char* format, va_list arguments);

// libwayland writes lines of its own on standard error (a compositor's protocol error, with
// the compositor's own text), control bytes and all. In a Wayland session it is loaded here,
// once, for the program's life, with a handler that writes each of those as one line of
// printable text; Qt's Wayland client then shares it. A crash after such a protocol error
// (Qt 6.4 makes its window on the connection the compositor has ended) ends the program
// with the line a failed start gives, and status 1; any other crash goes on to the handler
// that was there before. Before the application is built.
void KeepWaylandLinesPrintable();

// The first protocol error libwayland wrote through that handler, as printed, if any: a
// compositor's reason for ending the connection, which Qt does not repeat.
std::optional<std::string> WaylandProtocolError();

} // namespace velkora
