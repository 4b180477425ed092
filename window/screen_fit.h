// The window's place on its screen: centred, and kept whole as the usable area changes.
#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>

class QScreen;
class QWidget;

namespace velkora {

// Where a window of that client size is centred in the area; at its top-left corner where the
// area is smaller, so that the title bar and its close button stay within reach.
QPoint CentredPosition(const QSize& client, const QRect& area);

// Where the window's frame goes when its screen's usable area changes from `before` to
// `after`: where it was if it is still whole there; centred again if it was centred; else
// moved the least that makes it whole, its top-left corner first where it cannot be.
QPoint FittedPosition(const QRect& frame, const QSize& client, const QRect& before,
                      const QRect& after);

// Keeps a window whole on its screen as the screen's usable area changes (a projector
// plugged in, a panel added, a resolution lowered), and on the screen it is given when its
// own goes away (a monitor unplugged).
class ScreenFit final : public QObject {
    Q_OBJECT

public:
    explicit ScreenFit(QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Follow(QScreen* screen);
    void Fit(const QRect& available);

    QWidget& window_;
    QScreen* screen_ = nullptr;
    bool screenRemoved_ = false;
    QRect available_;
    QMetaObject::Connection connection_;
};

} // namespace velkora
