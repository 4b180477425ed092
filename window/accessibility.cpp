#include "window/accessibility.h"

#include "window/main_form.h"
#include "window/pick_announcer.h"
#include "window/snake_list.h"
#include "window/snake_list_accessible.h"

#include <QAccessibleWidget>

namespace velkora {

namespace {

// A plain top-level QWidget is a "filler" to AT-SPI, so a screen reader finds no title bar.
QAccessibleInterface* RoleFor(const QString& className, QObject* object) {
    if (className == QLatin1StringView(MainForm::staticMetaObject.className())) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    }
    if (className == QLatin1StringView(PickAnnouncer::staticMetaObject.className())) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Notification);
    }
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    if (className == QLatin1StringView(SnakeList::staticMetaObject.className())) {
        return new SnakeListAccessible(static_cast<SnakeList*>(object));
    }
#endif
    return nullptr;
}

} // namespace

void InstallAccessibleRoles() {
    static const bool installed = [] {
        QAccessible::installFactory(RoleFor);
        return true;
    }();
    static_cast<void>(installed);
}

} // namespace velkora
