#pragma once

#include <QWidget>

namespace velkora {

// Says the result of a pick to a screen reader, wherever the keyboard focus is: a screen
// reader presents a notification when it is shown, while it ignores text that changes in a
// control without focus. It takes no room and draws nothing.
class PickAnnouncer final : public QWidget {
    Q_OBJECT

public:
    explicit PickAnnouncer(QWidget* parent);

    // Announced once the events of the pick itself are handled: a screen reader speaks the
    // newly focused control first, and each utterance cuts off the one before, so the
    // announcement must come last and be whole by itself.
    void announce(const QString& text);

private:
    void showAnnouncement();

    QString pending_;
};

} // namespace velkora
