/*
 * Checks the shared controls by sending events straight to them, then reading back either their
 * reported state or the pixels they paint. Animated controls are asked for their targets and
 * chosen motions, so most checks need no waiting; where the current value is read, it tells a jump
 * from a glide. Geometry is compared with exact numbers, which have to change together with the
 * controls' measurements. The theme test changes the palette and style of the whole application,
 * which the tests in one process share.
 */
#include <algorithm>

#include <QAccessible>
#include <QApplication>
#include <QMenuBar>
#include <QStyleFactory>
#include <QToolButton>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

#include "app/library/LibraryPanelText.hpp"
#include "app/settings/AppearanceModel.hpp"
#include "app/settings/SettingsStore.hpp"
#include "app/shared/SymbolTable.hpp"
#include "app/shell/AppAction.hpp"
#include "core/clipboard/ClipCollection.hpp"
#include "core/parsing/ContentFormat.hpp"
#include "platform/settings/DesktopAppearance.hpp"
#include "platform/settings/QtPalette.hpp"
#include "platform/settings/UserDefaults.hpp"
#include "support/TempDir.hpp"
#include "ui/shared/ControlStyle.hpp"
#include "ui/shared/ElidedLabel.hpp"
#include "ui/shared/FocusRing.hpp"
#include "ui/shared/FormatIcon.hpp"
#include "ui/shared/GlassSwitch.hpp"
#include "ui/shared/IconButton.hpp"
#include "ui/shared/KitSupport.hpp"
#include "ui/shared/MetaChip.hpp"
#include "ui/shared/MiddleClickCatcher.hpp"
#include "ui/shared/PanelBackground.hpp"
#include "ui/shared/RailButton.hpp"
#include "ui/shared/ReadingMarker.hpp"
#include "ui/shared/SourceAppIcon.hpp"
#include "ui/shared/ThemeApplier.hpp"
#include "ui/support/UiApplication.hpp"

