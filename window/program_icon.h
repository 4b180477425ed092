// The program's icon, from the resources.
#pragma once

#include <QIcon>

namespace velkora {

// The program's hamburger, 32 × 32 in 256 colours, from the resources.
QIcon ProgramIcon();

} // namespace velkora
