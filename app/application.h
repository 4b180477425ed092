// The application object, built inside the start-up sequence, with the program's name and icon.
#pragma once

#include "desktop/lines/command_line.h"

#include <QApplication>

#include <memory>

namespace velkora {

inline constexpr auto ApplicationId = "org.example.velkora";

// Builds the application object within the desktop's start-up sequence (RunStartupSequence,
// which says what happens where the program cannot start), and gives it the program's name,
// version and icon.
std::unique_ptr<QApplication> CreateApplication(int& argc, char** argv,
                                                const CommandLine& commandLine);

} // namespace velkora
