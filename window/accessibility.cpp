// The program's own accessible interfaces, given to Qt for their classes.
#include "window/accessibility.h"

#include <QLatin1StringView>
#include <QMetaObject>

#include <algorithm>
#include <utility>
#include <vector>

namespace velkora {

namespace {

using Registered = std::vector<std::pair<const QMetaObject*, AccessibleFactory>>;

Registered& Factories() {
    static Registered factories;
    return factories;
}

// Qt asks with the name of the object's class first, then with its base classes' names.
QAccessibleInterface* Make(const QString& className, QObject* object) {
    for (const auto& [type, make] : Factories()) {
        if (className == QLatin1StringView(type->className())) {
            return make(object);
        }
    }
    // Null lets Qt go on to its other factories and the base classes.
    return nullptr;
}

} // namespace

void MakeAccessibleAs(const QMetaObject& type, AccessibleFactory make) {
    static const bool installed = [] {
        QAccessible::installFactory(Make);
        return true;
    }();
    static_cast<void>(installed);
    Registered& factories = Factories();
    // A class entered twice keeps its first maker.
    if (std::none_of(factories.begin(), factories.end(),
                     [&type](const auto& entry) { return entry.first == &type; })) {
        factories.emplace_back(&type, make);
    }
}

} // namespace velkora
