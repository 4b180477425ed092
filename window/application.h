#pragma once

#include <QApplication>

#include <memory>

namespace velkora {

inline constexpr auto ApplicationId = "org.example.velkora";

// Builds the application object. Where no display can be reached, prints one line saying so
// and ends the process with status 1, instead of Qt's abort.
std::unique_ptr<QApplication> CreateApplication(int& argc, char** argv);

} // namespace velkora
