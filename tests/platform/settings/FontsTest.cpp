#include "platform/settings/MorvaneFont.hpp"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/settings/BundledFonts.hpp"
#include "platform/settings/FontResolver.hpp"
#include "platform/settings/TypographyFonts.hpp"

namespace morvane {
namespace {

// A machine with Inter, JetBrains Mono and Noto Sans Hebrew, and fixed generic families.
FontResolver fewFaces()
{
    return FontResolver({"Inter", "jetbrains mono", "Noto Sans Hebrew", "DejaVu Serif"},
                        {{AppFont::Category::sans, "Generic Sans"},
                         {AppFont::Category::serif, "Generic Serif"},
                         {AppFont::Category::mono, "Generic Mono"}});
}

TEST(MorvaneFont, MapsInterfaceWeightsToPlatformWeights)
{
    const struct {
        FontWeight weight;
        QFont::Weight platform;
    } cases[] = {
        {FontWeight::ultraLight, QFont::Thin}, {FontWeight::thin, QFont::ExtraLight},
        {FontWeight::light, QFont::Light},     {FontWeight::regular, QFont::Normal},
        {FontWeight::medium, QFont::Medium},   {FontWeight::semibold, QFont::DemiBold},
        {FontWeight::bold, QFont::Bold},       {FontWeight::heavy, QFont::ExtraBold},
        {FontWeight::black, QFont::Black},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(MorvaneFont::platformWeight(c.weight), c.platform);
    }
}

TEST(MorvaneFont, CascadesToTheHebrewFamilyAtTheSameWeight)
{
    const auto plain = MorvaneFont::descriptor(FontWeight::bold, {"Inter", std::nullopt});
    EXPECT_EQ(plain.family, "Inter");
    EXPECT_EQ(plain.weight, QFont::Bold);
    EXPECT_TRUE(plain.cascadeList.empty());
    const auto paired = MorvaneFont::descriptor(FontWeight::semibold, {"Lora", "Frank Ruhl Libre"});
    ASSERT_EQ(paired.cascadeList.size(), 1u);
    EXPECT_EQ(paired.cascadeList[0].family, "Frank Ruhl Libre");
    EXPECT_EQ(paired.cascadeList[0].weight, paired.weight);
    EXPECT_TRUE(paired.cascadeList[0].cascadeList.empty());
}

TEST(FontResolver, ReplacesAMissingFaceWithTheNearestOfItsCategory)
{
    const FontResolver resolver = fewFaces();
    const struct {
        const char *family;
        std::optional<QString> resolved;
    } cases[] = {
        {"Inter", "Inter"},
        {"JetBrains Mono", "JetBrains Mono"}, // installed under another letter case
        {"Space Grotesk", "Inter"},           // first installed sans of the catalogue
        {"Geist Mono", "JetBrains Mono"},
        {"Lora", "Generic Serif"},           // no serif of the catalogue installed
        {"Google Sans", "Noto Sans Hebrew"}, // first installed Hebrew sans
        {"Frank Ruhl Libre", std::nullopt},  // left to the per-script fallback
        {"DejaVu Serif", "DejaVu Serif"},    // installed, though in no catalogue
        {"Comic Something", std::nullopt},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(resolver.resolve(c.family), c.resolved) << c.family;
    }
}

TEST(MorvaneFont, MakesFontsOfResolvedFamiliesInLogicalPixels)
{
    const FontResolver resolver = fewFaces();
    const auto descriptor =
        MorvaneFont::descriptor(FontWeight::medium, {"Space Grotesk", "Google Sans"});
    const auto font = MorvaneFont::font(descriptor, 13, resolver);
    ASSERT_TRUE(font.has_value());
    EXPECT_EQ(font->families(), (QStringList{"Inter", "Noto Sans Hebrew"}));
    EXPECT_EQ(font->weight(), QFont::Medium);
    EXPECT_DOUBLE_EQ(font->pointSizeF(), MorvaneFont::qtPointSize(13));
    // At the offscreen screen's 96 logical dots per inch a point of the views is 0.75 pt.
    EXPECT_DOUBLE_EQ(MorvaneFont::qtPointSize(12), 9.0);
    EXPECT_FALSE(
        MorvaneFont::font(MorvaneFont::descriptor(FontWeight::regular, {"Nope", {}}), 13, resolver)
            .has_value());
}

TEST(TypographyFonts, InterfaceFontsIgnoreTheTextScale)
{
    const FontResolver resolver = fewFaces();
    Typography typography;
    typography.scale = TextScale{7};
    typography.typeset.size = 22;
    const QFont ui = TypographyFonts::ui(typography, 13, FontWeight::regular, resolver);
    EXPECT_DOUBLE_EQ(ui.pointSizeF(), MorvaneFont::qtPointSize(13));
    EXPECT_EQ(ui.families(),
              (QStringList{"Inter", "Noto Sans Hebrew"})); // Heebo → Noto Sans Hebrew
    const QFont body = TypographyFonts::body(typography, 1.0, FontWeight::regular, resolver);
    EXPECT_DOUBLE_EQ(body.pointSizeF(), MorvaneFont::qtPointSize(44));
    // Code never gets an automatic Hebrew face; a chosen one it does.
    EXPECT_EQ(TypographyFonts::uiMono(typography, 11, FontWeight::regular, resolver).families(),
              QStringList{"JetBrains Mono"});
    typography.typeset.monoHebrew = HebrewChoice::family("assistant"); // not installed: Noto
    EXPECT_EQ(TypographyFonts::uiMono(typography, 11, FontWeight::regular, resolver).families(),
              (QStringList{"JetBrains Mono", "Noto Sans Hebrew"}));
}

TEST(TypographyFonts, FallsBackToTheSystemFontWhenNoFaceCanBeMade)
{
    const FontResolver bare({}, {});
    const QFont font = TypographyFonts::ui(Typography::standard(), 13, FontWeight::bold, bare);
    const QFont system = MorvaneFont::systemFont(13, FontWeight::bold);
    EXPECT_EQ(font, system);
    EXPECT_EQ(font.weight(), QFont::Bold);
}

TEST(TypographyFonts, ReadingWidthIsTheMeasureInZeroDigits)
{
    Typography typography;
    typography.typeset.measure = TypeMeasure{45};
    typography.scale = TextScale{0};
    const QFont body = TypographyFonts::body(typography);
    const double zero = QFontMetricsF(body).horizontalAdvance(QLatin1Char('0'));
    ASSERT_GT(zero, 0);
    EXPECT_DOUBLE_EQ(TypographyFonts::readingWidth(typography), 45 * zero);
    // On this machine Inter itself is installed and used.
    EXPECT_EQ(body.families().front(), "Inter");
}

// Every face of both catalogues is a real font here (a Debian package or a file the set-up
// installs), except the ones listed, which the README names. A face counts only when the
// font database knows it by its catalogue name and a font asked for it is set in it: a file
// whose name table reports another family would fail here.
TEST(BundledFonts, EveryCatalogueFaceResolvesToItself)
{
    ASSERT_FALSE(BundledFonts::folders().isEmpty()) << "scripts/install-deps installs the fonts";
    BundledFonts::registerAll();
    const QStringList fallingBack{}; // keep in step with the README
    const FontResolver resolver(QFontDatabase::families(), {});
    QStringList real;
    QStringList missing;
    for (const auto catalogue : {AppFontCatalog::fonts(), HebrewFontCatalog::fonts()}) {
        for (const AppFont &face : catalogue) {
            const QString family = QString::fromStdString(face.family);
            QFont font(family);
            const bool resolves =
                resolver.resolve(family) == family &&
                QFontInfo(font).family().compare(family, Qt::CaseInsensitive) == 0;
            (resolves ? real : missing).append(family);
        }
    }
    EXPECT_EQ(real.size() + missing.size(), 39);
    EXPECT_EQ(missing, fallingBack) << "resolving to themselves: " << real.join(", ").toStdString();
}

// The bundled faces wait until a font asks for them: listing them registers nothing, and a
// face asked for is registered once and then set in its own family.
TEST(BundledFonts, AFaceIsRegisteredWhenAFontFirstAsksForIt)
{
    BundledFonts::FaceFiles faces(BundledFonts::folders());
    for (const char *family : {"Space Grotesk", "Geist", "Geist Mono", "Google Sans", "Bellefair"})
        EXPECT_TRUE(faces.families().contains(family)) << family;
    EXPECT_FALSE(faces.families().contains("Inter")) << "a system package carries it";
    EXPECT_FALSE(faces.isPrepared("Space Grotesk"));
    EXPECT_TRUE(faces.prepare("Space Grotesk"));
    EXPECT_TRUE(faces.isPrepared("Space Grotesk"));
    EXPECT_FALSE(faces.isPrepared("Geist")) << "Geist Mono's files are not Geist's";
    EXPECT_FALSE(faces.prepare("Inter"));
    EXPECT_TRUE(QFontDatabase::families().contains("Space Grotesk"));

    // The program's own list: a face no font has asked for yet is counted as installed, and
    // the first font made in it registers it.
    auto &installed = BundledFonts::installed();
    ASSERT_FALSE(installed.isPrepared("Bellefair"));
    EXPECT_EQ(FontResolver::system().resolve("Bellefair"), QString("Bellefair"));
    const auto font = MorvaneFont::font({"Bellefair", QFont::Normal, {}}, 14);
    ASSERT_TRUE(font);
    EXPECT_TRUE(installed.isPrepared("Bellefair"));
    EXPECT_EQ(QFontInfo(*font).family(), "Bellefair");
}

// A file belongs to the face whose catalogue id its name has before the subset, so a face
// whose id begins another's takes none of the other's files; other files are no faces.
TEST(BundledFonts, AFilesFaceIsTheIDBeforeItsSubset)
{
    // A face prepared here stays registered for the rest of the process, and the font
    // database would look for its file when a later test asks for the family: the copies
    // last as long as the process.
    static const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const auto installed = BundledFonts::folders();
    ASSERT_FALSE(installed.isEmpty());
    for (const QString name : {"geist-mono-latin-400-normal.ttf", "heebo-hebrew-400-normal.ttf"})
        ASSERT_TRUE(QFile::copy(installed.front() + "/" + name, folder.filePath(name)))
            << name.toStdString();
    for (const QString name : {"geist-LICENSE", "notes.txt", "unknown-latin-400-normal.ttf"}) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    BundledFonts::FaceFiles faces({folder.path()});
    EXPECT_EQ(faces.families(), (QStringList{"Geist Mono", "Heebo"}));
    EXPECT_FALSE(faces.prepare("Geist")) << "Geist Mono's file is not Geist's";
    EXPECT_TRUE(faces.prepare("Heebo"));
}

} // namespace
} // namespace morvane
