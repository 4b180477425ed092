// The window's place on its screen: centred, and kept whole as the usable area changes.
#include "window/screen_fit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace velkora {

QPoint CentredPosition(const QSize& client, const QRect& area) {
    const QPoint centred =
        QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, client, area).topLeft();
    return {std::max(area.left(), centred.x()), std::max(area.top(), centred.y())};
}

QPoint FittedPosition(const QRect& frame, const QSize& client, const QRect& before,
                      const QRect& after) {
    if (after.contains(frame)) {
        return frame.topLeft();
    }
    // As the window was placed at start, or with its frame centred on the area.
    const QPoint offset = frame.center() - before.center();
    const bool centred = frame.topLeft() == CentredPosition(client, before) ||
                         (std::abs(offset.x()) <= 8 && std::abs(offset.y()) <= 8);
    if (centred) {
        return CentredPosition(client, after);
    }
    // The title bar, where the window is grabbed to be moved, matters most.
    const int x = std::max(after.left(), std::min(frame.left(), after.right() + 1 - frame.width()));
    const int y = std::max(after.top(), std::min(frame.top(), after.bottom() + 1 - frame.height()));
    return {x, y};
}

ScreenFit::ScreenFit(QWidget& window)
    : QObject(&window)
    , window_(window) {
    window.installEventFilter(this);
    // Qt hands the window of a removed screen to another, but leaves it where it was, which
    // may now be off every screen. A screen changed by moving the window needs nothing.
    connect(qGuiApp, &QGuiApplication::screenRemoved, this,
            [this](QScreen* removed) { screenRemoved_ = screenRemoved_ || removed == screen_; });
}

bool ScreenFit::eventFilter(QObject* watched, QEvent* event) {
    // The window's screen is known once it has a native window.
    if (watched == &window_ && event->type() == QEvent::Show) {
        if (QWindow* handle = window_.windowHandle()) {
            window_.removeEventFilter(this); // the window's other events are none of its business
            connect(handle, &QWindow::screenChanged, this, &ScreenFit::Follow);
            Follow(handle->screen());
        }
    }
    return QObject::eventFilter(watched, event);
}

void ScreenFit::Follow(QScreen* screen) {
    disconnect(connection_);
    screen_ = screen;
    if (screen == nullptr) {
        return;
    }
    connection_ = connect(screen, &QScreen::availableGeometryChanged, this, &ScreenFit::Fit);
    if (std::exchange(screenRemoved_, false)) {
        Fit(screen->availableGeometry());
    } else {
        available_ = screen->availableGeometry();
    }
}

void ScreenFit::Fit(const QRect& available) {
    const QRect before = std::exchange(available_, available);
    // Wayland lets no client place its window; the compositor keeps it on the screen.
    if (QGuiApplication::platformName().startsWith(u"wayland")) {
        return;
    }
    const QPoint position =
        FittedPosition(window_.frameGeometry(), window_.size(), before, available);
    if (position != window_.frameGeometry().topLeft()) {
        window_.move(position);
    }
}

} // namespace velkora
