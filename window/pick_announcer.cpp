#include "window/pick_announcer.h"

namespace velkora {

PickAnnouncer::PickAnnouncer(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("PickAnnouncer"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(0, 0, 0, 0);
    hide();
}

void PickAnnouncer::announce(const QString& text) {
    const bool queued = !pending_.isEmpty();
    pending_ = text;
    if (!queued) {
        QMetaObject::invokeMethod(this, &PickAnnouncer::showAnnouncement, Qt::QueuedConnection);
    }
}

void PickAnnouncer::showAnnouncement() {
    hide();
    setAccessibleName(pending_);
    pending_.clear();
    show();
}

} // namespace velkora
