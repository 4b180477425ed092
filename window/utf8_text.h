// The core's UTF-8 texts to Qt's QString and back.
#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace velkora {

// The core holds its texts as UTF-8; Qt holds UTF-16.
inline QString ToQt(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string ToStd(const QString& text) {
    return text.toStdString();
}

} // namespace velkora
