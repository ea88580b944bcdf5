/*
 * Finds an application's icon in two steps: `lookup` locates and reads the desktop entry for an
 * id, and `iconKey` picks the icon's name out of that text. The name is then tried as an absolute
 * file or as a theme icon, and a failure at any step gives an absent result.
 */
#include "platform/shared/ApplicationIcons.hpp"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace morvane::ApplicationIcons {

QString iconKey(const QString &desktopEntry)
{
    bool inMainGroup = false;
    for (const QStringView line : QStringView(desktopEntry).split(u'\n')) {
        const QStringView trimmed = line.trimmed();
        if (trimmed.startsWith(u'[')) {
            inMainGroup = trimmed == u"[Desktop Entry]";
            continue;
        }
        // The prefix also matches `Icon[de]=x`; the check for "=" after the four letters passes
        // over it, while `Icon = x` is accepted.
        if (!inMainGroup || !trimmed.startsWith(u"Icon")) {
            continue;
        }
        const QStringView rest = trimmed.mid(4).trimmed();
        if (rest.startsWith(u'=')) {
            return rest.mid(1).trimmed().toString();
        }
    }
    return {};
}

std::optional<QIcon> lookup(const QString &applicationId)
{
    // An id is one file name: never let it walk out of the applications folders.
    if (applicationId.isEmpty() || applicationId.contains(u'/') || applicationId.startsWith(u'.')) {
        return std::nullopt;
    }
    const QString path = QStandardPaths::locate(QStandardPaths::ApplicationsLocation,
                                                applicationId + QStringLiteral(".desktop"));
    if (path.isEmpty()) {
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    // At most 256 KiB is read, so an `Icon` key further into the file is not found.
    const QString icon = iconKey(QString::fromUtf8(file.read(256 * 1024)));
    if (icon.isEmpty()) {
        return std::nullopt;
    }
    if (QFileInfo(icon).isAbsolute()) {
        if (!QFileInfo(icon).isFile()) {
            return std::nullopt;
        }
        return QIcon(icon);
    }
    if (!QIcon::hasThemeIcon(icon)) {
        return std::nullopt;
    }
    return QIcon::fromTheme(icon);
}

} // namespace morvane::ApplicationIcons
