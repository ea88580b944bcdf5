/*
 * Finds font files by folder, groups them by the catalogue id in their names, and registers a
 * family's files with Qt when it is first prepared. Constructing `FaceFiles` only lists names; its
 * faces and families do not change afterwards and are read without the lock, which guards just the
 * set of prepared families. `registerAll` is a separate path that registers everything at once and
 * leaves that set untouched.
 */
#include "platform/settings/BundledFonts.hpp"

#include <algorithm>
#include <filesystem>

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QHash>
#include <QStandardPaths>

#include "core/settings/AppFontCatalog.hpp"
#include "platform/shared/QtText.hpp"

namespace morvane::BundledFonts {

namespace {

const QStringList &fontPatterns()
{
    // Each pattern must be a star followed by a plain suffix: `fontFiles` drops the first
    // character and compares the rest, so `*.ttf` is matched as `.ttf`.
    static const QStringList patterns{QStringLiteral("*.woff"), QStringLiteral("*.woff2"),
                                      QStringLiteral("*.ttf"), QStringLiteral("*.otf")};
    return patterns;
}

// The names of the font files directly in `folder`, sorted. Listed with the standard
// library and matched here rather than by Qt's folder iterator and wildcard filters, which
// cost more than the listing itself: this runs before the window is first shown.
QStringList fontFiles(const QString &folder)
{
    QStringList names;
    std::error_code error;
    for (std::filesystem::directory_iterator it(QFile::encodeName(folder).toStdString(), error),
         end;
         !error && it != end; it.increment(error)) {
        // An entry that cannot be examined is skipped without ending the listing, because
        // `increment` sets `error` anew before the loop tests it. A folder that cannot be opened
        // gives an empty list.
        if (!it->is_regular_file(error)) {
            continue;
        }
        const QString name = QFile::decodeName(it->path().filename().c_str());
        for (const QString &pattern : fontPatterns()) {
            if (name.endsWith(QStringView(pattern).mid(1), Qt::CaseInsensitive)) {
                names.append(name);
                break;
            }
        }
    }
    // The directory iterator promises no order, so sorting keeps the registration order the same
    // from run to run.
    std::sort(names.begin(), names.end());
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
    // A file's catalogue id is its name before the subset: "geist-mono-latin-400-normal.ttf"
    // is Geist Mono's, not Geist's.
    QHash<QString, QStringList> filesByID;
    for (const QString &folder : folders) {
        const QString prefix = folder + QLatin1Char('/');
        for (const QString &name : fontFiles(folder)) {
            qsizetype subset = name.indexOf(QLatin1String("-latin-"));
            if (subset < 0) {
                subset = name.indexOf(QLatin1String("-hebrew-"));
            }
            // In `geist-mono-latin-400-normal.ttf` the marker starts at 10, which leaves
            // `geist-mono`. A name without a marker (-1) or with nothing before it (0) has no id
            // and is passed over.
            if (subset > 0) {
                filesByID[name.left(subset)].append(prefix + name);
            }
        }
    }
    for (const auto catalogue : {AppFontCatalog::fonts(), HebrewFontCatalog::fonts()}) {
        for (const AppFont &font : catalogue) {
            const auto files = filesByID.constFind(toQString(font.id));
            const QString family = toQString(font.family);
            // The catalogues set the order of the families, not the folders. A family listed more
            // than once is taken from its first entry that has files.
            if (files != filesByID.cend() && !m_families.contains(family)) {
                m_families.append(family);
                m_faces.push_back(Face{family, *files});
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
    // `second` is true only for the first insertion. The files are added under the lock, so
    // another thread asking for the same family waits until they are in.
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
    // The folders are listed at the first call and not again, so fonts installed later show up
    // after a restart.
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
                // Several weights of one family usually report the same name; it is kept once, at
                // its first appearance.
                if (!families.contains(family)) {
                    families.append(family);
                }
            }
        }
    }
    return families;
}

} // namespace morvane::BundledFonts
