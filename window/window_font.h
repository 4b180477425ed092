// The window's one font, Times New Roman 12 pt, or what stands in for it.
#pragma once

#include <QFont>

namespace velkora {

// Times New Roman 12 pt, the window's one font. Where no face metric-compatible with it is
// installed, serif faces stand in rather than the desktop's sans-serif default.
QFont WindowFont();

} // namespace velkora
