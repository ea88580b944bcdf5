/*
 * Checks the appearance settings from the click in the pane to the stored value and back. The
 * tests work the pane's pickers, face menus, sliders and theme cards, then read the SettingsStore
 * and the texts of the rows; they also change the store directly and expect an open pane to
 * follow. A counter stands in for the callback that applies the appearance: mode and theme choices
 * call it, even when the choice was already made, while type choices only write the store. The
 * last test takes pictures of the pickers and of a document that follows choices made in the pane.
 */
#include "ui/settings/AppearancePane.hpp"

#include <QComboBox>
#include <QDBusVariant>
#include <QDir>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include "app/settings/AppearanceModel.hpp"
#include "app/settings/AppearanceSettings.hpp"
#include "app/settings/SettingsStore.hpp"
#include "app/settings/ViewEnvironment.hpp"
#include "core/settings/ThemeCatalog.hpp"
#include "platform/settings/BundledFonts.hpp"
#include "platform/settings/DesktopAppearance.hpp"
#include "platform/settings/TypographyFonts.hpp"
#include "platform/settings/UserDefaults.hpp"
#include "support/FakeReadingPaneSource.hpp"
#include "support/Fixtures.hpp"
#include "support/TempDir.hpp"
#include "ui/documents/DocumentView.hpp"
#include "ui/documents/DocumentViewer.hpp"
#include "ui/settings/FaceMenuEntry.hpp"
#include "ui/settings/FaceMenuView.hpp"
#include "ui/settings/FontRow.hpp"
#include "ui/settings/FontSample.hpp"
#include "ui/settings/SettingsWindow.hpp"
#include "ui/settings/ThemeCard.hpp"
#include "ui/settings/ThemePicker.hpp"
#include "ui/settings/TypeSliderRow.hpp"
#include "ui/shared/KitSupport.hpp"
#include "ui/shared/ThemeApplier.hpp"
#include "ui/support/UiApplication.hpp"

namespace morvane {
namespace {

// Compares the full title, including the Hebrew sample or the "Auto" wording where an entry has
// one, and gives nullptr when nothing matches.
FaceMenuEntry *entry(const std::vector<FaceMenuEntry *> &entries, const QString &title)
{
    for (FaceMenuEntry *candidate : entries) {
        if (candidate->item().title == title) {
            return candidate;
        }
    }
    return nullptr;
}

// The picker has cards only while its popover is open, so this finds nothing before the button has
// been clicked.
ThemeCard *card(const ThemePicker &picker, const std::string &id)
{
    for (ThemeCard *candidate : picker.cards()) {
        if (candidate->theme().id == id) {
            return candidate;
        }
    }
    return nullptr;
}

void setColorScheme(DesktopAppearance &desktop, unsigned scheme)
{
    // Hands the change over in the form in which the desktop portal signals it: an unsigned value
    // inside a D-Bus variant. In that setting 1 asks for dark and 2 for light. A signed integer
    // would be a different D-Bus type.
    desktop.portalSettingChanged("org.freedesktop.appearance", "color-scheme",
                                 QDBusVariant(QVariant::fromValue(scheme)));
}

// The members build on each other in the order they are declared: the file in the folder, the
// store over the file, the appearance model over the store and the desktop. Moving one would hand
// over a reference to an object not yet constructed. `applied` counts how often the pane asked for
// the appearance to be applied.
class AppearancePaneTest : public ::testing::Test {
protected:
    test::TempDir folder;
    UserDefaults defaults{folder / "defaults.json"};
    SettingsStore settings{defaults};
    DesktopAppearance desktop{QPalette(), false};
    AppearanceModel appearance{settings, desktop};
    int applied = 0;

    void SetUp() override { test::uiApplication(); }

