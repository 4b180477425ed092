// The keyboard focus drawn as a ring along a control's edges.
#include "window/focus_ring.h"

#include "window/contrast.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QChildEvent>
#include <QEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>

namespace velkora {

namespace {

constexpr int RingWidth = 2;

double LeastContrast(const QColor& colour, const QList<QColor>& others) {
    double least = 21.0;
    for (const QColor& other : others) {
        least = std::min(least, ContrastRatio(colour, other));
    }
    return least;
}

// Of black and white, the one that stands out best from all of the colours.
QColor StandsOutFrom(const QList<QColor>& colours) {
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    return LeastContrast(black, colours) >= LeastContrast(white, colours) ? black : white;
}

} // namespace

// Black and white, as a focus ring that must show on any colour is drawn: the outer pixel in the
// one that stands out from the window around the control, the inner one in the other. Whatever
// lies inside (a circle's dark rim, a dark theme's base, text), one of the two stands out.
FocusRings::FocusRings(QWidget& window, const QList<QColor>& around)
    : QObject(&window)
    , window_(window)
    , outer_(StandsOutFrom(around))
    , inner_(outer_ == QColor(Qt::black) ? QColor(Qt::white) : QColor(Qt::black)) {
    Watch(&window_);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* from, QWidget* to) {
        // A style may lay a widget of its own over the control as it takes the focus, one
        // that its parent is not told of (a QFocusFrame).
        Watch(&window_);
        for (const QWidget* control : {from, to}) {
            if (controls_.contains(control)) {
                Repaint(control);
            }
        }
    });
}

void FocusRings::Add(const QWidget& control) {
    controls_.insert(&control);
    // A scroll moves what the viewport shows, and a part of the ring with it.
    if (const auto* area = qobject_cast<const QAbstractScrollArea*>(&control)) {
        for (QScrollBar* bar : {area->horizontalScrollBar(), area->verticalScrollBar()}) {
            connect(bar, &QScrollBar::valueChanged, this, [area] {
                if (area->hasFocus()) {
                    area->viewport()->update();
                }
            });
        }
    }
}

// Every widget of the window, also those made later, such as a style's own overlays; one
// that is watched already is watched once all the same.
void FocusRings::Watch(QWidget* widget) {
    widget->installEventFilter(this);
    for (QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow()) {
            Watch(child);
        }
    }
}

QWidget* FocusRings::Focused() const {
    QWidget* focus = QApplication::focusWidget();
    return focus != nullptr && controls_.contains(focus) && focus->window() == &window_ ? focus
                                                                                        : nullptr;
}

bool FocusRings::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ChildAdded) {
        auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child());
        if (child != nullptr && !child->isWindow()) {
            Watch(child);
        }
        return false;
    }
    if (event->type() != QEvent::Paint || delivering_) {
        return false;
    }
    const QWidget* control = Focused();
    if (control == nullptr) {
        return false;
    }
    auto* widget = static_cast<QWidget*>(watched);
    const QRect ring = RingIn(control, widget);
    const QRect hole = ring.adjusted(RingWidth, RingWidth, -RingWidth, -RingWidth);
    if (!widget->rect().intersects(ring) || hole.contains(widget->rect())) {
        return false;
    }
    // The widget paints itself first, through every filter after this one (a scroll area paints
    // its viewport in one), and the ring goes over what it painted.
    {
        const QScopedValueRollback delivering(delivering_, true);
        QCoreApplication::sendEvent(widget, event);
    }
    PaintOn(widget, control);
    return true;
}

// In the widget's coordinates, through the window: the widget may lie under the control,
// beside it or over it.
QRect FocusRings::RingIn(const QWidget* control, const QWidget* widget) const {
    const QPoint corner = widget->mapFrom(&window_, control->mapTo(&window_, QPoint(0, 0)));
    return QRect(corner, control->size()).adjusted(-1, -1, 1, 1);
}

void FocusRings::Repaint(const QWidget* control) const {
    const QRect ring = RingIn(control, &window_);
    window_.update(QRegion(ring) -
                   QRegion(ring.adjusted(RingWidth, RingWidth, -RingWidth, -RingWidth)));
    // What a scroll area's viewport shows may have moved since the ring was last drawn on it.
    if (const auto* area = qobject_cast<const QAbstractScrollArea*>(control)) {
        area->viewport()->update();
    }
}

void FocusRings::PaintOn(QWidget* widget, const QWidget* control) const {
    QPainter painter(widget);
    const auto frame = [&painter](const QRect& rect, const QColor& colour) {
        painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), colour);
        painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), colour);
        painter.fillRect(QRect(rect.left(), rect.top(), 1, rect.height()), colour);
        painter.fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), colour);
    };
    const QRect outer = RingIn(control, widget);
    frame(outer, outer_);
    frame(outer.adjusted(1, 1, -1, -1), inner_);
}

} // namespace velkora
