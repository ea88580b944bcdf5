#pragma once

// Symbol and icon images kept on disk between runs, so that a start draws its first frame
// without reading the icon theme or loading any SVG. The images lie in a folder named after
// a stamp of everything they depend on besides their own key: the program's file and the
// icon themes in use with their index and cache files' times. A new stamp (another build,
// another theme, an updated theme) starts an empty folder and takes the others away.
// Every call may come from any thread.

#include <QImage>
#include <QString>
#include <QStringList>

namespace morvane {

class SymbolDiskCache {
public:
    // Images under `root`/<stamp>.
    SymbolDiskCache(QString root, const QString &stamp);

    // The one the program uses: under the user's cache folder, stamped with the running
    // program and its icon themes (read once, the first time it is asked for).
    static SymbolDiskCache &standard();

    // The stamp of `program` (its path, size and time) and of the themes' index and cache
    // files under each search path.
    static QString stampOf(const QString &program, const QStringList &searchPaths,
                           const QStringList &themes);

    // The image kept under `key` (32-bit premultiplied ARGB); a null image when there is
    // none or it cannot be read.
    QImage find(const QString &key) const;
    // Keeps `image` under `key` (written whole or not at all); failures are ignored, the
    // image is then made again next time.
    void keep(const QString &key, const QImage &image);

    QString folder() const { return m_folder; }

private:
    QString fileOf(const QString &key) const;

    QString m_root;
    QString m_folder;
};

} // namespace morvane
