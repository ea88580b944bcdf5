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
// Qt's image reader loads to look for one. The files are written without waiting for the
// disk, so the header carries a checksum of the pixels: a file a crash left with the right
// size but not all of its pixels is no image.
constexpr char magic[8] = {'M', 'V', 'S', 'Y', 'M', 'B', '0', '2'};
constexpr int maximumSide = 512;

struct Header {
    char magic[8];
    qint32 width;
    qint32 height;
    quint64 checksum;
};
static_assert(sizeof(Header) == 24);
constexpr qint64 maximumFileSize = qint64(sizeof(Header)) + qint64(maximumSide) * maximumSide * 4;

// 64-bit FNV-1a.
quint64 checksumOf(const char *bytes, std::size_t size)
{
    quint64 hash = 14695981039346656037ULL;
    for (std::size_t i = 0; i < size; ++i) {
        hash = (hash ^ static_cast<unsigned char>(bytes[i])) * 1099511628211ULL;
    }
    return hash;
}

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
    const char *pixels = bytes.constData() + sizeof header;
    if (checksumOf(pixels, static_cast<std::size_t>(bytes.size()) - sizeof header) !=
        header.checksum) {
        return {};
    }
    QImage image(header.width, header.height, QImage::Format_ARGB32_Premultiplied);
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
    QByteArray bytes(qsizetype(sizeof header), Qt::Uninitialized);
    const auto row = static_cast<qsizetype>(pixels.width()) * 4;
    for (int y = 0; y < pixels.height(); ++y) {
        bytes.append(reinterpret_cast<const char *>(pixels.constScanLine(y)), row);
    }
    header.checksum = checksumOf(bytes.constData() + sizeof header,
                                 static_cast<std::size_t>(bytes.size()) - sizeof header);
    std::memcpy(bytes.data(), &header, sizeof header);
    // Kept while a frame is painted: a cache the next start can draw again need not wait
    // for the disk.
    AtomicFile::Options options;
    options.durable = false;
    AtomicFile::write(QFile::encodeName(fileOf(key)).toStdString(),
                      std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                      options);
}

} // namespace morvane
