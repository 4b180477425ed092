#pragma once

#include <QFont>

namespace velkora {

// Times New Roman 12 pt, the window's one font.
QFont WindowFont();

// Where no face metric-compatible with Times New Roman is installed, serif faces stand in
// for it rather than the desktop's sans-serif default. Needs the application.
void AddSerifFallbacks();

} // namespace velkora
