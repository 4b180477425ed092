// The program ends with its window where another X11 client destroys it.
#include "desktop/linux/x11/destroyed_window_watch.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>

#include <xcb/xproto.h>

namespace velkora {

namespace {

// Qt's X11 platform takes no notice when another client destroys one of its windows: the
// window is gone from the screen and the program would run on without one.
class DestroyedOnX11 final : public QAbstractNativeEventFilter {
public:
    explicit DestroyedOnX11(QWidget& window)
        : window_(&window) {}

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t" || window_ == nullptr) {
            return false;
        }
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_DESTROY_NOTIFY) {
            return false;
        }
        const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
        if (window_->internalWinId() == destroyed->window) {
            QCoreApplication::exit(0);
        }
        return false;
    }

private:
    QPointer<QWidget> window_;
};

} // namespace

void EndWithDestroyedWindow(QWidget& window) {
    if (QGuiApplication::platformName() != u"xcb") {
        return;
    }
    static DestroyedOnX11 filter(window);
    QCoreApplication::instance()->installNativeEventFilter(&filter);
}

} // namespace velkora
