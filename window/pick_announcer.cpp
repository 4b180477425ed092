// Says a pick's result to a screen reader, wherever the keyboard focus is.
#include "window/pick_announcer.h"

#include "window/accessibility.h"

#include <QAccessible>
#include <QLabel>
#include <QTimer>

#include <chrono>

#include <utility>

namespace velkora {

PickAnnouncer::PickAnnouncer(QWidget* parent)
    : QWidget(parent) {
    MakeAccessibleAs(staticMetaObject, WidgetWithRole<QAccessible::Notification>);
    setObjectName(QStringLiteral("PickAnnouncer"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(0, 0, 0, 0);
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    text_ = new QLabel(this);
    text_->setObjectName(QStringLiteral("PickAnnouncerText"));
#endif
    hide();
}

void PickAnnouncer::Announce(const QString& text) {
    const bool queued = !pending_.isEmpty();
    pending_ = text;
    if (queued) {
        return;
    }
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // Orca 51 takes an announcement before the pick's own events still in its queue (a
    // checked option's "selected"), which would then cut the report off: it is given the
    // time to work through them first.
    using namespace std::chrono_literals;
    QTimer::singleShot(250ms, this, &PickAnnouncer::SayPending);
#else
    QMetaObject::invokeMethod(this, &PickAnnouncer::SayPending, Qt::QueuedConnection);
#endif
}

void PickAnnouncer::SayPending() {
    announced_ = std::exchange(pending_, {});
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // One event, where the notification's hide, name and show were three for a screen reader
    // to work through before it speaks.
    QAccessibleAnnouncementEvent event(this, announced_);
    QAccessible::updateAccessibility(&event);
#else
    hide();
    text_->setText(announced_);
    show();
#endif
}

} // namespace velkora