namespace morvane {
namespace {

// Delivers one mouse event directly, without hit testing, so the position may lie outside the
// widget. The timestamp lets a test decide how fast a drag was without really waiting.
void send(QWidget *widget, QEvent::Type type, Qt::MouseButton button, QPointF at,
          qint64 timestamp = 0, Qt::MouseButtons held = Qt::NoButton)
{
    QMouseEvent event(type, at, widget->mapToGlobal(at), button,
                      type == QEvent::MouseButtonRelease ? held : (held | button), Qt::NoModifier);
    event.setTimestamp(static_cast<quint64>(timestamp));
    QApplication::sendEvent(widget, &event);
}

// Every symbol the table knows, and every brand asset, gives a visible image.
TEST(SymbolImage, EverySymbolAndBrandAssetDrawsSomething)
{
    test::uiApplication();
    // A copy, so adding the brand assets below leaves the table untouched.
    auto names = SymbolTable::symbols();
    for (const char *brand : {"brand.markdown", "brand.git", "brand.json", "brand.claude"}) {
        names.push_back(QString::fromLatin1(brand));
    }
    for (const QString &name : names) {
        QImage image(24, 24, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            // The inner block ends the painter before the pixels are read.
            QPainter painter(&image);
            SymbolImage::paintTinted(painter, QRectF(0, 0, 24, 24), name, Qt::red);
        }
        int inked = 0;
        for (int y = 0; y < 24; ++y) {
            for (int x = 0; x < 24; ++x) {
                // Pixels of a quarter opacity or less are left out, so a faint smear does not
                // count as a drawn symbol.
                inked += qAlpha(image.pixel(x, y)) > 64 ? 1 : 0;
            }
        }
        // More than 10 of the 576 pixels is a low bar that thin symbols can pass and an empty
        // image cannot.
        EXPECT_GT(inked, 10) << name.toStdString();
    }
    EXPECT_TRUE(SymbolImage::icon("no.such.symbol").isNull());
}

// The chips of the default collections, the format menu, the library's empty states and the
// palette's commands name symbols by their own names; each must be one the table can draw,
// or the view shows an empty gap.
TEST(SymbolImage, CollectionsFormatsEmptyStatesAndCommandsNameKnownSymbols)
{
    // The view need not end in a null character, so its length goes along.
    const auto known = [](std::string_view symbol) {
        return SymbolTable::source(
                   QString::fromUtf8(symbol.data(), static_cast<qsizetype>(symbol.size())))
            .has_value();
    };
    for (const ClipCollection &collection : ClipCollection::defaults()) {
        EXPECT_TRUE(known(collection.symbolName))
            << collection.name << ": " << collection.symbolName;
    }
    for (const auto &[format, raw] : RawEnumTraits<ContentFormat>::cases) {
        EXPECT_TRUE(known(symbolName(format))) << raw << ": " << symbolName(format);
    }
    // The empty query stands for a library with nothing in it, the other for a search without a
    // match; the two may name different symbols.
    for (const std::string_view query : {"", "no such clip"}) {
        const auto symbol = LibraryPanelText::emptyState(query).symbol;
        EXPECT_TRUE(known(symbol)) << "empty state: " << symbol;
    }
    for (const AppAction &action : AppAction::primaryCases()) {
        const auto symbol = action.symbolName();
        // An action may go without a symbol, so an empty name passes; a name that is given must be
        // known.
        EXPECT_TRUE(symbol.empty() || known(symbol)) << action.title() << ": " << symbol;
    }
}

// The format menu lists every format with its symbol: one drawn as a check mark would read as
// the format the clip has.
TEST(SymbolImage, NoFormatIsDrawnAsACheckMark)
{
    std::vector<SymbolSource> checks;
    for (const char *check : {"checkmark", "checkmark.circle", "checkmark.square.fill"}) {
        // Compares what is drawn instead of the names, so a format with a different symbol name
        // that leads to the same drawing is caught too. These three names must be in the table, as
        // the result is dereferenced unchecked.
        checks.push_back(*SymbolTable::source(QString::fromLatin1(check)));
    }
    for (const auto &[format, raw] : RawEnumTraits<ContentFormat>::cases) {
        const auto symbol = symbolName(format);
        const auto drawn = SymbolTable::source(
            QString::fromUtf8(symbol.data(), static_cast<qsizetype>(symbol.size())));
        ASSERT_TRUE(drawn.has_value()) << raw;
        EXPECT_EQ(std::find(checks.begin(), checks.end(), *drawn), checks.end())
            << raw << " is drawn as " << drawn->name.toStdString();
    }
}

// Symbol images are kept once drawn: the same symbol again, in another tint or at another
// size, is drawn as asked, not as it was kept.
TEST(SymbolImage, KeptImagesFollowTheTintAndTheSize)
{
    test::uiApplication();
    const auto drawn = [](const QColor &tint, int side) {
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        SymbolImage::paintTinted(painter, QRectF(0, 0, side, side), "trash", tint);
        return image;
    };
    // The most opaque pixel's colour, and how many pixels are inked.
    const auto ink = [](const QImage &image) {
        // Starts fully transparent, so the first pixel with any opacity replaces it. The QColor
        // made from it below drops the alpha, which lets it be compared with a plain opaque
        // colour.
        QRgb strongest = 0;
        int inked = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                inked += qAlpha(pixel) > 64 ? 1 : 0;
                strongest = qAlpha(pixel) > qAlpha(strongest) ? pixel : strongest;
            }
        }
        return std::pair{QColor(strongest), inked};
    };
    // Red is drawn before blue at the same size, so a kept image that ignored the tint would come
    // back red the second time.
    const auto red = ink(drawn(Qt::red, 24));
    const auto blue = ink(drawn(Qt::blue, 24));
    EXPECT_EQ(red.first, QColor(Qt::red));
    EXPECT_EQ(blue.first, QColor(Qt::blue));
    EXPECT_EQ(red.second, blue.second);
    // Twice the side gives about four times the area; asking for more than double leaves room for
    // edges and thin strokes, yet fails if the 24 pixel image were drawn unscaled.
    EXPECT_GT(ink(drawn(Qt::red, 48)).second, 2 * red.second);
    EXPECT_EQ(drawn(Qt::red, 24), drawn(Qt::red, 24));
}

