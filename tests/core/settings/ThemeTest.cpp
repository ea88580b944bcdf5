/*
 * Pins the colour themes: the palettes, the rule that picks one for an appearance, and the catalog
 * that lists themes and finds them by id. A MorvaneTheme holds an optional light and an optional
 * dark palette; palette() and isDark() decide from those, the mode and the system's polarity. The
 * palette tests go from the opacities shared by all twenty palettes, through identifying colours,
 * to relations between roles. The tables are written by hand, so a new palette is covered only
 * once it is entered in them.
 */
#include "core/settings/MorvaneTheme.hpp"

#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "core/settings/ThemeCatalog.hpp"
#include "core/settings/ThemePalettes.hpp"

namespace morvane {
namespace {

using Polarity = MorvanePalette::Polarity;

// The tests that use this look only at which palettes are present, so the strings are fixed.
// std::nullopt leaves the theme without that polarity.
MorvaneTheme themeWith(std::optional<MorvanePalette> light, std::optional<MorvanePalette> dark)
{
    return MorvaneTheme{"t", "T", "", std::move(light), std::move(dark)};
}

// Polarity is stated beside each palette because the derived opacities depend on it. Dracula and
// nord share a row but are not a pair: both are dark and have no light partner.
std::vector<std::pair<MorvanePalette, Polarity>> everyPalette()
{
    namespace P = ThemePalettes;
    return {
        {MorvanePalette::dark(), Polarity::dark}, {MorvanePalette::light(), Polarity::light},
        {P::tokyoNight(), Polarity::dark},        {P::tokyoNightDay(), Polarity::light},
        {P::githubDark(), Polarity::dark},        {P::githubLight(), Polarity::light},
        {P::catppuccinMocha(), Polarity::dark},   {P::catppuccinLatte(), Polarity::light},
        {P::dracula(), Polarity::dark},           {P::nord(), Polarity::dark},
        {P::gruvboxDark(), Polarity::dark},       {P::gruvboxLight(), Polarity::light},
        {P::solarizedDark(), Polarity::dark},     {P::solarizedLight(), Polarity::light},
        {P::oneDark(), Polarity::dark},           {P::oneLight(), Polarity::light},
        {P::rosePineMoon(), Polarity::dark},      {P::rosePineDawn(), Polarity::light},
        {P::everforestDark(), Polarity::dark},    {P::everforestLight(), Polarity::light},
    };
}

TEST(MorvanePalette, DerivesTheSoftRolesFromTheAccentByPolarity)
{
    for (const auto &[palette, polarity] : everyPalette()) {
        // Dark palettes take the stronger tints: nord's accent is expected at 0.16 for accentSoft
        // and 0.13 for selection, oneLight's at 0.12 and 0.10. The comparison is exact, so a
        // change to an opacity in the palettes needs the same number here.
        const double soft = polarity == Polarity::dark ? 0.16 : 0.12;
        const double selection = polarity == Polarity::dark ? 0.13 : 0.10;
        // The accent itself stays opaque; only the two roles derived from it are translucent.
        EXPECT_EQ(palette.accent.opacity, 1.0);
        EXPECT_EQ(palette.accentSoft, palette.accent.withOpacity(soft));
        EXPECT_EQ(palette.selection, palette.accent.withOpacity(selection));
        EXPECT_EQ(palette.accentSoft.opacity, soft);
        EXPECT_EQ(palette.canvas.opacity, 1.0);
    }
    EXPECT_EQ(MorvanePalette::dark().accent, SrgbColor::hex(0xE8875A));
    EXPECT_EQ(MorvanePalette::light().negative, SrgbColor::hex(0xB2412F));
    // The top byte is red, and channels are scaled by 255, not 256: 0xE8 is 232, so the component
    // is 232/255, about 0.91, and 0xFF would give exactly 1.
    EXPECT_EQ(SrgbColor::hex(0xE8875A).redComponent(), 232 / 255.0);
}

TEST(MorvanePalette, DiffersWhenAnyRoleDiffers)
{
    MorvanePalette changed = MorvanePalette::dark();
    EXPECT_EQ(changed, MorvanePalette::dark());
    // Setting one role on the copy leaves the others as they were, so the inequality below can
    // come only from comparing negative. The colour must differ from dark()'s own negative for the
    // test to mean anything.
    changed.negative = SrgbColor::hex(0xE0705E);
    EXPECT_NE(changed, MorvanePalette::dark());
}

TEST(MorvaneTheme, ChoosesThePaletteAndPolarityForEachAppearance)
{
    const MorvanePalette &d = ThemePalettes::nord();
    const MorvanePalette &l = ThemePalettes::oneLight();
    // isDark has its own column and is not read off the palette: the rows with neither palette
    // expect false even where the dark palette is shown.
    const struct {
        MorvaneTheme theme;
        AppearanceMode mode;
        bool systemIsDark;
        MorvanePalette palette;
        bool isDark;
    } cases[] = {
        // Only dark: shown and dark in every case.
        {themeWith(std::nullopt, d), AppearanceMode::light, false, d, true},
        {themeWith(std::nullopt, d), AppearanceMode::system, false, d, true},
        {themeWith(std::nullopt, d), AppearanceMode::dark, false, d, true},
        // Only light: shown and light in every case.
        {themeWith(l, std::nullopt), AppearanceMode::dark, true, l, false},
        {themeWith(l, std::nullopt), AppearanceMode::system, true, l, false},
        // Both: the system mode follows the system, the others ignore it.
        {themeWith(l, d), AppearanceMode::system, true, d, true},
        {themeWith(l, d), AppearanceMode::system, false, l, false},
        {themeWith(l, d), AppearanceMode::light, true, l, false},
        {themeWith(l, d), AppearanceMode::dark, false, d, true},
        // Neither: the app's own palette of the wanted polarity.
        {themeWith(std::nullopt, std::nullopt), AppearanceMode::dark, false, MorvanePalette::dark(),
         false},
        {themeWith(std::nullopt, std::nullopt), AppearanceMode::system, false,
         MorvanePalette::light(), false},
    };
    for (const auto &c : cases) {
        // The two calls take the mode and the system's polarity in opposite order.
        EXPECT_EQ(palette(c.mode, c.systemIsDark, c.theme), c.palette);
        EXPECT_EQ(c.theme.isDark(c.systemIsDark, c.mode), c.isDark);
    }
    EXPECT_TRUE(themeWith(std::nullopt, d).forcesPolarity());
    EXPECT_TRUE(themeWith(l, std::nullopt).forcesPolarity());
    // A theme with no palette counts as forcing too: the result is false only when both are
    // present.
    EXPECT_TRUE(themeWith(std::nullopt, std::nullopt).forcesPolarity());
    EXPECT_FALSE(themeWith(l, d).forcesPolarity());
}

TEST(ThemeCatalog, ListsElevenThemesWithTheAppsOwnFirst)
{
    const auto themes = ThemeCatalog::themes();
    // The order is part of the expectation, since the loop below compares position by position.
    const std::vector<std::string> ids{"morvane", "tokyo-night", "github",    "catppuccin",
                                       "dracula", "nord",        "gruvbox",   "solarized",
                                       "one",     "rose-pine",   "everforest"};
    // A fatal check, because a shorter list would make the loop read past its end.
    ASSERT_EQ(themes.size(), ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(themes[i].id, ids[i]);
        EXPECT_FALSE(themes[i].credit.empty());
        EXPECT_TRUE(themes[i].dark.has_value()) << ids[i]; // no theme is light only
        // With a dark palette in every theme, forcing a polarity comes down to having no light
        // one.
        EXPECT_EQ(themes[i].forcesPolarity(), ids[i] == "dracula" || ids[i] == "nord");
    }
    EXPECT_EQ(themes[0], ThemeCatalog::defaultTheme());
    EXPECT_EQ(themes[0].light, MorvanePalette::light());
    // Index 9 is rose-pine: the shown name keeps its accent while the id is plain ASCII.
    EXPECT_EQ(themes[9].name, "Rosé Pine");
}

TEST(ThemeCatalog, LooksUpThemesByExactId)
{
    const MorvaneTheme &dracula = ThemeCatalog::theme("dracula");
    EXPECT_EQ(dracula.id, "dracula");
    EXPECT_FALSE(dracula.light.has_value());
    EXPECT_EQ(dracula.dark, ThemePalettes::dracula());
    // Lookup neither folds case nor trims blanks or line ends. An id without an exact match gives
    // the morvane theme instead of failing.
    for (const char *id : {"", "Dracula", "dracula ", "nord\n"}) {
        EXPECT_EQ(ThemeCatalog::theme(id).id, "morvane") << id;
    }
}

TEST(ThemePalettes, CarryEachSchemesIdentifyingColours)
{
    namespace P = ThemePalettes;
    // Canvas or accent alone would not tell these rows apart: solarizedLight and everforestLight
    // share canvas 0xFDF6E3, and both solarized palettes share accent 0x268BD2.
    const struct {
        const MorvanePalette &palette;
        std::uint32_t canvas, surface, textPrimary, accent;
    } cases[] = {
        {P::tokyoNight(), 0x1A1B26, 0x1F2335, 0xC0CAF5, 0x7AA2F7},
        {P::tokyoNightDay(), 0xE1E2E7, 0xE9E9ED, 0x3760BF, 0x2E7DE9},
        {P::githubDark(), 0x0D1117, 0x161B22, 0xE6EDF3, 0x2F81F7},
        {P::githubLight(), 0xFFFFFF, 0xF6F8FA, 0x1F2328, 0x0969DA},
        {P::catppuccinMocha(), 0x1E1E2E, 0x181825, 0xCDD6F4, 0xCBA6F7},
        {P::catppuccinLatte(), 0xEFF1F5, 0xE6E9EF, 0x4C4F69, 0x8839EF},
        {P::dracula(), 0x282A36, 0x21222C, 0xF8F8F2, 0xBD93F9},
        {P::nord(), 0x2E3440, 0x3B4252, 0xECEFF4, 0x88C0D0},
        {P::gruvboxDark(), 0x282828, 0x32302F, 0xEBDBB2, 0xFE8019},
        {P::gruvboxLight(), 0xFBF1C7, 0xF9F5D7, 0x3C3836, 0xAF3A03},
        {P::solarizedDark(), 0x002B36, 0x073642, 0x93A1A1, 0x268BD2},
        {P::solarizedLight(), 0xFDF6E3, 0xEEE8D5, 0x073642, 0x268BD2},
        {P::oneDark(), 0x282C34, 0x21252B, 0xABB2BF, 0x61AFEF},
        {P::oneLight(), 0xFAFAFA, 0xF2F2F2, 0x383A42, 0x4078F2},
        {P::rosePineMoon(), 0x232136, 0x2A273F, 0xE0DEF4, 0xC4A7E7},
        {P::rosePineDawn(), 0xFAF4ED, 0xFFFAF3, 0x575279, 0x907AA9},
        {P::everforestDark(), 0x2D353B, 0x343F44, 0xD3C6AA, 0xA7C080},
        {P::everforestLight(), 0xFDF6E3, 0xF4F0D9, 0x5C6A72, 0x8DA101},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.palette.canvas, SrgbColor::hex(c.canvas));
        EXPECT_EQ(c.palette.surface, SrgbColor::hex(c.surface));
        EXPECT_EQ(c.palette.textPrimary, SrgbColor::hex(c.textPrimary));
        EXPECT_EQ(c.palette.accent, SrgbColor::hex(c.accent));
    }
    // Two palettes given in full, checked role by role where they are easy to mistype.
    EXPECT_EQ(P::tokyoNightDay().surfaceRaised, SrgbColor::hex(0xD0D5E3));
    EXPECT_EQ(P::tokyoNightDay().negative, SrgbColor::hex(0xF52A65));
    EXPECT_EQ(P::dracula().surfaceSunken, SrgbColor::hex(0x191A21));
    EXPECT_EQ(P::dracula().textSecondary, SrgbColor::hex(0xC7C9D4));
}

TEST(ThemePalettes, FollowTheMappingsRegularities)
{
    namespace P = ThemePalettes;
    const struct {
        // More than a label for failures: the loop picks the rule for positive by this name's
        // prefix.
        const char *name;
        const MorvanePalette &palette;
        bool borderIsRaised;
    } cases[] = {
        {"tokyoNight", P::tokyoNight(), true},
        {"tokyoNightDay", P::tokyoNightDay(), false},
        {"githubDark", P::githubDark(), false},
        {"githubLight", P::githubLight(), false},
        {"catppuccinMocha", P::catppuccinMocha(), true},
        {"catppuccinLatte", P::catppuccinLatte(), true},
        {"dracula", P::dracula(), false},
        {"nord", P::nord(), true},
        {"gruvboxDark", P::gruvboxDark(), true},
        {"gruvboxLight", P::gruvboxLight(), true},
        {"solarizedDark", P::solarizedDark(), true},
        {"solarizedLight", P::solarizedLight(), true},
        {"oneDark", P::oneDark(), false},
        {"oneLight", P::oneLight(), false},
        {"rosePineMoon", P::rosePineMoon(), true},
        {"rosePineDawn", P::rosePineDawn(), true},
        {"everforestDark", P::everforestDark(), true},
        {"everforestLight", P::everforestLight(), false},
    };
    for (const auto &c : cases) {
        const bool everforest = std::string(c.name).starts_with("everforest");
        // positive repeats path, except in the everforest palettes, where it repeats the accent.
        EXPECT_EQ(c.palette.positive, everforest ? c.palette.accent : c.palette.path) << c.name;
        // Comparing the equality with the flag checks both directions: nord's border must equal
        // surfaceRaised, and dracula's must differ from it.
        EXPECT_EQ(c.palette.border == c.palette.surfaceRaised, c.borderIsRaised) << c.name;
    }
    EXPECT_EQ(P::dracula().textTertiary, P::dracula().borderStrong);
    const auto &sd = P::solarizedDark();
    const auto &sl = P::solarizedLight();
    // std::tie compares the seven roles in order, so both sides must list them alike. accentSoft
    // and selection cannot join them: the accent is shared, but its opacity follows polarity, 0.16
    // against 0.12 for accentSoft.
    EXPECT_EQ(
        std::tie(sd.accent, sd.branch, sd.path, sd.hash, sd.command, sd.positive, sd.negative),
        std::tie(sl.accent, sl.branch, sl.path, sl.hash, sl.command, sl.positive, sl.negative));
    // The app's own palettes follow none of these: all sixteen base colours differ.
    for (const MorvanePalette *own : {&MorvanePalette::dark(), &MorvanePalette::light()}) {
        // accentSoft and selection are left out because they are the accent at another opacity. A
        // role added here also needs both loop bounds of 16 raised.
        const SrgbColor base[] = {
            own->canvas,       own->surface,      own->surfaceRaised, own->surfaceSunken,
            own->border,       own->borderStrong, own->textPrimary,   own->textSecondary,
            own->textTertiary, own->accent,       own->branch,        own->path,
            own->hash,         own->command,      own->positive,      own->negative};
        for (std::size_t i = 0; i < 16; ++i) {
            // Starting at i + 1 compares each pair once and no colour with itself: 120 comparisons
            // for each palette.
            for (std::size_t j = i + 1; j < 16; ++j) {
                EXPECT_NE(base[i], base[j]);
            }
        }
    }
}

} // namespace
} // namespace morvane
