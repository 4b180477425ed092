#include "desktop/scale_settings.h"

#include "desktop/one_line.h"

#include <QByteArray>
#include <QtGlobal>

#include <cmath>
#include <string>

namespace velkora {

namespace {

struct ScaleSetting {
    const char* variable;
    const char* meaning;
    double lowest;
    double highest;
    bool whole;
};

// 0.1 to 10 times the usual size, and the resolutions that give it at 96 dpi.
constexpr ScaleSetting Settings[] = {
    {"QT_SCALE_FACTOR", "a scale factor from 0.1 to 10", 0.1, 10.0, false},
    {"QT_FONT_DPI", "a whole number of dots per inch from 10 to 960", 10.0, 960.0, true},
};

// Read as Qt reads them (qEnvironmentVariableIntValue takes any base, as toInt with 0 does).
bool Usable(const ScaleSetting& setting, const QByteArray& text) {
    bool ok = false;
    const double value = setting.whole ? double(text.toInt(&ok, 0)) : text.toDouble(&ok);
    return ok && std::isfinite(value) && value >= setting.lowest && value <= setting.highest;
}

} // namespace

void IgnoreUnusableScaleSettings() {
    for (const ScaleSetting& setting : Settings) {
        const QByteArray text = qgetenv(setting.variable);
        if (text.isEmpty() || Usable(setting, text)) {
            continue;
        }
        SayOneLine("ignoring " + std::string(setting.variable) + '=' + text.toStdString() +
                   ": not " + setting.meaning);
        qunsetenv(setting.variable);
    }
}

} // namespace velkora