// The overflow button's icon is read when it is first drawn: it must then be Fusion's own,
// for either direction, at any size it is asked for.
TEST(ControlStyle, ExtensionIconsDrawAsTheBaseStyleDraws)
{
    test::uiApplication();
    ControlStyle style;
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    QWidget leftToRight;
    QWidget rightToLeft;
    rightToLeft.setLayoutDirection(Qt::RightToLeft);
    for (const auto which :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
        for (const QWidget *widget : {&leftToRight, &rightToLeft}) {
            const QIcon deferred = style.standardIcon(which, nullptr, widget);
            const QIcon expected = fusion->standardIcon(which, nullptr, widget);
            // Without this, two empty icons would compare as equal and the test would prove
            // nothing.
            ASSERT_FALSE(expected.isNull());
            EXPECT_FALSE(deferred.isNull());
            // Asked before any pixmap is drawn, so the icon has to know its sizes without having
            // been painted first.
            EXPECT_EQ(deferred.availableSizes(), expected.availableSizes());
            for (const int side : {8, 16, 32}) {
                const QImage got = deferred.pixmap(side, side).toImage();
                // Both images are brought to one format first, so the comparison is about pixels
                // and not about how each style happens to store them.
                EXPECT_EQ(got.convertToFormat(QImage::Format_ARGB32),
                          expected.pixmap(side, side).toImage().convertToFormat(
                              QImage::Format_ARGB32))
                    << which << " at " << side << (widget == &rightToLeft ? ", right to left" : "");
            }
        }
    }
}

// A menu bar too narrow for its menus shows its overflow button with the icon drawn.
TEST(ControlStyle, AnOverflowingMenuBarDrawsItsExtensionButton)
{
    test::uiApplication();
    // Declared before the bar, because setStyle does not take ownership: the bar is destroyed
    // first and never holds a dangling style.
    ControlStyle style;
    QMenuBar bar;
    bar.setStyle(&style);
    for (int i = 0; i < 12; ++i) {
        bar.addMenu(QStringLiteral("Menu number %1").arg(i));
    }
    // Twelve menus cannot fit into 160 pixels, so the bar has to move some of them behind its
    // overflow button.
    bar.resize(160, bar.sizeHint().height());
    bar.show();
    QTest::qWait(10);
    // This is the object name Qt itself gives the button; if Qt renamed it, the search would
    // return null and the next line would stop the test.
    auto *extension = bar.findChild<QToolButton *>(QStringLiteral("qt_menubar_ext_button"));
    ASSERT_NE(extension, nullptr);
    ASSERT_TRUE(extension->isVisible());
    const QImage drawn = extension->icon().pixmap(16, 16).toImage();
    bool painted = false;
    for (int y = 0; y < drawn.height() && !painted; ++y) {
        for (int x = 0; x < drawn.width() && !painted; ++x) {
            painted = drawn.pixelColor(x, y).alpha() > 0;
        }
    }
    EXPECT_TRUE(painted);
}

TEST(FormatIcon, DrawsAssetsInsideTheirScaledSquareAndSymbolsInTheWholeSquare)
{
    test::uiApplication();
    FormatIcon json(ContentFormat::json, 20);
    EXPECT_EQ(json.size(), QSize(20, 20));
    // An asset takes 0.86 of the side: 20 × 0.86 = 17.2, centred on 10, so it starts at 10 − 8.6 =
    // 1.4. The url format below is drawn from a symbol and fills the whole 20.
    EXPECT_EQ(json.imageRect(), QRectF(10 - 8.6, 10 - 8.6, 17.2, 17.2));
    FormatIcon url(ContentFormat::url, 20);
    EXPECT_EQ(url.imageRect(), QRectF(0, 0, 20, 20));
}

TEST(SourceAppIcon, ShowsTheBrandMarkOrTheNeutralGlyphWhenNothingIsInstalled)
{
    test::uiApplication();
    using Content = SourceAppIconRule::Content;
    // The name alone, without an application identifier, is enough to find the brand mark; with
    // neither, the neutral symbol is left.
    const SourceAppIcon claude(std::nullopt, QString("Claude"), 16);
    ASSERT_TRUE(std::holds_alternative<Content::BrandMark>(claude.content().shown));
    const SourceAppIcon unknown(std::nullopt, std::nullopt, 16);
    EXPECT_TRUE(std::holds_alternative<Content::Symbol>(unknown.content().shown));
}

