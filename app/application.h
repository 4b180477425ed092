#pragma once

#include "desktop/lines/command_line.h"

#include <QApplication>

#include <memory>

namespace velkora {

inline constexpr auto ApplicationId = "org.example.velkora";

// Builds the application object within the desktop's start-up sequence, and gives it the
// program's name, version and icon. Where the program cannot start (no display, a limit too
// low), prints one line saying so and ends the process with status 1, instead of Qt's abort.
std::unique_ptr<QApplication> CreateApplication(int& argc, char** argv,
                                                const CommandLine& commandLine);

} // namespace velkora
