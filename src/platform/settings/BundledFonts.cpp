#include "platform/settings/BundledFonts.hpp"

#include <algorithm>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFontDatabase>
#include <QStandardPaths>

#include "core/settings/AppFontCatalog.hpp"
#include "platform/shared/QtText.hpp"

namespace morvane::BundledFonts {

namespace {

const QStringList &fontPatterns()
{
    static const QStringList patterns{QStringLiteral("*.woff"), QStringLiteral("*.woff2"),
                                      QStringLiteral("*.ttf"), QStringLiteral("*.otf")};
    return patterns;
}

// The font files directly in `folder`, by name, as paths. Their names are matched here
// rather than by the folder's wildcard filters, which cost more than the listing itself,
// and this runs before the window is first shown.
QStringList fontFiles(const QString &folder)
{
    QStringList names;
    QDirIterator it(folder, QDir::Files);
    while (it.hasNext()) {
        it.next();
        const QString name = it.fileName();
        for (const QString &pattern : fontPatterns()) {
            if (name.endsWith(QStringView(pattern).mid(1), Qt::CaseInsensitive)) {
                names.append(name);
                break;
            }
        }
    }
    std::sort(names.begin(), names.end());
    const QDir dir(folder);
    for (QString &name : names) {
        name = dir.filePath(name);
    }
    return names;
}

} // namespace

QStringList folders()
{
    return QStandardPaths::locateAll(QStandardPaths::GenericDataLocation,
                                     QStringLiteral("morvane/fonts"),
                                     QStandardPaths::LocateDirectory);
}

FaceFiles::FaceFiles(const QStringList &folders)
{
    QStringList paths;
    QStringList names;
    for (const QString &folder : folders) {
        for (const QString &path : fontFiles(folder)) {
            paths.append(path);
            names.append(QFileInfo(path).fileName());
        }
    }
    for (const auto catalogue : {AppFontCatalog::fonts(), HebrewFontCatalog::fonts()}) {
        for (const AppFont &font : catalogue) {
            // The id, then the subset: "geist-latin-…" is Geist's, "geist-mono-latin-…" not.
            const QString id = toQString(font.id);
            const QString latin = id + QStringLiteral("-latin-");
            const QString hebrew = id + QStringLiteral("-hebrew-");
            Face face{toQString(font.family), {}};
            for (qsizetype i = 0; i < paths.size(); ++i) {
                if (names[i].startsWith(latin) || names[i].startsWith(hebrew))
                    face.files.append(paths[i]);
            }
            if (!face.files.isEmpty() && !m_families.contains(face.family)) {
                m_families.append(face.family);
                m_faces.push_back(std::move(face));
            }
        }
    }
}

bool FaceFiles::prepare(const QString &family)
{
    const auto face = std::find_if(m_faces.begin(), m_faces.end(),
                                   [&](const Face &each) { return each.family == family; });
    if (face == m_faces.end())
        return false;
    const std::lock_guard lock(m_mutex);
    if (m_prepared.insert(family).second) {
        for (const QString &file : face->files)
            QFontDatabase::addApplicationFont(file);
    }
    return true;
}

bool FaceFiles::isPrepared(const QString &family) const
{
    const std::lock_guard lock(m_mutex);
    return m_prepared.contains(family);
}

FaceFiles &installed()
{
    static FaceFiles faces(folders());
    return faces;
}

QStringList registerAll(const QStringList &folders)
{
    QStringList families;
    for (const QString &folder : folders) {
        const QDir dir(folder);
        for (const QString &file : dir.entryList(fontPatterns(), QDir::Files, QDir::Name)) {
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