class ThemeFixture : public ::testing::Test {
protected:
    ThemeFixture() { test::uiApplication(); }
    // The order of these members matters: each one is built from those above it and destroyed
    // before them. The settings live in a temporary folder, so the user's own are neither read nor
    // changed.
    test::TempDir folder;
    UserDefaults defaults{folder / "defaults.json"};
    SettingsStore settings{defaults};
    DesktopAppearance desktop{makeQPalette(MorvanePalette::light()), false};
    AppearanceModel appearance{settings, desktop};
};

TEST_F(ThemeFixture, AThemeChangeReachesExistingWidgets)
{
    QWidget window;
    auto *environment = new ViewEnvironment(&window);
    auto *panel = new PanelBackground(true, &window);
    auto *plain = new QWidget(&window);
    window.show();
    // Created after the widgets are made and shown, so what follows tests updates to existing
    // widgets and not their first setup.
    ThemeApplier applier(appearance, *environment);
    settings.setAppearance(AppearanceMode::light);
    QApplication::processEvents(); // the palette reaches widgets through posted events
    EXPECT_EQ(qobject_cast<QProxyStyle *>(QApplication::style())->baseStyle()->name().toLower(),
              "fusion");
    EXPECT_EQ(plain->palette().color(QPalette::Window), color(MorvanePalette::light().canvas));
    // The panel has no environment of its own and gets the one of the window above it, while the
    // plain widget gets its colours from the application palette. Both routes have to follow the
    // setting.
    EXPECT_EQ(ViewEnvironment::of(panel).palette(), MorvanePalette::light());

    settings.setAppearance(AppearanceMode::dark);
    QApplication::processEvents();
    EXPECT_EQ(plain->palette().color(QPalette::Window), color(MorvanePalette::dark().canvas));
    // The group is named because a widget's palette otherwise answers for its current state, and
    // the window may not be the active one here.
    EXPECT_EQ(plain->palette().color(QPalette::Active, QPalette::Highlight),
              color(MorvanePalette::dark().accent));
    EXPECT_EQ(ViewEnvironment::of(panel).palette(), MorvanePalette::dark());

    // The panel repaints in the new palette: its raised fill.
    panel->resize(60, 40);
    const QImage image = panel->grab().toImage();
    // The panel is 60 by 40, so (30, 20) is its centre, away from the edge, and (30, 0) lies on
    // the top border.
    EXPECT_EQ(QColor(image.pixel(30, 20)), color(MorvanePalette::dark().surfaceRaised));
    EXPECT_EQ(QColor(image.pixel(30, 0)), color(MorvanePalette::dark().border));
}

// The test framework builds a new fixture for each test, so each starts with an untouched switch.
class GlassSwitchTest : public ::testing::Test {
protected:
    GlassSwitchTest() { test::uiApplication(); }
    GlassSwitch toggle;
};

TEST_F(GlassSwitchTest, IsTheTracksSizeWithoutALabelAndNamedToggle)
{
    EXPECT_EQ(toggle.sizeHint(), QSize(38, 22));
    EXPECT_EQ(toggle.accessibleName(), "Toggle");
    GlassSwitch labelled(QString("Watch automatically"));
    EXPECT_EQ(labelled.accessibleName(), "Watch automatically");
    labelled.resize(300, 22);
    // The track keeps its 38 pixels and moves to the right end: 300 − 38 = 262.
    EXPECT_EQ(labelled.trackRect(), QRectF(262, 0, 38, 22)); // at the trailing edge
}

