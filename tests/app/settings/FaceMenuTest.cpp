#include "app/settings/FaceMenu.hpp"

#include <gtest/gtest.h>

#include "app/settings/AppearanceSettings.hpp"
#include "core/settings/AppFontCatalog.hpp"

namespace morvane {
namespace {

using Kind = FaceMenuItem::Kind;

std::vector<const FaceMenuItem *> entries(const std::vector<FaceMenuItem> &items)
{
    std::vector<const FaceMenuItem *> result;
    for (const auto &item : items) {
        if (item.kind == Kind::entry) {
            result.push_back(&item);
        }
    }
    return result;
}

std::vector<const FaceMenuItem *> selected(const std::vector<FaceMenuItem> &items)
{
    std::vector<const FaceMenuItem *> result;
    for (const auto *item : entries(items)) {
        if (item->isSelected) {
            result.push_back(item);
        }
    }
    return result;
}

TEST(FaceMenu, LatinColumnGroupsEveryFaceByCategoryEachDrawnInItself)
{
    const Typeset typeset;
    const auto items = FaceMenu::latinColumn(typeset, TypeRole::body);
    std::vector<QString> headers;
    std::vector<std::string> ids;
    for (const auto &item : items) {
        if (item.kind == Kind::header) {
            headers.push_back(item.title);
            continue;
        }
        ASSERT_EQ(item.kind, Kind::entry);
        ASSERT_TRUE(item.face);
        EXPECT_EQ(item.face->latin, item.title.toStdString());
        EXPECT_FALSE(item.face->hebrew);
        EXPECT_EQ(item.points, 13);
        ids.push_back(item.choice.bodyFontID);
    }
    EXPECT_EQ(headers, (std::vector<QString>{"Sans", "Monospaced", "Serif"}));
    // Sans, mono, serif, each in catalogue order: all 26 faces once.
    std::vector<std::string> expected;
    for (const auto category :
         {AppFont::Category::sans, AppFont::Category::mono, AppFont::Category::serif}) {
        for (const auto &font : AppFontCatalog::fonts(category)) {
            expected.push_back(font.id);
        }
    }
    EXPECT_EQ(ids, expected);
    EXPECT_EQ(ids.size(), AppFontCatalog::fonts().size());
    // The header precedes its faces.
    EXPECT_EQ(items[0].title, "Sans");
    EXPECT_EQ(items[1].title, "Space Grotesk");

    const auto marked = selected(items);
    ASSERT_EQ(marked.size(), 1u);
    EXPECT_EQ(marked[0]->title, "Inter");
    // Choosing writes the role's face only, even the face already chosen.
    EXPECT_EQ(marked[0]->choice, typeset);
}

TEST(FaceMenu, AnUnknownLatinIdMarksTheDefaultFaceAndStaysUntilChosen)
{
    Typeset typeset;
    typeset.headingFontID = "comic-sans";
    const auto items = FaceMenu::latinColumn(typeset, TypeRole::heading);
    const auto marked = selected(items);
    ASSERT_EQ(marked.size(), 1u);
    EXPECT_EQ(marked[0]->title, "Space Grotesk");
    // Each entry's choice differs from the typeset only in that face, so the unknown id is
    // replaced only by a choice.
    for (const auto *entry : entries(items)) {
        EXPECT_EQ(entry->choice, AppearanceSettings::withFont(typeset, TypeRole::heading,
                                                              entry->choice.headingFontID));
        EXPECT_NE(entry->choice.headingFontID, "comic-sans");
    }
    EXPECT_EQ(FaceMenu::pairSelection(typeset, TypeRole::heading).latin, "Space Grotesk");
}

TEST(FaceMenu, HebrewColumnOffersAutoNoneAndEveryFace)
{
    Typeset typeset;
    typeset.bodyFontID = "lora";
    const auto items = FaceMenu::hebrewColumn(typeset, TypeRole::body);
    ASSERT_GE(items.size(), 3u + HebrewFontCatalog::fonts().size());
    EXPECT_EQ(items[0].title, "Auto — pair with Lora");
    EXPECT_FALSE(items[0].face);
    EXPECT_EQ(items[0].points, 12);
    EXPECT_TRUE(items[0].isSelected);
    EXPECT_EQ(items[0].choice.bodyHebrew, HebrewChoice::automatic());
    EXPECT_EQ(items[1].title, "None — system fallback");
    EXPECT_EQ(items[1].choice.bodyHebrew, HebrewChoice::none());
    EXPECT_EQ(items[2].kind, Kind::header);
    EXPECT_EQ(items[2].title, "Faces");
    for (std::size_t i = 0; i < HebrewFontCatalog::fonts().size(); ++i) {
        const auto &font = HebrewFontCatalog::fonts()[i];
        const auto &item = items[3 + i];
        EXPECT_EQ(item.title, QString::fromUtf8("אבג  ") + QString::fromStdString(font.family));
        ASSERT_TRUE(item.face);
        EXPECT_EQ(item.face->latin, font.family);
        EXPECT_EQ(item.face->hebrew, font.family);
        EXPECT_EQ(item.choice.bodyHebrew, HebrewChoice::family(font.id));
        EXPECT_FALSE(item.isSelected);
    }
    // No note outside code.
    EXPECT_EQ(items.size(), 3u + HebrewFontCatalog::fonts().size());
    // Serif with Auto pairs Frank Ruhl Libre.
    EXPECT_EQ(FaceMenu::pairSelection(typeset, TypeRole::body).hebrew, "Frank Ruhl Libre");
}

TEST(FaceMenu, HebrewSelectionFollowsTheChoiceAndAnUnknownFamilyMarksNothing)
{
    const struct {
        HebrewChoice choice;
        QString marked; // empty: none
        std::optional<std::string> pair;
    } cases[] = {
        {HebrewChoice::none(), "None — system fallback", std::nullopt},
        {HebrewChoice::family("rubik"), "אבג  Rubik", "Rubik"},
        // Shown as the catalogue's default family, yet no face is the choice.
        {HebrewChoice::family("klingon"), "", "Google Sans"},
    };
    for (const auto &c : cases) {
        const Typeset typeset = AppearanceSettings::withHebrew(Typeset{}, TypeRole::body, c.choice);
        const auto column = FaceMenu::hebrewColumn(typeset, TypeRole::body);
        const auto marked = selected(column);
        if (c.marked.isEmpty()) {
            EXPECT_TRUE(marked.empty());
        } else {
            ASSERT_EQ(marked.size(), 1u);
            EXPECT_EQ(marked[0]->title, c.marked);
        }
        EXPECT_EQ(FaceMenu::pairSelection(typeset, TypeRole::body).hebrew, c.pair);
    }
}

TEST(FaceMenu, MonoKeepsAutoWithoutCompanionAndExplainsWhy)
{
    const Typeset typeset;
    const auto items = FaceMenu::hebrewColumn(typeset, TypeRole::mono);
    EXPECT_EQ(items.front().title, "Auto — pair with JetBrains Mono");
    EXPECT_TRUE(items.front().isSelected);
    ASSERT_EQ(items.back().kind, Kind::note);
    EXPECT_TRUE(items.back().title.startsWith("Every Hebrew face here is proportional."));
    EXPECT_EQ(items.back().points, 10);
    // The sample's alef falls to the system's choice of face.
    EXPECT_EQ(FaceMenu::pairSelection(typeset, TypeRole::mono),
              (FontSelection{"JetBrains Mono", std::nullopt}));
}

} // namespace
} // namespace morvane
