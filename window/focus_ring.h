// The keyboard focus drawn as a ring along a control's edges.
#pragma once

#include <QColor>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPalette>

class QWidget;

namespace velkora {

// Draws, on the control of a window that has the keyboard focus, a ring two pixels wide along
// its edges: inside them, or where `outset` is one, its outer pixel just outside. The ring goes
// over everything that is painted there: the control, its children (a scroll area's viewport
// and scroll bars), the controls beside it and whatever a style lays over them. Its colours
// stand out by 3:1 or more from the window's colours around the control and from the control's
// own colours inside, in its palette of the moment; where one colour cannot do both, the outer
// pixel stands out from the window and the inner one from the inside.
class FocusRings final : public QObject {
public:
    explicit FocusRings(QWidget& window);

    void add(QWidget& control, int outset, QList<QColor> around, QList<QPalette::ColorRole> inside);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Ring {
        int outset = 0;
        QList<QColor> around;
        QList<QPalette::ColorRole> inside;
    };

    void watch(QWidget* widget);
    QWidget* focused() const;
    QRect ringIn(const QWidget* control, const QWidget* widget) const;
    void paintOn(QWidget* widget, const QWidget* control) const;
    void repaint(const QWidget* control) const;

    QWidget& window_;
    QHash<const QWidget*, Ring> rings_;
    bool delivering_ = false;
};

} // namespace velkora
