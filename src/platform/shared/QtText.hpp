#pragma once

// Conversions at the boundary between the core's UTF-8 text and Qt's strings.

#include <string>
#include <string_view>

#include <QString>
#include <QStringView>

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

// `text` as UTF-8 in `out`, in the storage `out` already has when it is large enough: a large
// text converted again and again (an editor's buffer, at every keystroke) then takes no
// fresh memory. The bytes are those of `QString::toUtf8`.
void assignUtf8(std::string &out, QStringView text);

} // namespace morvane
