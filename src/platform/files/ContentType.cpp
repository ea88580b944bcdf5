#include "platform/files/ContentType.hpp"

#include <QMimeDatabase>
#include <QMimeType>

#include "platform/shared/QtText.hpp"

namespace morvane::ContentType {

std::optional<std::string> of(const std::filesystem::path &url)
{
    // By name only: the reader is about to read the bytes itself, and the content is
    // judged separately when the name says nothing.
    const QMimeDatabase database;
    const QMimeType type =
        database.mimeTypeForFile(toQString(url.native()), QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault()) {
        return std::nullopt;
    }
    return fromQString(type.name());
}

} // namespace morvane::ContentType
