// Symbol images kept on disk between runs: found again under their key, never under a new
// stamp, a broken file is no image, and tinted symbols go there only while asked to.

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "ui/shared/KitSupport.hpp"
#include "ui/shared/SymbolDiskCache.hpp"
#include "ui/support/UiApplication.hpp"

namespace morvane {
namespace {

QImage sample()
{
    QImage image(12, 12, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(2, 3, 6, 5, QColor(200, 80, 20));
    return image;
}

void touch(const QString &path, const QByteArray &content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

TEST(SymbolDiskCache, KeepsImagesForTheirStampAndClearsOutOthers)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    SymbolDiskCache first(root.path(), "build one");
    EXPECT_TRUE(first.find("tinted|gearshape|16|ff").isNull());
    first.keep("tinted|gearshape|16|ff", sample());

    // A later run with the same stamp reads the same pixels back.
    const SymbolDiskCache again(root.path(), "build one");
    const QImage found = again.find("tinted|gearshape|16|ff");
    ASSERT_FALSE(found.isNull());
    EXPECT_EQ(found.convertToFormat(QImage::Format_ARGB32), sample());
    EXPECT_TRUE(again.find("tinted|gearshape|32|ff").isNull());

    // Another stamp sees nothing of it, and its first image takes the old folder away.
    SymbolDiskCache second(root.path(), "build two");
    EXPECT_TRUE(second.find("tinted|gearshape|16|ff").isNull());
    second.keep("tinted|gearshape|16|ff", sample());
    EXPECT_EQ(QDir(root.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList{QDir(second.folder()).dirName()});
}

TEST(SymbolDiskCache, ABrokenFileIsNoImageAndIsWrittenAgain)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    SymbolDiskCache cache(root.path(), "stamp");
    cache.keep("application|16", sample());
    const QStringList files = QDir(cache.folder()).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    const QString path = cache.folder() + '/' + files.front();
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    const QByteArray whole = kept.readAll();
    kept.close();
    // Not one at all, one cut short, one with a byte too many, and one of the right size
    // whose pixels never reached the disk (written without waiting for it, a crash can
    // leave that).
    const qsizetype header = 24;
    for (const QByteArray &broken :
         {QByteArray("not a picture"), whole.left(whole.size() - 4), whole + QByteArray(1, '\0'),
          whole.left(header) + QByteArray(whole.size() - header, '\0')}) {
        touch(path, broken);
        EXPECT_TRUE(cache.find("application|16").isNull()) << broken.size();
    }
    cache.keep("application|16", sample());
    EXPECT_FALSE(cache.find("application|16").isNull());
}

TEST(SymbolDiskCache, StampFollowsTheProgramAndTheThemesFiles)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString program = root.filePath("morvane");
    touch(program, "one");
    ASSERT_TRUE(QDir(root.path()).mkpath("icons/Adwaita"));
    const QStringList paths{root.filePath("icons"), root.filePath("elsewhere")};
    const QStringList themes{"Adwaita", "hicolor"};
    const QString before = SymbolDiskCache::stampOf(program, paths, themes);
    EXPECT_EQ(SymbolDiskCache::stampOf(program, paths, themes), before);

    // A theme's index appearing (or its cache rebuilt), or the program rebuilt, is news.
    touch(root.filePath("icons/Adwaita/index.theme"), "[Icon Theme]\n");
    const QString withIndex = SymbolDiskCache::stampOf(program, paths, themes);
    EXPECT_NE(withIndex, before);
    touch(root.filePath("icons/Adwaita/icon-theme.cache"), "cache");
    EXPECT_NE(SymbolDiskCache::stampOf(program, paths, themes), withIndex);
    const QString withCache = SymbolDiskCache::stampOf(program, paths, themes);
    touch(program, "a longer build");
    EXPECT_NE(SymbolDiskCache::stampOf(program, paths, themes), withCache);
    EXPECT_NE(SymbolDiskCache::stampOf(program, paths, {"Yaru", "hicolor"}),
              SymbolDiskCache::stampOf(program, paths, themes));
}

// Only the first frame's symbols go to disk: the tints an animation makes afterwards, one a
// frame, stay in memory.
TEST(SymbolDiskCache, KeepsTintedSymbolsOnlyWhileAskedTo)
{
    test::uiApplication();
    const QDir folder(SymbolDiskCache::standard().folder());
    const auto kept = [&] { return folder.entryList(QDir::Files).size(); };
    QImage canvas(32, 32, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&canvas);
    const auto paint = [&](int green) {
        SymbolImage::paintTinted(painter, QRectF(0, 0, 16, 16), "bolt", QColor(10, green, 30));
    };

    const auto before = kept();
    paint(101);
    paint(102);
    EXPECT_EQ(kept(), before);

    SymbolImage::keepOnDisk(true);
    paint(103);
    SymbolImage::keepOnDisk(false);
    EXPECT_EQ(kept(), before + 1);
    paint(104);
    EXPECT_EQ(kept(), before + 1);
}

} // namespace
} // namespace morvane
