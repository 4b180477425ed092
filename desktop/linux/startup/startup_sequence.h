// The start-up sequence: each environment step in its order, then Qt's start under watch.
#pragma once

#include <functional>

namespace velkora {

struct CommandLine;

// The process's start on the desktop, every step in its order, from the checks that must
// come before any library reads the environment to the platform's start by `buildApplication`
// (which makes the application object) and what follows it. Where the program cannot start
// (no display, a silent one, a limit too low), says why in one line and ends the process with
// status 1, instead of Qt's abort or a hang.
void RunStartupSequence(const CommandLine& commandLine,
                        const std::function<void()>& buildApplication);

} // namespace velkora
