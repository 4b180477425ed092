// Qt's messages while the program runs: what ends it, what is dropped, what is passed on.
#pragma once

#include <QString>
#include <QtGlobal>

#include <string_view>

namespace velkora {

// Where the program goes without a session bus: an address libdbus and GLib refuse at once,
// with no bus started in its place (dbus-launch --autolaunch, which would outlive the program).
inline constexpr std::string_view NoSessionBusAddress = "unix:path=/dev/null";

// Where Qt could not start a thread, its own code may wait for that thread for ever (the
// raster paint engine's thread pool does, in QSemaphore::acquire, when the address space
// limit leaves no room for a thread's stack). The program ends instead, with one line.
// Returns only when the message is not about a thread.
void EndIfAThreadCouldNotStart(const QString& text);

// Where Qt says that the Wayland or the X11 connection broke, which it says just before it
// ends the process itself, whether the program is starting or running: says Qt's words once
// as the program's own line and ends with status 1, however many of Qt's threads report it,
// and before Xlib adds lines of its own. Returns only for other texts.
void EndIfTheDisplayConnectionBroke(const QString& text);

// Passes Qt's messages on to `next` while the program runs, but for what the program must
// act on: a thread that could not start, and a lost Wayland or X11 connection, which ends the
// program with status 1 after one line, however many of Qt's threads report it. Drops Qt's
// word of a screen reader's subscriptions that its bridge does not know and of its late
// answers to keys, which are no fault, Qt 6.8's note that it switched a locale that is not
// UTF-8 to C.UTF-8, which it mends, and Qt's words on a runtime folder that nothing could make.
void WatchMessagesWhileRunning(QtMessageHandler next);

// Both of the above, in that order: what ends the program, whether it starts or runs.
void EndIfTheProgramCannotGoOn(const QString& text);

// A text as the program's lines show it (Printable): Qt's words, or a name from the
// environment, with control characters as '?'.
QString Printable(const QString& text);

// Passes one of Qt's messages on to `next` as one line of printable text, as PassOnAsOneLine
// writes a library's words: Qt quotes variables and names as they came, and a line must
// neither split nor run a terminal's escape sequence. Where Qt's own words break a line after
// a sentence, the next one follows after a space.
void PassOnAsOneLine(QtMessageHandler next, QtMsgType type, const QMessageLogContext& context,
                     const QString& text);

} // namespace velkora
