#pragma once

// Conversions at the boundary between the core's UTF-8 text and Qt's strings.

#include <string>
#include <string_view>

#include <QString>

namespace morvane {

inline QString toQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string fromQString(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

} // namespace morvane
