#pragma once

// Faces of the font catalogues that no system package carries are installed by the set-up
// into a `morvane/fonts` folder of the data folders (/usr/local/share by default), one file
// per face, subset, weight and style, named after the face's catalogue id
// (`space-grotesk-latin-400-normal.ttf`). A face's files are added to the application's
// font database when the face is first asked for, not all at start: the program's fonts
// ask for the faces the settings name as the window is built, and for the others when a
// view shows them.

#include <mutex>
#include <set>
#include <vector>

#include <QString>
#include <QStringList>

namespace morvane::BundledFonts {

// The `morvane/fonts` folders of the generic data locations that exist, most local first.
QStringList folders();

// The catalogue faces whose files lie in some folders, each registered when first asked for.
class FaceFiles {
public:
    explicit FaceFiles(const QStringList &folders);

    // The catalogue families that have files here, registered or not.
    const QStringList &families() const { return m_families; }
    // Registers the files of the catalogue face `family`, once; true when the face has
    // files here. Safe from any thread. Needs a QGuiApplication.
    bool prepare(const QString &family);
    bool isPrepared(const QString &family) const;

private:
    struct Face {
        QString family;
        QStringList files;
    };
    std::vector<Face> m_faces;
    QStringList m_families;
    mutable std::mutex m_mutex;
    std::set<QString> m_prepared;
};

// The faces of folders(), listed once.
FaceFiles &installed();

// Registers every font file of `folders` with the application's font database; returns the
// families the files report. Needs a QGuiApplication; call it before FontResolver::system().
QStringList registerAll(const QStringList &folders = BundledFonts::folders());

} // namespace morvane::BundledFonts