    std::unique_ptr<AppearancePane> pane()
    {
        // The pane keeps working with the fixture's store and model and with a callback that
        // captures the fixture, so it must not outlive the test. It is shown because the tests
        // send it real mouse clicks.
        auto made = std::make_unique<AppearancePane>(settings, appearance, [this] { ++applied; });
        made->resize(520, 470);
        made->show();
        return made;
    }

    FontRow *row(AppearancePane &pane, TypeRole role)
    {
        // Searched by role, so the tests that use this do not depend on the order of the rows.
        for (FontRow *candidate : pane.fontRows()) {
            if (candidate->role() == role) {
                return candidate;
            }
        }
        return nullptr;
    }

    FaceMenuView *open(FontRow &row)
    {
        // The sample is a toggle: calling this on a row that is already open closes the menu
        // instead.
        QTest::mouseClick(row.sample(), Qt::LeftButton);
        return row.menu();
    }
};

TEST_F(AppearancePaneTest, AFreshInstallationReadsTheStandardValuesAndCannotReset)
{
    auto shown = pane();
    EXPECT_EQ(shown->appearanceRow()->value(), "Match system");
    EXPECT_EQ(shown->themePicker()->value(), "Morvane");
    EXPECT_EQ(shown->leadingRow()->value(), "Normal (1.6)");
    EXPECT_EQ(shown->flowRow()->value(), "Normal (1.4em)");
    EXPECT_EQ(shown->measureRow()->value(), "72ch");
    EXPECT_EQ(shown->sizeRow()->value(), "15pt");
    ASSERT_EQ(shown->fontRows().size(), 3u);
    EXPECT_EQ(shown->fontRows()[0]->label(), "Heading");
    // The row names the chosen face first, then the Hebrew choice; under Auto the companion found
    // for that face follows, here Heebo. The mono face has none and says so.
    EXPECT_EQ(shown->fontRows()[0]->value(), "Space Grotesk  ·  Auto · Heebo");
    EXPECT_EQ(shown->fontRows()[2]->value(), "JetBrains Mono  ·  Auto · none");
    EXPECT_EQ(shown->leadingPicker()->currentText(), "Normal (1.6)");
    EXPECT_EQ(shown->flowPicker()->count(), 3);
    EXPECT_FALSE(shown->resetButton()->isEnabled());
    // Building and showing the pane must not apply anything by itself; only a choice may.
    EXPECT_EQ(applied, 0);
}

TEST_F(AppearancePaneTest, ResetRestoresAllTenFieldsAndLeavesAppearanceAndTheme)
{
    // These values go straight into the store, not through the pane, so the apply counter stays at
    // zero. Theme and mode are set away from their defaults so that a reset touching them would be
    // noticed.
    settings.setThemeID("nord");
    settings.setAppearance(AppearanceMode::light);
    Typeset changed;
    changed.measure.characters = 90;
    changed.size = 18;
    changed.leading = TypeLeading::loose;
    changed.flow = TypeFlow::roomy;
    settings.setTypeset(changed);
    auto shown = pane();
    EXPECT_EQ(shown->leadingRow()->value(), "Loose (1.9)");
    EXPECT_TRUE(shown->resetButton()->isEnabled());
    // Only one Hebrew choice away from the standard also enables it.
    settings.setTypeset(AppearanceSettings::standardTypeset());
    // The pane is already open here, so this also checks that the button follows a change made in
    // the store.
    EXPECT_FALSE(shown->resetButton()->isEnabled());
    FaceMenuView *menu = open(*row(*shown, TypeRole::body));
    ASSERT_TRUE(menu);
    entry(menu->hebrewEntries(), "None — system fallback")->click();
    EXPECT_EQ(settings.typeset().bodyHebrew, HebrewChoice::none());
    EXPECT_TRUE(shown->resetButton()->isEnabled());

    // The typeset differs from the standard in several fields again, so that the click has more to
    // restore than the one Hebrew choice.
    settings.setTypeset(changed);
    QTest::mouseClick(shown->resetButton(), Qt::LeftButton);
    EXPECT_EQ(settings.typeset(), AppearanceSettings::standardTypeset());
    EXPECT_FALSE(shown->resetButton()->isEnabled());
    EXPECT_EQ(shown->measureRow()->value(), "72ch");
    EXPECT_EQ(settings.themeID(), "nord");
    EXPECT_EQ(settings.appearance(), AppearanceMode::light);
    // Neither the menu choice nor the reset goes through the apply callback, because both change
    // type only.
    EXPECT_EQ(applied, 0);
}

TEST_F(AppearancePaneTest, AppearanceChoicesApplyEveryTimeAndDecideThePreviews)
{
    auto shown = pane();
    EXPECT_FALSE(shown->themePicker()->prefersDark());
    // The desktop turning dark turns the previews while the appearance follows it.
    setColorScheme(desktop, 1);
    EXPECT_TRUE(shown->themePicker()->prefersDark());
    setColorScheme(desktop, 2);
    EXPECT_FALSE(shown->themePicker()->prefersDark());

    // QComboBox emits activated() for a user's choice even when the index stays the same, which
    // currentIndexChanged() does not. Emitting it directly stands in for picking the third item,
    // Dark.
    emit shown->appearancePicker()->activated(2);
    EXPECT_EQ(settings.appearance(), AppearanceMode::dark);
    EXPECT_EQ(defaults.text("appearance"), "dark");
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(shown->appearanceRow()->value(), "Dark");
    EXPECT_TRUE(shown->themePicker()->prefersDark());
    // Choosing Dark a second time changes nothing in the store and still has to apply, so the
    // count goes from 1 to 2.
    emit shown->appearancePicker()->activated(2);
    EXPECT_EQ(applied, 2);

    emit shown->leadingPicker()->activated(0);
    emit shown->flowPicker()->activated(2);
    EXPECT_EQ(settings.typeset().leading, TypeLeading::tight);
    EXPECT_EQ(settings.typeset().flow, TypeFlow::roomy);
    EXPECT_EQ(shown->flowRow()->value(), "Roomy (1.9em)");
    // Leading and flow were written to the store, but the count stays at 2: type choices do not
    // pass through the callback.
    EXPECT_EQ(applied, 2);
}

TEST_F(AppearancePaneTest, TheFaceMenuWritesAChoiceAndClosesEvenWhenItWasChosen)
{
    auto shown = pane();
    FontRow *heading = row(*shown, TypeRole::heading);
    EXPECT_FALSE(heading->isOpen());
    FaceMenuView *menu = open(*heading);
    ASSERT_TRUE(menu);
    EXPECT_TRUE(heading->isOpen());
    EXPECT_EQ(menu->size(), QSize(425, 330));
    // Every face drawn in itself.
    FaceMenuEntry *lora = entry(menu->latinEntries(), "Lora");
    ASSERT_TRUE(lora);
    EXPECT_EQ(lora->item().face->latin, "Lora");
    EXPECT_TRUE(entry(menu->latinEntries(), "Space Grotesk")->item().isSelected);

    // A choice does three things at once: it stores the face's id, closes the menu and renews the
    // row.
    QTest::mouseClick(lora, Qt::LeftButton);
    EXPECT_EQ(settings.typeset().headingFontID, "lora");
    EXPECT_FALSE(heading->isOpen());
    // Only the Latin face was chosen, yet the Hebrew one changes with it: Auto pairs Space Grotesk
    // with Heebo and Lora with Frank Ruhl Libre.
    EXPECT_EQ(heading->value(), "Lora  ·  Auto · Frank Ruhl Libre");
    EXPECT_EQ(heading->sample()->selection(), (FontSelection{"Lora", "Frank Ruhl Libre"}));

    // Kept so that choosing the current face again can be shown to leave the whole typeset as it
    // was, not just the heading.
    const Typeset before = settings.typeset();
    menu = open(*heading);
    ASSERT_TRUE(menu);
    FaceMenuEntry *chosen = entry(menu->latinEntries(), "Lora");
    EXPECT_TRUE(chosen->item().isSelected);
    QTest::mouseClick(chosen, Qt::LeftButton);
    EXPECT_EQ(settings.typeset(), before);
    EXPECT_FALSE(heading->isOpen());

    // The sample toggles the menu, and an open menu follows a change made elsewhere.
    menu = open(*heading);
    // The store is changed while the menu stays open, so the same menu object has to move its mark
    // from Auto to Rubik.
    settings.setTypeset(AppearanceSettings::withHebrew(settings.typeset(), TypeRole::heading,
                                                       HebrewChoice::family("rubik")));
    EXPECT_TRUE(entry(menu->hebrewEntries(), "אבג  Rubik")->item().isSelected);
    EXPECT_FALSE(entry(menu->hebrewEntries(), "Auto — pair with Lora")->item().isSelected);
    QTest::mouseClick(heading->sample(), Qt::LeftButton);
    EXPECT_FALSE(heading->isOpen());
    // Escape closes it without a choice.
    open(*heading);
    // The key goes to the popover and not to the row, since the popover is what closes on Escape.
    QTest::keyClick(heading->popover(), Qt::Key_Escape);
    EXPECT_FALSE(heading->isOpen());
}

TEST_F(AppearancePaneTest, AStoredUnknownFaceShowsTheDefaultUntilOneIsChosen)
{
    Typeset typeset;
    // Neither id is in the catalogue. They go into the store unchecked, as they could come from a
    // settings file.
    typeset.bodyFontID = "comic-sans";
    typeset.bodyHebrew = HebrewChoice::family("klingon");
    settings.setTypeset(typeset);
    auto shown = pane();
    FontRow *body = row(*shown, TypeRole::body);
    // The row shows the faces used in place of the unknown ones. The menu differs between the
    // scripts: it marks the default Latin face as selected, but none of the Hebrew entries.
    EXPECT_EQ(body->value(), "Space Grotesk  ·  Google Sans");
    FaceMenuView *menu = open(*body);
    ASSERT_TRUE(menu);
    EXPECT_TRUE(entry(menu->latinEntries(), "Space Grotesk")->item().isSelected);
    for (FaceMenuEntry *hebrew : menu->hebrewEntries()) {
        EXPECT_FALSE(hebrew->item().isSelected) << hebrew->item().title.toStdString();
    }
    // Opening the menu must not write the substitute back to the store; the same check after
    // closing shows that leaving without a choice keeps the id too.
    EXPECT_EQ(settings.typeset().bodyFontID, "comic-sans");
    menu->parentWidget()->close();
    EXPECT_FALSE(body->isOpen());
    EXPECT_EQ(settings.typeset().bodyFontID, "comic-sans");
}

TEST_F(AppearancePaneTest, TheMonoMenuExplainsWhyAutoHasNoCompanion)
{
    auto shown = pane();
    FaceMenuView *menu = open(*row(*shown, TypeRole::mono));
    ASSERT_TRUE(menu);
    EXPECT_TRUE(entry(menu->hebrewEntries(), "Auto — pair with JetBrains Mono")->item().isSelected);
    bool noted = false;
    for (auto *caption : menu->findChildren<QWidget *>()) {
        // Only the start of the sentence is compared, so the rest of the note can be reworded
        // without touching the test.
        noted = noted || caption->accessibleName().startsWith("Every Hebrew face here");
    }
    EXPECT_TRUE(noted);
}

TEST_F(AppearancePaneTest, SlidersStoreWholeValuesWithinTheirRanges)
{
    Typeset typeset;
    typeset.size = 15.5;
    settings.setTypeset(typeset);
    auto shown = pane();
    // A stored half point is shown without its fraction: 15.5 reads as 15pt.
    EXPECT_EQ(shown->sizeRow()->value(), "15pt");
    // Pairs of slider position and stored measure. Positions go to the nearest whole number, with
    // the half going up (72.5 to 73, 88.4 to 88), and those outside the range stop at its ends: 20
    // becomes 45 and 300 becomes 110.
    const struct {
        double position;
        int measure;
    } measures[] = {{72.5, 73}, {88.4, 88}, {45.2, 45}, {109.6, 110}, {20, 45}, {300, 110}};
    for (const auto &c : measures) {
        shown->measureRow()->slideTo(c.position);
        EXPECT_EQ(settings.typeset().measure.characters, c.measure) << c.position;
        // The slider itself must also come to rest on the whole value, not stay where it was
        // dragged.
        EXPECT_EQ(shown->measureRow()->position(), c.measure);
    }
    shown->sizeRow()->slideTo(18);
    EXPECT_EQ(settings.typeset().size, 18);
    EXPECT_EQ(shown->sizeRow()->value(), "18pt");
    // A page step moves the size by one point, from 18 to 19, and has to reach the store in the
    // same way as a drag.
    shown->sizeRow()->slider()->triggerAction(QSlider::SliderPageStepAdd);
    EXPECT_EQ(settings.typeset().size, 19);
    EXPECT_EQ(shown->sizeRow()->slider()->width(), 180);
}

TEST_F(AppearancePaneTest, TheThemePickerMarksTheStoredIdAndWritesAChoiceThroughTheBinding)
{
    settings.setThemeID("Solarized"); // not an id the catalogue has
    settings.setAppearance(AppearanceMode::light);
    auto shown = pane();
    ThemePicker *picker = shown->themePicker();
    // An unknown id falls back to the default name on the closed control, but the stored id is
    // kept, which is why none of the cards below is marked as selected.
    EXPECT_EQ(picker->value(), "Morvane");
    EXPECT_TRUE(picker->cards().empty());
    QTest::mouseClick(picker->button(), Qt::LeftButton);
    ASSERT_TRUE(picker->isOpen());
    const auto cards = picker->cards();
    ASSERT_EQ(cards.size(), 11u);
    for (ThemeCard *each : cards) {
        EXPECT_FALSE(each->isSelected());
        EXPECT_TRUE(each->checkmarkRect().isEmpty());
        EXPECT_FALSE(each->prefersDark());
        // The moon depends on the theme and not on the mode: with the light mode set, two of the
        // eleven cards still show it.
        EXPECT_EQ(each->showsMoon(), each->theme().id == "dracula" || each->theme().id == "nord");
        EXPECT_EQ(each->height(), 68);
    }
    // Three columns of equal cards.
    EXPECT_EQ(cards[0]->y(), cards[2]->y());
    EXPECT_LT(cards[0]->y(), cards[3]->y());
    // One pixel of difference is allowed, because the available width need not divide evenly by
    // three.
    EXPECT_NEAR(cards[0]->width(), cards[1]->width(), 1);

    // A click anywhere on the card, the caption included, chooses it.
    ThemeCard *nord = card(*picker, "nord");
    // The rectangles of a card are in floating-point coordinates, so the centre is rounded to a
    // pixel for the click.
    QTest::mouseClick(nord, Qt::LeftButton, {}, nord->captionRect().center().toPoint());
    EXPECT_EQ(settings.themeID(), "nord");
    EXPECT_EQ(applied, 1);
    EXPECT_FALSE(picker->isOpen());
    EXPECT_EQ(picker->value(), "Nord");

    QTest::mouseClick(picker->button(), Qt::LeftButton);
    // The card has to be looked up again: the popover closed after the choice, and the earlier
    // pointer belongs to that earlier opening.
    nord = card(*picker, "nord");
    EXPECT_TRUE(nord->isSelected());
    EXPECT_FALSE(nord->checkmarkRect().isEmpty());
    QTest::mouseClick(nord, Qt::LeftButton, {}, nord->checkmarkRect().center().toPoint());
    EXPECT_EQ(settings.themeID(), "nord");
    // Choosing the current theme again leaves the id alone but still applies and closes, as with
    // the mode picker.
    EXPECT_EQ(applied, 2);
    EXPECT_FALSE(picker->isOpen());

    // The whole closed control takes the click, the gap before the chevron included.
    QTest::mouseClick(picker->button(), Qt::LeftButton, {}, QPoint(55, 16));
    EXPECT_TRUE(picker->isOpen());
    // A change made elsewhere shows at once.
    settings.setThemeID("gruvbox");
    EXPECT_TRUE(card(*picker, "gruvbox")->isSelected());
    EXPECT_FALSE(card(*picker, "nord")->isSelected());
    EXPECT_EQ(picker->value(), "Gruvbox");
    settings.setAppearance(AppearanceMode::dark);
    EXPECT_TRUE(card(*picker, "gruvbox")->prefersDark());
    QTest::mouseClick(picker->button(), Qt::LeftButton);
    EXPECT_FALSE(picker->isOpen());
}

TEST_F(AppearancePaneTest, ALongThemeNameIsCutToOneLineInsideItsCapsule)
{
    MorvaneTheme theme;
    theme.id = "long";
    theme.name = "A theme with a very long name indeed";
    theme.dark = MorvanePalette::dark();
    // The card stands alone without a picker. Its theme has been given a dark palette only, and
    // the moon is expected at the end.
    ThemeCard wide(theme, true, false);
    wide.resize(112, 68);
    EXPECT_NE(wide.captionText(), QString::fromStdString(theme.name));
    EXPECT_TRUE(wide.captionText().endsWith(QStringLiteral("\u2026")));
    // The capsule must end at least 4 inside the card's right edge; the half pixel, which makes
    // the limit 108.5, absorbs fractions in the text width.
    EXPECT_LE(wide.captionRect().right(), 112 - 4 + 0.5);
    EXPECT_TRUE(wide.showsMoon());
}

TEST_F(AppearancePaneTest, TheSettingsWindowShowsThePaneOnItsTab)
{
    SettingsContext context{settings, appearance, nullptr};
    // In the window, the callback reaches the pane through the context's actions and not through a
    // constructor argument, so it has to be set before the window is built.
    context.actions.applyAppearance = [this] { ++applied; };
    // Without animation the new pane can be fetched straight after selectTab().
    context.animates = false;
    SettingsWindow window(context);
    window.show();
    window.selectTab(SettingsTab::appearance);
    // The cast gives null if the window shows some other pane, which makes the ASSERT the check
    // that the tab leads here.
    auto *shown = qobject_cast<AppearancePane *>(window.pane());
    ASSERT_TRUE(shown);
    emit shown->appearancePicker()->activated(1);
    EXPECT_EQ(settings.appearance(), AppearanceMode::light);
    EXPECT_EQ(applied, 1);
}

// The window and the popover hanging from it, as the screen shows them.
QImage withPopover(QWidget &window, QWidget *popover)
{
    // The popover is a window of its own and does not appear in a grab of the settings window.
    // Both are therefore placed by global coordinates and painted into one picture.
    const QRect windowRect(window.mapToGlobal(QPoint(0, 0)), window.size());
    const QRect popoverRect(popover->mapToGlobal(QPoint(0, 0)), popover->size());
    const QRect all = windowRect.united(popoverRect);
    // The image is allocated in device pixels: at a ratio of 2, an area of 500 by 400 takes 1000
    // by 800. Setting the same ratio on it next lets the painter work in logical coordinates.
    QImage picture(all.size() * window.devicePixelRatio(), QImage::Format_ARGB32);
    picture.setDevicePixelRatio(window.devicePixelRatio());
    // The united rectangle can have corners that neither window covers; without the fill they
    // would hold uninitialised pixels.
    picture.fill(QColor(128, 128, 128));
    QPainter painter(&picture);
    // Global positions are moved so that the united rectangle starts at zero. With the window at
    // (300, 40) and the popover at (280, 200), the window is drawn at (20, 0) and the popover at
    // (0, 160). The popover is painted second because it lies on top.
    painter.drawPixmap(windowRect.topLeft() - all.topLeft(), window.grab());
    painter.drawPixmap(popoverRect.topLeft() - all.topLeft(), popover->grab());
    return picture;
}

// The appearance pane, its theme popover and a face menu open, in a light and a dark theme,
// and a document before and after a change of face and theme, written as PNG files to
// $MORVANE_SCREENSHOTS when it is set (`make screenshots`).
TEST(Screenshots, AppearancePaneWithItsPickersOpenAndADocumentItChanges)
{
    test::uiApplication();
    BundledFonts::registerAll();
    const QString folder = qEnvironmentVariable("MORVANE_SCREENSHOTS");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
    }
    // Without a folder the picture is still checked for null, so the scenes are exercised in an
    // ordinary run. The ASSERT returns from the lambda only, and the test carries on.
    const auto save = [&](const QImage &picture, const QString &name) {
        ASSERT_FALSE(picture.isNull());
        if (!folder.isEmpty()) {
            EXPECT_TRUE(picture.save(QDir(folder).filePath(name + ".png")));
        }
    };
    for (const auto mode : {AppearanceMode::light, AppearanceMode::dark}) {
        const QString theme = mode == AppearanceMode::light ? "light" : "dark";
        // Each mode gets its own folder and store, so nothing chosen in the first round is read
        // back in the second.
        test::TempDir temporary;
        UserDefaults defaults{temporary / "defaults.json"};
        SettingsStore settings{defaults};
        // Mode and theme are stored before the appearance model is built, and its palette is
        // applied before the window exists, so the window is drawn in them from the start.
        settings.setAppearance(mode);
        settings.setThemeID("tokyo-night");
        DesktopAppearance desktop{QPalette(), false};
        AppearanceModel appearance{settings, desktop};
        ThemeApplier::applyToApplication(appearance.palette());
        SettingsContext context{settings, appearance, nullptr};
        context.animates = false;
        SettingsWindow window(context);
        window.move(300, 40);
        window.show();
        window.selectTab(SettingsTab::appearance);
        QTest::qWait(50);
        auto *pane = qobject_cast<AppearancePane *>(window.pane());
        ASSERT_TRUE(pane);
        save(window.grab().toImage(), "appearance-pane-" + theme);

        QTest::mouseClick(pane->themePicker()->button(), Qt::LeftButton);
        QTest::qWait(50);
        ASSERT_TRUE(pane->themePicker()->popover());
        save(withPopover(window, pane->themePicker()->popover()),
             "appearance-theme-picker-" + theme);
        // The popover is closed before the next one opens, so that each picture holds the window
        // and a single popover.
        pane->themePicker()->popover()->close();

        FontRow *heading = pane->fontRows()[0];
        QTest::mouseClick(heading->sample(), Qt::LeftButton);
        QTest::qWait(50);
        ASSERT_TRUE(heading->popover());
        save(withPopover(window, heading->popover()), "appearance-face-menu-" + theme);
        heading->popover()->close();

        // The mono row is pictured as well because its menu carries the note on the missing
        // companion, which the heading's menu has no need of.
        FontRow *mono = pane->fontRows()[2];
        QTest::mouseClick(mono->sample(), Qt::LeftButton);
        QTest::qWait(50);
        ASSERT_TRUE(mono->popover());
        save(withPopover(window, mono->popover()), "appearance-face-menu-mono-" + theme);
        mono->popover()->close();
    }

