// Scale settings (Qt's variables, Xft.dpi) a screen cannot use, ignored with one line.
#include "desktop/linux/startup/scale_settings.h"

#include "desktop/lines/output.h"

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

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

// QT_SCREEN_SCALE_FACTORS: a factor per screen, by order or by name ("2;1" or "HDMI-1=2"),
// each read as QT_SCALE_FACTOR is. Gives the smallest and the largest, if all are usable.
std::optional<std::pair<double, double>> ScreenFactors(const QByteArray& text) {
    const ScaleSetting& factor = Settings[0];
    std::optional<std::pair<double, double>> range;
    for (const QByteArray& entry : text.split(';')) {
        if (entry.isEmpty()) {
            continue; // as Qt skips it
        }
        const QByteArray value = entry.mid(entry.lastIndexOf('=') + 1);
        if (!Usable(factor, value)) {
            return std::nullopt;
        }
        const double number = value.toDouble();
        range = range ? std::pair(std::min(range->first, number), std::max(range->second, number))
                      : std::pair(number, number);
    }
    return range;
}

} // namespace

void IgnoreUnusableFontDpiResource(const std::function<std::optional<std::string>()>& read) {
    if (qEnvironmentVariableIsSet("QT_FONT_DPI")) {
        return;
    }
    const std::optional<std::string> resource = read();
    if (!resource) {
        return;
    }
    // As Qt reads it: a whole number, or else a number rounded (GNOME once wrote fractions).
    const QByteArray text = QByteArray::fromStdString(*resource);
    bool ok = false;
    double dpi = text.toInt(&ok);
    if (!ok) {
        dpi = std::round(text.toDouble(&ok));
    }
    const ScaleSetting& setting = Settings[1];
    if (!ok || (std::isfinite(dpi) && dpi >= setting.lowest && dpi <= setting.highest)) {
        return; // Qt takes it, or has no use for it either
    }
    SayOneLine("ignoring Xft.dpi: " + *resource + " in the X resources: not " + setting.meaning);
    qputenv("QT_FONT_DPI", QByteArrayLiteral("96"));
}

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
    const QByteArray screens = qgetenv("QT_SCREEN_SCALE_FACTORS");
    std::pair<double, double> screenRange{1.0, 1.0};
    if (!screens.isEmpty()) {
        if (const auto range = ScreenFactors(screens)) {
            screenRange = *range;
        } else {
            SayOneLine("ignoring QT_SCREEN_SCALE_FACTORS=" + screens.toStdString() +
                       ": not scale factors from 0.1 to 10, one for each screen");
            qunsetenv("QT_SCREEN_SCALE_FACTORS");
        }
    }
    // Qt multiplies them: each in its range, together they may still scale the window past
    // what any screen holds, or to a few pixels.
    const QByteArray factorText = qgetenv("QT_SCALE_FACTOR");
    const QByteArray dpiText = qgetenv("QT_FONT_DPI");
    const double factor = factorText.isEmpty() ? 1.0 : factorText.toDouble();
    const double fonts = dpiText.isEmpty() ? 1.0 : dpiText.toInt(nullptr, 0) / 96.0;
    const double smallest = factor * fonts * screenRange.first;
    const double largest = factor * fonts * screenRange.second;
    if (smallest >= Settings[0].lowest && largest <= Settings[0].highest) {
        return;
    }
    std::string set;
    for (const char* variable : {"QT_SCALE_FACTOR", "QT_FONT_DPI", "QT_SCREEN_SCALE_FACTORS"}) {
        if (const QByteArray text = qgetenv(variable); !text.isEmpty()) {
            set += (set.empty() ? "" : " and ") + std::string(variable) + '=' + text.toStdString();
            qunsetenv(variable);
        }
    }
    SayOneLine("ignoring " + set + ": together they scale the window by " +
               QByteArray::number(largest > Settings[0].highest ? largest : smallest, 'g', 3)
                   .toStdString() +
               ", not by 0.1 to 10");
}

} // namespace velkora
