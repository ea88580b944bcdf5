/*
 * Pins the values behind the type settings: how a stored Hebrew choice is parsed and written back,
 * which companion family it gives for a Latin face and role, how measure and size are brought into
 * range, and what the font catalogues return. String ids tie the parts together, since a choice
 * carries an id and the catalogues turn an id into a face with a family name. The expected values
 * are literals, so a change to a default, a bound or a catalogue entry has to be made here as
 * well.
 */
#include "core/settings/Typeset.hpp"

#include <limits>

#include <gtest/gtest.h>

#include "core/settings/AppFontCatalog.hpp"
#include "core/settings/FontSelection.hpp"

namespace morvane {
namespace {

TEST(HebrewChoice, ReadsItsStoredForm)
{
    EXPECT_EQ(HebrewChoice::fromStored("auto"), HebrewChoice::automatic());
    EXPECT_EQ(HebrewChoice::fromStored(""), HebrewChoice::automatic());
    EXPECT_EQ(HebrewChoice::fromStored("none"), HebrewChoice::none());
    EXPECT_EQ(HebrewChoice::fromStored("rubik"), HebrewChoice::family("rubik"));
    // Other letter case is an id, not the keyword; it later resolves to the default face.
    EXPECT_EQ(HebrewChoice::fromStored("Auto"), HebrewChoice::family("Auto"));
    // Both "auto" and the empty text parse to the automatic choice, so the round trip starts from
    // the choice and not from the text.
    for (const auto &choice :
         {HebrewChoice::automatic(), HebrewChoice::none(), HebrewChoice::family("alef")}) {
        EXPECT_EQ(HebrewChoice::fromStored(choice.stored()), choice);
    }
}

TEST(HebrewPairing, PairsSerifWithFrankRuhlAndEverythingElseWithHeeboButNeverCode)
{
    // The role outweighs the face: lora gets a companion as heading or body but none as mono,
    // while jetbrains-mono used for body still gets heebo. An unknown id is paired like a face
    // without serifs.
    const struct {
        const char *latin;
        TypeRole role;
        std::optional<std::string> companion;
    } cases[] = {
        {"lora", TypeRole::heading, "frank-ruhl-libre"},
        {"lora", TypeRole::body, "frank-ruhl-libre"},
        {"jetbrains-mono", TypeRole::body, "heebo"},
        {"inter", TypeRole::heading, "heebo"},
        {"lora", TypeRole::mono, std::nullopt},
        {"inter", TypeRole::mono, std::nullopt},
        {"no-such-face", TypeRole::body, "heebo"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(HebrewPairing::automaticCompanion(c.latin, c.role), c.companion) << c.latin;
    }
}

TEST(HebrewPairing, ResolvesEachChoiceToAFamily)
{
    using HebrewPairing::resolvedFamily;
    // The pairing works with ids, but the resolved result is the display name: "frank-ruhl-libre"
    // comes out as "Frank Ruhl Libre".
    EXPECT_EQ(resolvedFamily(HebrewChoice::automatic(), "lora", TypeRole::body),
              "Frank Ruhl Libre");
    EXPECT_EQ(resolvedFamily(HebrewChoice::automatic(), "inter", TypeRole::mono), std::nullopt);
    // A family chosen by id also applies to code; only the automatic choice leaves the mono role
    // without a companion.
    EXPECT_EQ(resolvedFamily(HebrewChoice::family("rubik"), "inter", TypeRole::mono), "Rubik");
    // "Auto" is an unknown id here, so the result is the Hebrew default face and not the Heebo
    // that the automatic choice would give for inter.
    EXPECT_EQ(resolvedFamily(HebrewChoice::family("Auto"), "inter", TypeRole::body), "Google Sans");
    EXPECT_EQ(resolvedFamily(HebrewChoice::none(), "lora", TypeRole::heading), std::nullopt);
}

TEST(Typeset, ClampsMeasureAndSize)
{
    EXPECT_EQ(TypeMeasure::clamped(111).characters, 110);
    EXPECT_EQ(TypeMeasure::clamped(44).characters, 45);
    EXPECT_EQ(TypeMeasure::clamped(72).characters, 72);
    // Sizes are held between 12 and 22, and fractions inside that range are kept, so 16.5 passes
    // unchanged.
    EXPECT_EQ(Typeset::clampedSize(22.5), 22);
    EXPECT_EQ(Typeset::clampedSize(11.9), 12);
    EXPECT_EQ(Typeset::clampedSize(16.5), 16.5);
    // Zero, negative and non-finite sizes give the standard 15 and not the nearest bound: 0 does
    // not become 12, and infinity does not become 22.
    EXPECT_EQ(Typeset::clampedSize(0), 15);
    EXPECT_EQ(Typeset::clampedSize(-4), 15);
    EXPECT_EQ(Typeset::clampedSize(std::numeric_limits<double>::infinity()), 15);
    EXPECT_EQ(Typeset::clampedSize(std::numeric_limits<double>::quiet_NaN()), 15);
}

TEST(Typeset, ComparesEveryField)
{
    const Typeset standard;
    EXPECT_EQ(standard.measure.characters, 72);
    EXPECT_EQ(standard.size, 15);
    EXPECT_EQ(standard.headingFontID, "space-grotesk");
    EXPECT_EQ(standard.bodyFontID, "inter");
    EXPECT_EQ(standard.monoFontID, "jetbrains-mono");
    Typeset other = standard;
    other.monoHebrew = HebrewChoice::none();
    EXPECT_NE(other, standard);
    // Start again from the standard, so that the flow is the only field that differs.
    other = standard;
    other.flow = TypeFlow::roomy;
    EXPECT_NE(other, standard);
}

TEST(FontCatalog, LooksUpFacesByExactIdWithTheDefaultAsFallback)
{
    // The total must equal the category counts checked in the next test: 17 sans, 7 serif and 2
    // mono make 26.
    EXPECT_EQ(AppFontCatalog::fonts().size(), 26u);
    EXPECT_EQ(HebrewFontCatalog::fonts().size(), 13u);
    const AppFont lora{"lora", "Lora", AppFont::Category::serif};
    EXPECT_EQ(AppFontCatalog::font("lora"), lora);
    EXPECT_EQ(AppFontCatalog::font("Lora").family, "Space Grotesk");
    EXPECT_EQ(AppFontCatalog::font("").family, "Space Grotesk");
    EXPECT_EQ(AppFontCatalog::defaultFont().id, "space-grotesk");
    const AppFont bellefair{"bellefair", "Bellefair", AppFont::Category::serif};
    EXPECT_EQ(HebrewFontCatalog::font("bellefair"), bellefair);
    // The two catalogues do not share ids: lora exists only among the Latin faces, so the Hebrew
    // lookup falls back to its own default.
    EXPECT_EQ(HebrewFontCatalog::font("lora").family, "Google Sans");
}

TEST(FontCatalog, ListsFacesByCategoryInCatalogueOrder)
{
    const auto mono = AppFontCatalog::fonts(AppFont::Category::mono);
    ASSERT_EQ(mono.size(), 2u);
    EXPECT_EQ(mono[0].family, "Geist Mono");
    EXPECT_EQ(mono[1].family, "JetBrains Mono");
    EXPECT_EQ(AppFontCatalog::fonts(AppFont::Category::sans).size(), 17u);
    EXPECT_EQ(AppFontCatalog::fonts(AppFont::Category::serif).size(), 7u);
    EXPECT_EQ(AppFontCatalog::fonts(AppFont::Category::serif).back().id, "instrument-serif");
    EXPECT_EQ(FontSelection::standard(), (FontSelection{"Space Grotesk", "Google Sans"}));
    EXPECT_NE(FontSelection::standard(), (FontSelection{"Space Grotesk", std::nullopt}));
}

} // namespace
} // namespace morvane