    // A document in the standard faces and theme, then after choosing faces and a theme in
    // the pane: the reading window follows the stored typeset and the applied theme.
    test::TempDir temporary;
    UserDefaults defaults{temporary / "defaults.json"};
    SettingsStore settings{defaults};
    settings.setAppearance(AppearanceMode::light);
    DesktopAppearance desktop{QPalette(), false};
    AppearanceModel appearance{settings, desktop};
    // The reader stands for the reading window. It is not connected to the pane: choices reach it
    // only through the store's signal and the ThemeApplier, which is the path this part of the
    // test is about.
    QWidget reader;
    auto *environment = new ViewEnvironment(&reader);
    ThemeApplier applier(appearance, *environment);
    const auto followTypeset = [&] {
        environment->setTypography(Typography{settings.typeset(), settings.textScale()});
    };
    // Called once by hand, because the signal reports later changes only and the environment needs
    // a typography before the viewer is built.
    followTypeset();
    // With the reader as context object, Qt drops the connection when the reader is destroyed, and
    // the lambda cannot run on an environment that has gone with it.
    QObject::connect(&settings, &SettingsStore::typesetChanged, &reader, followTypeset);
    reader.setFont(TypographyFonts::ui(Typography::standard(), 13, FontWeight::regular));
    test::FakeReadingPaneSource source;
    auto clip = test::clip(test::readFixture("markdown/every-block.md"), ContentFormat::markdown,
                           "Release notes for the parser");
    clip.item.sourceApplicationName = "Terminal";
    clip.item.createdAt = Clock::now() - std::chrono::minutes(3);
    source.clips = {clip};
    // The display mode is looked up by the clip's id as text; this entry asks for the clip to be
    // shown as a document.
    source.modes[clip.item.id.toString()] = DisplayMode::document;
    auto *viewer = new DocumentViewer(source, {}, &reader);
    reader.resize(900, 900);
    viewer->resize(900, 900);
    reader.show();
    // The whole document is built at once, so the grab does not depend on how much has been built
    // by then.
    viewer->documentView()->buildAll();
    QTest::qWait(300);
    const QImage before = reader.grab().toImage();
    save(before, "document-before-face-and-theme-change");

