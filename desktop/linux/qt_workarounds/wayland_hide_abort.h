// Qt 6.4.2's Wayland client may abort as it hides a window: there a close ends the program.
#pragma once

class QStringView;
class QVersionNumber;
class QWidget;

namespace velkora {

// Qt 6.4.2's Wayland client may abort in libwayland as it hides a window whose frame callback
// the compositor answers at that moment (mended in Qt 6.4.3). There, a close ends the program
// with status 0 before the window is hidden: nothing needs saving, and the compositor forgets
// a client that leaves. Elsewhere the close takes its usual course.
void EndOnCloseBeforeHiding(QWidget& window);

// Whether that is so on this platform (Qt's name for it) and under this release of Qt.
bool HidingMayAbort(QStringView platform, const QVersionNumber& qt);

} // namespace velkora
