// The continent's option button, which says each pick once.
#pragma once

#include <QRadioButton>

namespace velkora {

// An option button that says once, by Picked(), each time it is made the selected option:
// by a click or a key (also on the option that is already selected), by an assistive
// technology's Toggle, or by code. An arrow key's pick is said once the key has moved the focus.
class ContinentOption final : public QRadioButton {
    Q_OBJECT

public:
    ContinentOption(const QString& caption, QWidget* parent);

Q_SIGNALS:
    void Picked();

protected:
    bool hitButton(const QPoint& pos) const override;
    void nextCheckState() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BecomeTabStop();
    void Pick();
    QList<ContinentOption*> Group() const;

    bool inClick_ = false;
    bool handlingKey_ = false; // an arrow key may pick another option of the group
    bool pickWaiting_ = false;
};

} // namespace velkora
