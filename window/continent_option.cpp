// The continent's option button, which says each pick once.
#include "window/continent_option.h"

#include <QScopedValueRollback>

#include <algorithm>
#include <utility>

namespace velkora {

ContinentOption::ContinentOption(const QString& caption, QWidget* parent)
    : QRadioButton(caption, parent) {
    // A click on an unchecked option emits toggled and then clicked; a click on the checked
    // one only clicked; a Toggle or setChecked from code only toggled. Inside a click the
    // toggle is left to the click, so that every action says Picked() exactly once.
    connect(this, &QAbstractButton::toggled, this, [this](bool checked) {
        if (!checked) {
            return;
        }
        BecomeTabStop();
        if (!inClick_) {
            Pick();
        }
    });
    connect(this, &QAbstractButton::clicked, this, &ContinentOption::Pick);
}

QList<ContinentOption*> ContinentOption::Group() const {
    return parentWidget()->findChildren<ContinentOption*>(Qt::FindDirectChildrenOnly);
}

void ContinentOption::Pick() {
    const auto options = Group();
    if (std::any_of(options.begin(), options.end(),
                    [](const ContinentOption* option) { return option->handlingKey_; })) {
        pickWaiting_ = true;
        return;
    }
    Q_EMIT Picked();
}

// An arrow key checks the next option before it moves the focus there. What the pick changes
// waits for the focus, so that a screen reader hears where the pupil went before it has to
// work through the new report and the list.
void ContinentOption::keyPressEvent(QKeyEvent* event) {
    {
        const QScopedValueRollback handlingKey(handlingKey_, true);
        QRadioButton::keyPressEvent(event);
    }
    for (ContinentOption* option : Group()) {
        if (std::exchange(option->pickWaiting_, false)) {
            Q_EMIT option->Picked();
        }
    }
}

// Tab enters a radio group at one option. Qt moves that stop only when an option gets focus,
// so an option checked from code (after a snake pick) would leave it on an unchecked one.
void ContinentOption::BecomeTabStop() {
    for (ContinentOption* option : Group()) {
        const Qt::FocusPolicy policy = option->focusPolicy();
        option->setFocusPolicy(option == this ? Qt::FocusPolicy(policy | Qt::TabFocus)
                                              : Qt::FocusPolicy(policy & ~Qt::TabFocus));
    }
}

// The whole coloured button answers the mouse, not only its circle and text.
bool ContinentOption::hitButton(const QPoint& pos) const {
    return rect().contains(pos);
}

// Called only on the way to clicked(), never by setChecked() or toggle().
void ContinentOption::nextCheckState() {
    const QScopedValueRollback inClick(inClick_, true);
    QRadioButton::nextCheckState();
}

} // namespace velkora