TEST_F(GlassSwitchTest, PressWidensTheKnobAndAClickTurnsItOnOnce)
{
    QSignalSpy toggled(&toggle, &QAbstractButton::toggled);
    toggle.resize(38, 22);
    send(&toggle, QEvent::MouseButtonPress, Qt::LeftButton, {10, 11});
    EXPECT_TRUE(toggle.isPressed());
    // A press already starts a drag, of length zero. That is different from no drag at all, which
    // the release brings back as an empty optional.
    EXPECT_EQ(toggle.dragOffset(), 0.0);
    EXPECT_DOUBLE_EQ(toggle.knobOffsetTarget(), 0);
    // The knob grows from 18 to 22 while held and shrinks back on release.
    EXPECT_DOUBLE_EQ(toggle.knobWidthTarget(), 22);
    EXPECT_DOUBLE_EQ(toggle.trackScaleTarget(), 1.0);

    send(&toggle, QEvent::MouseButtonRelease, Qt::LeftButton, {11, 11});
    EXPECT_TRUE(toggle.isOn());
    // Exactly one signal: a second toggle from the button's ordinary click handling would turn the
    // switch off again.
    EXPECT_EQ(toggled.count(), 1);
    EXPECT_FALSE(toggle.isPressed());
    EXPECT_EQ(toggle.dragOffset(), std::nullopt);
    // The knob's travel is 16: the track's 38 less the knob's 18 leaves 20, and the other 4 remain
    // as the gap around it.
    EXPECT_DOUBLE_EQ(toggle.knobOffsetTarget(), 16);
    EXPECT_DOUBLE_EQ(toggle.knobWidthTarget(), 18);
    EXPECT_EQ(toggle.lastCommitMotion(), Motion::spring(0.32, 1.0));
}

TEST_F(GlassSwitchTest, DragPastTheEndSqueezesAndReleaseCommitsByTheProjection)
{
    toggle.resize(38, 22);
    send(&toggle, QEvent::MouseButtonPress, Qt::LeftButton, {5, 11}, 1000);
    send(&toggle, QEvent::MouseMove, Qt::NoButton, {35, 11}, 3000, Qt::LeftButton);
    // The pointer moved 30, which is 14 beyond the travel of 16, but the knob goes just 5.1983
    // beyond it. The same amount comes off the held width, 22 − 5.1983 = 16.8017, so offset and
    // width still add up to the track's 38.
    EXPECT_NEAR(toggle.knobOffset(), 21.1983, 1e-3);
    EXPECT_NEAR(toggle.knobWidthTarget(), 16.8017, 1e-3);
    send(&toggle, QEvent::MouseButtonRelease, Qt::LeftButton, {35, 11}, 3001);
    EXPECT_TRUE(toggle.isOn());
    EXPECT_EQ(toggle.lastCommitMotion(), Motion::spring(0.32, 0.72)); // moved more than 4

    // A short drag that ends short of the middle keeps the value, with a settling spring.
    GlassSwitch other;
    other.resize(38, 22);
    send(&other, QEvent::MouseButtonPress, Qt::LeftButton, {5, 11}, 1000);
    // 3 pixels in two seconds is too slow to carry the knob on, so its place decides: 3 is short
    // of 8, half of the travel.
    send(&other, QEvent::MouseMove, Qt::NoButton, {8, 11}, 3000, Qt::LeftButton);
    send(&other, QEvent::MouseButtonRelease, Qt::LeftButton, {8, 11}, 3001);
    EXPECT_FALSE(other.isOn());
    EXPECT_EQ(other.lastCommitMotion(), Motion::spring(0.32, 1.0));

    // A quick flick of 6 to the right is thrown on.
    GlassSwitch flicked;
    flicked.resize(38, 22);
    send(&flicked, QEvent::MouseButtonPress, Qt::LeftButton, {5, 11}, 1000);
    // 6 pixels in 10 ms. The place alone, still short of 8, would keep the switch off; the speed
    // is what carries the projected end past the middle.
    send(&flicked, QEvent::MouseMove, Qt::NoButton, {11, 11}, 1010, Qt::LeftButton);
    send(&flicked, QEvent::MouseButtonRelease, Qt::LeftButton, {11, 11}, 1011);
    EXPECT_TRUE(flicked.isOn());
}

TEST_F(GlassSwitchTest, ReducedMotionEasesAndOutsideChangesSkipTheCommitAnimation)
{
    QWidget root;
    auto *environment = new ViewEnvironment(&root);
    // With the first flag set, the knob and the track both get a plain ease in place of the
    // springs checked above.
    environment->setAccessibility({true, false, false});
    auto *reduced = new GlassSwitch(std::nullopt, &root);
    reduced->resize(38, 22);
    send(reduced, QEvent::MouseButtonPress, Qt::LeftButton, {5, 11});
    send(reduced, QEvent::MouseButtonRelease, Qt::LeftButton, {5, 11});
    EXPECT_EQ(reduced->lastCommitMotion(), Motion::easeOut(0.15));
    EXPECT_EQ(reduced->lastTrackMotion(), Motion::easeOut(0.15));

    toggle.setOn(true);
    // Reads the current offset and not the target, so a running animation would show here as a
    // value below 16.
    EXPECT_DOUBLE_EQ(toggle.knobOffset(), 16); // at once
}

