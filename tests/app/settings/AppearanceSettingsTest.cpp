/*
 * Checks the rules behind the appearance settings page: titles, value texts, slider conversion,
 * reset and font face labels. The fixture tests run against a real store on a temporary defaults
 * file, while the others call the functions directly with plain values.
 */
#include "app/settings/AppearanceSettings.hpp"

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>

#include <gtest/gtest.h>

#include "app/settings/SettingsStore.hpp"
#include "core/settings/AppFontCatalog.hpp"
#include "platform/settings/UserDefaults.hpp"
#include "support/TempDir.hpp"

namespace morvane {
namespace {

using namespace AppearanceSettings;

// Each member depends on the one above it: the store uses the defaults, which use a file in the
// folder. Destruction runs in reverse and keeps that order valid.
class AppearanceSettingsTest : public ::testing::Test {
protected:
    test::TempDir folder;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<SettingsStore> settings;

    void SetUp() override
    {
        // The unnamed stream closes at the end of this statement, so the file is complete before
        // UserDefaults opens it. An empty object means that no setting has a stored value.
        std::ofstream(folder / "defaults.json") << "{}";
        defaults = std::make_unique<UserDefaults>(folder / "defaults.json");
        settings = std::make_unique<SettingsStore>(*defaults);
    }
};

TEST_F(AppearanceSettingsTest, FreshInstallationReadsStandardTitlesAndCannotReset)
{
    EXPECT_EQ(title(settings->appearance()), "Match system");
    EXPECT_EQ(title(settings->typeset().leading), "Normal (1.6)");
    EXPECT_EQ(title(settings->typeset().flow), "Normal (1.4em)");
    EXPECT_EQ(measureValue(settings->typeset()), "72ch");
    EXPECT_EQ(sizeValue(settings->typeset()), "15pt");
    EXPECT_FALSE(canReset(settings->typeset()));
}

TEST_F(AppearanceSettingsTest, AnyOneOfTheTenFieldsEnablesResetAndResetRestoresAll)
{
    // One change for each of the ten fields, and each must differ from the standard value or
    // canReset would rightly stay false. A new typeset field needs an entry here to be covered.
    const std::vector<std::function<void(Typeset &)>> changes{
        [](Typeset &t) { t.measure.characters = 80; },
        [](Typeset &t) { t.size = 16; },
        [](Typeset &t) { t.leading = TypeLeading::loose; },
        [](Typeset &t) { t.flow = TypeFlow::roomy; },
        [](Typeset &t) { t.headingFontID = "inter"; },
        [](Typeset &t) { t.bodyFontID = "space-grotesk"; },
        [](Typeset &t) { t.monoFontID = "inter"; },
        [](Typeset &t) { t.headingHebrew = HebrewChoice::none(); },
        [](Typeset &t) { t.bodyHebrew = HebrewChoice::none(); },
        [](Typeset &t) { t.monoHebrew = HebrewChoice::family("heebo"); },
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        // Starts from the standard each time, so exactly one field differs and the failure message
        // names it by index.
        Typeset typeset = standardTypeset();
        changes[i](typeset);
        EXPECT_TRUE(canReset(typeset)) << "field " << i;
    }

    // Appearance and theme are not part of the typeset, so the reset must leave them as they are.
    settings->setAppearance(AppearanceMode::dark);
    settings->setThemeID("nord");
    Typeset changed = standardTypeset();
    // All ten changes are stacked, so a field that reset forgot would show in the comparison.
    for (const auto &change : changes) {
        change(changed);
    }
    settings->setTypeset(changed);
    reset(*settings);
    EXPECT_EQ(settings->typeset(), standardTypeset());
    EXPECT_FALSE(canReset(settings->typeset()));
    EXPECT_EQ(settings->appearance(), AppearanceMode::dark);
    EXPECT_EQ(settings->themeID(), "nord");
}

TEST(AppearanceSettingsRules, PrefersDarkFollowsTheModeOrTheDesktop)
{
    // The second argument is the desktop's state, which counts only in system mode.
    EXPECT_TRUE(prefersDark(AppearanceMode::system, true));
    EXPECT_FALSE(prefersDark(AppearanceMode::system, false));
    EXPECT_FALSE(prefersDark(AppearanceMode::light, true));
    EXPECT_TRUE(prefersDark(AppearanceMode::dark, false));
}

TEST(AppearanceSettingsRules, SliderPositionsRoundAndClamp)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Values are rounded first and then held within 45 to 110: 72.5 becomes 73, while 110.5 rounds
    // to 111 and is brought back to 110.
    const std::vector<std::pair<double, int>> measures{
        {72.4, 72}, {72.5, 73}, {44.5, 45}, {10, 45}, {110.4, 110}, {110.5, 110}, {500, 110}};
    for (const auto &[position, stored] : measures) {
        EXPECT_EQ(measureFromSlider(position), stored) << position;
    }
    // Sizes are held within 12 to 22, so 11.4 gives 12 and 22.6 gives 22. Input that is infinite,
    // not a number, or does not round to a positive size gives the standard 15, not the lower
    // limit: 0.4 rounds to 0 and becomes 15.
    const std::vector<std::pair<double, double>> sizes{
        {15.5, 16}, {15.49, 15}, {11.4, 12}, {22.6, 22}, {0.4, 15}, {-3, 15}, {inf, 15}, {nan, 15}};
    for (const auto &[position, stored] : sizes) {
        EXPECT_EQ(sizeFromSlider(position), stored) << position;
    }

    Typeset typeset;
    // The label shows 15 for a stored 15.5, while the slider turns the same number into 16.
    typeset.size = 15.5;
    EXPECT_EQ(sizeValue(typeset), "15pt");
}

TEST(AppearanceSettingsRules, FaceRowValueLinesNameLatinAndHebrewFaces)
{
    Typeset typeset;
    // The Hebrew name is looked up in the catalogue by id, so the test fixes which face is paired,
    // not how its family is spelled.
    EXPECT_EQ(fontValue(typeset, TypeRole::heading),
              QStringLiteral("Space Grotesk  \u00B7  Auto · ") +
                  QString::fromStdString(HebrewFontCatalog::font("heebo").family));
    EXPECT_EQ(hebrewLabel(typeset, TypeRole::mono), "Auto · none");
    // The automatic Hebrew face depends on the Latin one: Noto Serif brings Frank Ruhl Libre where
    // the default heading brings Heebo. withFont returns a changed copy, so the typeset itself
    // keeps its heading font here.
    EXPECT_EQ(hebrewLabel(withFont(typeset, TypeRole::heading, "noto-serif"), TypeRole::heading),
              "Auto · " +
                  QString::fromStdString(HebrewFontCatalog::font("frank-ruhl-libre").family));

    // An unknown id is shown as the default face but stays in the typeset unchanged.
    typeset = withFont(typeset, TypeRole::heading, "no-such-face");
    EXPECT_TRUE(fontValue(typeset, TypeRole::heading).startsWith("Space Grotesk  \u00B7  "));
    EXPECT_EQ(typeset.headingFontID, "no-such-face");

    typeset = withHebrew(typeset, TypeRole::body, HebrewChoice::none());
    EXPECT_EQ(hebrewLabel(typeset, TypeRole::body), "No Hebrew face");
    // An unknown family falls back to the catalogue's default face, unlike none, which asks for no
    // Hebrew face at all.
    typeset = withHebrew(typeset, TypeRole::body, HebrewChoice::family("missing"));
    EXPECT_EQ(hebrewLabel(typeset, TypeRole::body),
              QString::fromStdString(HebrewFontCatalog::defaultFont().family));
}

} // namespace
} // namespace morvane