    // The callback is left empty, so the new theme can reach the reader only by way of the
    // appearance model and the applier.
    AppearancePane pane(settings, appearance, {});
    pane.show();
    QTest::mouseClick(pane.fontRows()[0]->sample(), Qt::LeftButton);
    // The entry is fetched after the sample has been clicked, since the row's menu belongs to the
    // open popover.
    QTest::mouseClick(entry(pane.fontRows()[0]->menu()->latinEntries(), "Playfair Display"),
                      Qt::LeftButton);
    QTest::mouseClick(pane.fontRows()[1]->sample(), Qt::LeftButton);
    QTest::mouseClick(entry(pane.fontRows()[1]->menu()->latinEntries(), "Lora"), Qt::LeftButton);
    QTest::mouseClick(pane.themePicker()->button(), Qt::LeftButton);
    QTest::mouseClick(card(*pane.themePicker(), "gruvbox"), Qt::LeftButton);
    EXPECT_EQ(settings.typeset().headingFontID, "playfair-display");
    EXPECT_EQ(settings.typeset().bodyFontID, "lora");
    EXPECT_EQ(settings.themeID(), "gruvbox");
    // The change of face and theme may have caused the document to be laid out again, so it is
    // built completely once more before the second grab.
    viewer->documentView()->buildAll();
    QTest::qWait(300);
    const QImage after = reader.grab().toImage();
    save(after, "document-after-face-and-theme-change");
    // Shows only that something visible changed; the two checks after it establish that the
    // palette and the heading face are the chosen ones.
    EXPECT_NE(before, after);
    // The stored mode is light, so the light half of the theme is expected. It is dereferenced
    // because a theme need not have both halves.
    EXPECT_EQ(environment->palette(), *ThemeCatalog::theme("gruvbox").light);
    EXPECT_EQ(environment->typography().selection(TypeRole::heading).latin, "Playfair Display");
}

} // namespace
} // namespace morvane
