// The keyboard focus drawn as a ring along a control's edges.
#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QSet>

class QWidget;

namespace velkora {

// Draws, on the one of its controls that has the keyboard focus, a ring two pixels wide across
// its edges: the outer pixel just outside them, the inner one just inside. The ring goes over
// everything that is painted there: the control, its children (a scroll area's viewport and
// scroll bars), the controls beside it and whatever a style lays over them. Its outer pixel
// stands out by 3:1 or more from the window's colours around the controls, and its inner one,
// in the other of black and white, from whatever the outer one does not.
class FocusRings final : public QObject {
public:
    // `around`: the colours that may lie around a control.
    FocusRings(QWidget& window, const QList<QColor>& around);

    void Add(const QWidget& control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Watch(QWidget* widget);
    QWidget* Focused() const;
    QRect RingIn(const QWidget* control, const QWidget* widget) const;
    void PaintOn(QWidget* widget, const QWidget* control) const;
    void Repaint(const QWidget* control) const;

    QWidget& window_;
    QColor outer_;
    QColor inner_;
    QSet<const QWidget*> controls_;
    bool delivering_ = false;
};

} // namespace velkora