TEST(MiddleClickCatcher, RunsOnAMiddleReleaseInsideAndLetsEverythingElseThrough)
{
    test::uiApplication();
    // The lists record what gets past the catcher. The middle presses sent below never appear in
    // them, which shows they are swallowed.
    struct Row : QWidget {
        QList<Qt::MouseButton> presses;
        QList<Qt::MouseButton> releases;
        void mousePressEvent(QMouseEvent *e) override { presses.append(e->button()); }
        void mouseReleaseEvent(QMouseEvent *e) override { releases.append(e->button()); }
    } row;
    row.resize(200, 30);
    int first = 0;
    int second = 0;
    onMiddleClick(&row, [&] { ++first; });

    send(&row, QEvent::MouseButtonPress, Qt::MiddleButton, {10, 10});
    send(&row, QEvent::MouseButtonRelease, Qt::MiddleButton, {12, 10});
    EXPECT_EQ(first, 1);

    for (const auto button : {Qt::LeftButton, Qt::RightButton, Qt::BackButton, Qt::ForwardButton}) {
        send(&row, QEvent::MouseButtonPress, button, {10, 10});
        send(&row, QEvent::MouseButtonRelease, button, {10, 10});
    }
    EXPECT_EQ(first, 1);
    const QList<Qt::MouseButton> passed{Qt::LeftButton, Qt::RightButton, Qt::BackButton,
                                        Qt::ForwardButton};
    EXPECT_EQ(row.presses, passed);
    EXPECT_EQ(row.releases, passed);

    send(&row, QEvent::MouseButtonPress, Qt::MiddleButton, {10, 10});
    // The row is 200 wide, so a release at 500 falls outside and cancels the click, as with an
    // ordinary button.
    send(&row, QEvent::MouseButtonRelease, Qt::MiddleButton, {500, 10}); // outside
    EXPECT_EQ(first, 1);

    // Registering again replaces the callback instead of adding one: the next click runs the
    // second and leaves the first count at 1.
    onMiddleClick(&row, [&] { ++second; }); // redrawn with a new callback
    send(&row, QEvent::MouseButtonPress, Qt::MiddleButton, {10, 10});
    send(&row, QEvent::MouseButtonRelease, Qt::MiddleButton, {10, 10});
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST(ReadingMarker, SitsBesideTheBlockReadAndGlidesOnlyWhenTheBlockChanges)
{
    test::uiApplication();
    QWidget reader;
    reader.resize(400, 600);
    auto *first = new QWidget(&reader);
    first->setGeometry(40, 20, 300, 40);
    auto *second = new QWidget(&reader);
    // Just 5 high, to bring out the bar's smallest height.
    second->setGeometry(40, 100, 300, 5);
    auto *stale = new QWidget(&reader);
    stale->setGeometry(40, 300, 300, 50);

    reader.show(); // moves reach hidden widgets only once shown
    BlockBounds anchors = BlockBounds::of(0, first);
    anchors.merge(BlockBounds::of(1, stale));
    anchors.merge(BlockBounds::of(1, second)); // the later publication wins
    auto *marker = new ReadingMarker(&reader);
    marker->setAnchors(anchors);
    // Anchors alone show nothing; a block has to be chosen as well.
    EXPECT_EQ(marker->barTarget(), std::nullopt);
    EXPECT_FALSE(marker->isShown());

    marker->setBlock(0);
    // The bar takes the block's top and height, 20 and 40, and stands 15.5 to the left of its
    // edge: 40 − 15.5 = 24.5.
    EXPECT_EQ(marker->barTarget(), QRectF(24.5, 20, 3, 40));
    EXPECT_TRUE(marker->isShown());

    EXPECT_EQ(marker->barRect(), *marker->barTarget()); // appears in place

    marker->setBlock(1);
    // A bar as short as the block would be hard to see, so it becomes 12 high and is centred on
    // the block's middle, 100 + 2.5. That the middle is not near 325 shows that the stale anchor
    // was replaced.
    EXPECT_EQ(marker->barTarget(), QRectF(24.5, 102.5 - 6, 3, 12));
    // No events have been processed since setBlock, so the glide cannot have arrived yet. The move
    // below ends it and puts the bar straight at its new place.
    EXPECT_NE(marker->barRect(), *marker->barTarget()); // glides there
    second->move(40, 200);                              // the block moves: the bar follows at once
    EXPECT_EQ(marker->barRect(), QRectF(24.5, 202.5 - 6, 3, 12));

    marker->setBlock(7); // no anchor: nothing drawn
    EXPECT_EQ(marker->barTarget(), std::nullopt);
    EXPECT_FALSE(marker->isShown());
}

TEST(FocusRing, FadesWithFocusAndLetsClicksOnItsLineReachTheContent)
{
    test::uiApplication();
    struct Content : QWidget {
        QList<QPoint> presses;
        void mousePressEvent(QMouseEvent *e) override { presses.append(e->position().toPoint()); }
    };
    auto *content = new Content;
    FocusRing ring(content, 4, 6);
    ring.resize(200, 100);
    // The opacity targets are read, so the test does not have to wait for the fade.
    EXPECT_DOUBLE_EQ(ring.ringOpacityTarget(), 0);
    ring.setFocused(true);
    EXPECT_DOUBLE_EQ(ring.ringOpacityTarget(), 1);
    ring.setFocused(false);
    EXPECT_DOUBLE_EQ(ring.ringOpacityTarget(), 0);

    QTest::mouseClick(&ring, Qt::LeftButton, {}, QPoint(2, 50)); // on the ring's line
    QTest::mouseClick(&ring, Qt::LeftButton, {}, QPoint(100, 50));
    // Both clicks arrive with the coordinates they were sent with, so the content fills the ring's
    // whole area and the line is merely drawn over it.
    EXPECT_EQ(content->presses, (QList<QPoint>{QPoint(2, 50), QPoint(100, 50)}));
}

TEST(IconButton, TakesClicksInItsCornersAndDrawsInTheSecondaryColour)
{
    test::uiApplication();
    int clicks = 0;
    IconButton button("xmark", "Close", std::nullopt);
    QObject::connect(&button, &QAbstractButton::clicked, [&] { ++clicks; });
    EXPECT_EQ(button.size(), QSize(24, 24));
    EXPECT_EQ(button.toolTip(), "Close");
    // No environment is set above this button, and it then falls back to the dark palette.
    EXPECT_EQ(button.symbolColor(), color(MorvanePalette::dark().textSecondary));
    // The first and the last pixel of the 24 by 24 square, so the whole square takes clicks and
    // not just the drawn cross.
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(0, 0));
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(23, 23));
    EXPECT_EQ(clicks, 2);
    IconButton tinted("xmark", "Close", QColor(Qt::red));
    EXPECT_EQ(tinted.symbolColor(), QColor(Qt::red));
}

