#include "platform/settings/BundledFonts.hpp"

#include <QDir>
#include <QFontDatabase>
#include <QStandardPaths>

namespace morvane::BundledFonts {

QStringList folders()
{
    return QStandardPaths::locateAll(QStandardPaths::GenericDataLocation,
                                     QStringLiteral("morvane/fonts"),
                                     QStandardPaths::LocateDirectory);
}

QStringList registerAll(const QStringList &folders)
{
    QStringList families;
    const QStringList patterns{QStringLiteral("*.woff"), QStringLiteral("*.woff2"),
                               QStringLiteral("*.ttf"), QStringLiteral("*.otf")};
    for (const QString &folder : folders) {
        const QDir dir(folder);
        for (const QString &file : dir.entryList(patterns, QDir::Files, QDir::Name)) {
            const int id = QFontDatabase::addApplicationFont(dir.filePath(file));
            if (id < 0) {
                continue;
            }
            for (const QString &family : QFontDatabase::applicationFontFamilies(id)) {
                if (!families.contains(family)) {
                    families.append(family);
                }
            }
        }
    }
    return families;
}

} // namespace morvane::BundledFonts
