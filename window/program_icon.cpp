// The program's icon, from the resources.
#include "window/program_icon.h"

namespace velkora {

QIcon ProgramIcon() {
    return QIcon(QStringLiteral(":/icons/velkora-32.png"));
}

} // namespace velkora