TEST(RailButton, ActiveKeepsItsSoftGroundAndInactiveRaisesOnHover)
{
    test::uiApplication();
    const MorvanePalette &palette = MorvanePalette::dark();
    const auto groundAt = [](RailButton &button) {
        QImage image(28, 28, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        // Leaving out the window background flag keeps the image transparent wherever the button
        // itself paints nothing, so an alpha of 0 means no ground.
        button.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        // Near the left edge at half height, inside the ground but clear of the symbol. fromRgba
        // keeps the alpha, which a plain QColor made from the pixel would drop.
        return QColor::fromRgba(image.pixel(3, 14));
    };
    RailButton idle("square.stack", false, "Show Library");
    EXPECT_EQ(groundAt(idle).alpha(), 0);
    QEnterEvent enter(QPointF(3, 3), QPointF(3, 3), QPointF(3, 3));
    QApplication::sendEvent(&idle, &enter);
    EXPECT_TRUE(idle.isHovering());
    EXPECT_EQ(groundAt(idle), color(palette.surfaceRaised));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&idle, &leave);
    EXPECT_EQ(groundAt(idle).alpha(), 0);

    RailButton active("square.stack", true, "Show Library");
    QApplication::sendEvent(&active, &enter);
    // Hovered as well as active, yet it keeps its faint ground instead of the raised one. The
    // tolerance covers rounding to 8 bits: 0.16 becomes 41 of 255, about 0.161.
    EXPECT_NEAR(groundAt(active).alphaF(), 0.16, 0.01);
    EXPECT_EQ(active.accessibleName(), "Show Library");

    // A screen reader hears which entry is the current one, and follows a change.
    auto *reader = QAccessible::queryAccessibleInterface(&active);
    // The same interface is asked again after setActive, so its state has to be worked out at each
    // call and not kept from the first.
    ASSERT_TRUE(reader);
    EXPECT_TRUE(reader->state().selected);
    EXPECT_TRUE(reader->state().checked);
    active.setActive(false);
    EXPECT_FALSE(reader->state().selected);
    EXPECT_FALSE(reader->state().checked);
    // The first button made reports its state too, as an entry that can be the current one.
    const auto idleState = QAccessible::queryAccessibleInterface(&idle)->state();
    EXPECT_TRUE(idleState.checkable);
    EXPECT_FALSE(idleState.checked);
}

