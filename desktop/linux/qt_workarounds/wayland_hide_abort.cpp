// Qt 6.4.2's Wayland client may abort as it hides a window: there a close ends the program.
#include "desktop/linux/qt_workarounds/wayland_hide_abort.h"

#include "desktop/lines/output.h"
#include "desktop/linux/qt_workarounds/qt_faults.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QObject>
#include <QVersionNumber>
#include <QWidget>

namespace velkora {

namespace {

// The widget hears of a close before it hides its window.
class EndsBeforeHiding final : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Close) {
            EndNow({}, 0);
        }
        return false;
    }
};

} // namespace

bool HidingMayAbort(QStringView platform, const QVersionNumber& qt) {
    // Mended in 6.4.3 (qtwayland 551a788f).
    return platform == u"wayland" && HasFault(QtFault::WaylandAbortAtHiding, qt);
}

void EndOnCloseBeforeHiding(QWidget& window) {
    if (!HidingMayAbort(QGuiApplication::platformName(), QLibraryInfo::version())) {
        return;
    }
    static EndsBeforeHiding filter;
    window.installEventFilter(&filter);
}

} // namespace velkora
