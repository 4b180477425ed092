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
    hide();
    setAccessibleName(text);
    show();
}

} // namespace velkora