TEST(MetaChip, ShowsTheIconOverTheSymbolAndCutsLongTextAtItsTail)
{
    test::uiApplication();
    auto *icon = new FormatIcon(ContentFormat::json, 10);
    MetaChip both(QString("clock"), icon, "2 min. ago", std::nullopt);
    EXPECT_FALSE(both.showsSymbol());
    // The chip becomes the icon's parent and so deletes it; the icon must not be deleted by the
    // caller. It also gets the chip's colour through its palette, as the next check shows.
    EXPECT_EQ(icon->parentWidget(), &both);
    EXPECT_EQ(icon->palette().color(QPalette::WindowText), both.chipColor());
    MetaChip symbol(QString("clock"), nullptr, "2 min. ago", std::nullopt);
    EXPECT_TRUE(symbol.showsSymbol());
    EXPECT_EQ(symbol.chipColor(), color(MorvanePalette::dark().textTertiary));
    MetaChip textOnly(std::nullopt, nullptr, "A rather long line of metadata", QColor(Qt::red));
    EXPECT_FALSE(textOnly.showsSymbol());
    textOnly.resize(textOnly.sizeHint());
    // At its preferred width the text fits whole; at 60 pixels it ends in the ellipsis character,
    // U+2026.
    EXPECT_EQ(textOnly.shownText(), textOnly.text());
    textOnly.resize(60, textOnly.height());
    EXPECT_TRUE(textOnly.shownText().endsWith(QChar(0x2026)));
}

TEST(ElidedLabel, CutsAtHeadMiddleOrTailAndKeepsTheWholeTextForTooltips)
{
    test::uiApplication();
    const QString path = "/home/someone/projects/morvane/docs/notes/reading.md";
    ElidedLabel label(path, Qt::ElideLeft);
    label.resize(label.sizeHint());
    label.show();
    EXPECT_EQ(label.shownText(), path);
    // The tooltip is filled just while the text is cut, since it would otherwise repeat what can
    // be read already.
    EXPECT_TRUE(label.toolTip().isEmpty());
    label.resize(120, label.height());
    EXPECT_TRUE(label.shownText().startsWith(QChar(0x2026)));
    // Cutting at the head keeps the file name, the part that tells one path from another.
    EXPECT_TRUE(label.shownText().endsWith("reading.md"));
    EXPECT_EQ(label.toolTip(), path);
    label.setElideMode(Qt::ElideMiddle);
    // A new mode cuts the text again at the same width, without a resize. Screen readers get the
    // whole path whichever mode is set.
    EXPECT_TRUE(label.shownText().startsWith("/home"));
    EXPECT_TRUE(label.shownText().contains(QChar(0x2026)));
    label.setElideMode(Qt::ElideRight);
    EXPECT_TRUE(label.shownText().endsWith(QChar(0x2026)));
    EXPECT_EQ(label.accessibleName(), path);

    label.setText("two\nlines");
    // The label has a single line, so a line break becomes a space, and text() returns the changed
    // string and not the one passed in.
    EXPECT_EQ(label.text(), "two lines");
}

} // namespace
} // namespace morvane
