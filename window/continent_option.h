#pragma once

#include <QRadioButton>

namespace velkora {

// An option button that says once, by picked(), each time it is made the selected option:
// by a click or a key (also on the option that is already selected), by an assistive
// technology's Toggle, or by code.
class ContinentOption final : public QRadioButton {
    Q_OBJECT

public:
    ContinentOption(const QString& caption, QWidget* parent);

Q_SIGNALS:
    void picked();

protected:
    bool hitButton(const QPoint& pos) const override;
    void nextCheckState() override;

private:
    void becomeTabStop();

    bool inClick_ = false;
};

} // namespace velkora
