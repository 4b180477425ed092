// Says a pick's result to a screen reader, wherever the keyboard focus is.
#pragma once

#include <QWidget>

class QLabel;

namespace velkora {

// Says the result of a pick to a screen reader, wherever the keyboard focus is, while it
// ignores text that changes in a control without focus. From Qt 6.8 on as an announcement
// event; before, as a notification that is shown, which a screen reader presents: Orca 43
// speaks its name or its labels, but shows on the braille display and keeps in its
// notification history only its labels, so the text is a label of it. It takes no room and
// draws nothing.
class PickAnnouncer final : public QWidget {
    Q_OBJECT

public:
    explicit PickAnnouncer(QWidget* parent);

    // Announced once the events of the pick itself are handled, and from Qt 6.8 on a moment
    // later: a screen reader speaks the newly focused control first, and each utterance cuts
    // off the one before, so the announcement must come last and be whole by itself.
    void Announce(const QString& text);

    // What was said last, and whether something is still to be said.
    const QString& Announced() const { return announced_; }
    bool HasPending() const { return !pending_.isEmpty(); }

private:
    void SayPending();

    QString pending_;
    QString announced_;
    QLabel* text_ = nullptr; // before Qt 6.8
};

} // namespace velkora
