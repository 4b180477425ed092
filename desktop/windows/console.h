// Where the program's words go on Windows: the console it was started from, its redirected
// standard streams, or a message box where it has neither.
#pragma once

#include <string_view>

namespace velkora {

enum class ConsoleStream { Output, Error };

// A GUI-subsystem program gets no console of its own: this joins the one of the process that
// started it (cmd, PowerShell), where there is one. Started from the Start menu, there is none,
// and nothing appears but the window.
void JoinParentConsole();

// Writes UTF-8 `text` where the stream leads (a console gets it as UTF-16, so that Cyrillic
// shows whatever its code page); false where there is nowhere to write it.
bool WriteOnConsole(ConsoleStream stream, std::string_view text);

// The text in a message box of the program's, for where there is no console.
void ShowInMessageBox(std::string_view text, bool failure = false);

// "velkora: <text>" as one line on the standard error; where there is none, in a message box.
void SayOneLineOrShowIt(std::string_view text);

} // namespace velkora
