#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace velkora {

// One message Qt printed while the platform started.
struct StartupMessage {
    QString category;
    QString text;
};

// The one line to print when Qt cannot start: what failed, for each platform Qt tried, from
// the messages it printed on the way and its final fatal message. `environment` reads a
// variable (empty when unset).
QString DescribeStartupFailure(const QList<StartupMessage>& messages, const QString& fatal,
                               const std::function<QString(const char*)>& environment);

} // namespace velkora
