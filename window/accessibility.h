// The program's own accessible interfaces, given to Qt for their classes.
#pragma once

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

class QMetaObject;
class QObject;

namespace velkora {

using AccessibleFactory = QAccessibleInterface* (*)(QObject*);

// Gives every object of exactly `type` the interface `make` builds, in place of Qt's own.
// Before the first such object is asked for: Qt keeps the interface it made first. Calling
// it again for the same type changes nothing.
void MakeAccessibleAs(const QMetaObject& type, AccessibleFactory make);

// Qt's own interface of a widget, in a role of the program's choosing.
template <QAccessible::Role role> QAccessibleInterface* WidgetWithRole(QObject* object) {
    return new QAccessibleWidget(static_cast<QWidget*>(object), role);
}

} // namespace velkora
