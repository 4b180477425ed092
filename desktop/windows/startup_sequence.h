// The process's start on Windows: a short sequence of its own.
#pragma once

#include <functional>

namespace velkora {

// Makes the application object by `buildApplication`. Where Qt cannot start (its platform
// plugin missing beside the program, a refused window), says why in one line, or in a message
// box where there is no console, and ends the process with status 1 instead of Qt's abort.
// `platformChosen`: -platform was given, which Qt then follows.
void StartOnWindows(bool platformChosen, const std::function<void()>& buildApplication);

} // namespace velkora
