#include "ui/shared/SymbolDiskCache.hpp"

#include <sys/stat.h>

#include <cstring>
#include <mutex>
#include <string_view>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QStandardPaths>

#include "core/files/AtomicFile.hpp"

namespace morvane {

namespace {

// A kept image is its pixels as drawn (32-bit premultiplied ARGB, this machine's byte
// order) behind a small header: reading it back needs no image format, nor the plugins
// Qt's image reader loads to look for one.
constexpr char magic[8] = {'M', 'V', 'S', 'Y', 'M', 'B', '0', '1'};
constexpr int maximumSide = 512;
constexpr qint64 maximumFileSize = 16 + qint64(maximumSide) * maximumSide * 4;

struct Header {
    char magic[8];
    qint32 width;
    qint32 height;
};
static_assert(sizeof(Header) == 16);

// File names only, so Qt's own digest: the clips' content hash would start OpenSSL's digest
// machinery on its first use, milliseconds the first frame would wait for.
QString hashOf(const QString &text)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// The time and size of a file, or a dash when it is not there.
QString fileStamp(const QString &path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) {
        return QStringLiteral("-");
    }
    return QString::number(status.st_mtim.tv_sec) + QLatin1Char('.') +
           QString::number(status.st_mtim.tv_nsec) + QLatin1Char(':') +
           QString::number(status.st_size);
}

} // namespace

SymbolDiskCache::SymbolDiskCache(QString root, const QString &stamp)
    : m_root(std::move(root)), m_folder(m_root + QLatin1Char('/') + hashOf(stamp))
{
}

SymbolDiskCache &SymbolDiskCache::standard()
{
    static SymbolDiskCache cache(
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
            QStringLiteral("/Morvane/symbols"),
        stampOf(QCoreApplication::applicationFilePath(), QIcon::themeSearchPaths(),
                {QIcon::themeName(), QIcon::fallbackThemeName(), QStringLiteral("hicolor")}));
    return cache;
}

QString SymbolDiskCache::stampOf(const QString &program, const QStringList &searchPaths,
                                 const QStringList &themes)
{
    QString stamp = program + QLatin1Char('|') + fileStamp(program);
    for (const QString &theme : themes) {
        stamp += QLatin1Char('|') + theme;
        for (const QString &path : searchPaths) {
            const QString folder = path + QLatin1Char('/') + theme;
            stamp += QLatin1Char('|') + fileStamp(folder + QStringLiteral("/index.theme")) +
                     QLatin1Char('/') + fileStamp(folder + QStringLiteral("/icon-theme.cache"));
        }
    }
    return stamp;
}

QString SymbolDiskCache::fileOf(const QString &key) const
{
    return m_folder + QLatin1Char('/') + hashOf(key);
}

QImage SymbolDiskCache::find(const QString &key) const
{
    QFile file(fileOf(key));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    // Read as long as the file says, not the longest it may be: a buffer of the largest
    // image for every small symbol costs more than the read.
    if (file.size() > maximumFileSize) {
        return {};
    }
    const QByteArray bytes = file.read(file.size());
    Header header{};
    if (bytes.size() < qsizetype(sizeof header)) {
        return {};
    }
    std::memcpy(&header, bytes.constData(), sizeof header);
    if (std::memcmp(header.magic, magic, sizeof header.magic) != 0 || header.width <= 0 ||
        header.height <= 0 || header.width > maximumSide || header.height > maximumSide ||
        bytes.size() != qsizetype(sizeof header) + qsizetype(header.width) * header.height * 4) {
        return {};
    }
    QImage image(header.width, header.height, QImage::Format_ARGB32_Premultiplied);
    const char *pixels = bytes.constData() + sizeof header;
    const auto row = static_cast<std::size_t>(header.width) * 4;
    for (int y = 0; y < header.height; ++y) {
        std::memcpy(image.scanLine(y), pixels + row * static_cast<std::size_t>(y), row);
    }
    return image;
}

void SymbolDiskCache::keep(const QString &key, const QImage &image)
{
    if (image.isNull()) {
        return;
    }
    // The first image a stamp keeps makes its folder and clears out the other stamps'.
    static std::mutex folders;
    {
        const std::lock_guard lock(folders);
        if (!QFileInfo::exists(m_folder)) {
            QDir root(m_root);
            const QString own = QFileInfo(m_folder).fileName();
            for (const QString &other : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
                if (other != own) {
                    QDir(root.filePath(other)).removeRecursively();
                }
            }
            if (!QDir().mkpath(m_folder)) {
                return;
            }
        }
    }
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (pixels.width() > maximumSide || pixels.height() > maximumSide) {
        return;
    }
    Header header{};
    std::memcpy(header.magic, magic, sizeof header.magic);
    header.width = pixels.width();
    header.height = pixels.height();
    QByteArray bytes(reinterpret_cast<const char *>(&header), sizeof header);
    const auto row = static_cast<qsizetype>(pixels.width()) * 4;
    for (int y = 0; y < pixels.height(); ++y) {
        bytes.append(reinterpret_cast<const char *>(pixels.constScanLine(y)), row);
    }
    AtomicFile::write(QFile::encodeName(fileOf(key)).toStdString(),
                      std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

} // namespace morvane
