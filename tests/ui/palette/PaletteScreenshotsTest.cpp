// The command palette over a window, with clips and commands, in a light and a dark theme,
// written as PNG files to $MORVANE_SCREENSHOTS when it is set (`make screenshots`).

#include <QDir>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include "app/support/LibraryFixture.hpp"
#include "core/settings/ThemeCatalog.hpp"
#include "platform/settings/BundledFonts.hpp"
#include "ui/palette/CommandPaletteOverlay.hpp"
#include "ui/palette/CommandPaletteView.hpp"
#include "ui/shared/KitSupport.hpp"
#include "ui/shared/ThemeApplier.hpp"
#include "ui/support/UiApplication.hpp"

namespace morvane::palette_screenshots_test {
namespace {

// One state of the palette to draw; highlighted is the number of steps down taken after the query
// is typed, not a row that is set directly.
struct Picture {
    const char *name;
    const char *query;
    int highlighted;
};

} // namespace

TEST(Screenshots, CommandPaletteInALightAndADarkTheme)
{
    test::uiApplication();
    BundledFonts::registerAll();
    const QString folder = qEnvironmentVariable("MORVANE_SCREENSHOTS");
    if (!folder.isEmpty())
        QDir().mkpath(folder);

    // One library serves both themes and all their pictures, since the loops below only display
    // it.
    test::LibraryFixture library;
    // Lets the private key recorded below stay in the library as a sensitive clip.
    library.settings.store().setSkipsSensitiveContent(false);
    library.record("git log --oneline --graph --decorate", "org.gnome.Terminal");
    library.record("# Release notes\n\n- faster search\n- palette");
    library.record("{\"name\": \"morvane\", \"version\": 1}");
    library.record(test::privateKeyText);
    library.record("https://example.org/docs/search");
    library.record("Remember to rebase onto main before the review.");

    const struct {
        const char *name;
        MorvanePalette palette;
    } themes[] = {
        {"light", MorvanePalette::light()},
        {"dark", MorvanePalette::dark()},
    };
    // Four states in two themes make eight files, from palette-light.png to
    // palette-empty-dark.png.
    const Picture pictures[] = {
        {"palette", "", 1},
        {"palette-search", "log", 0},
        {"palette-commands", "zoom", 1},
        {"palette-empty", "qqqq", 0},
    };
    for (const auto &theme : themes) {
        ThemeApplier::applyToApplication(theme.palette);
        for (const auto &picture : pictures) {
            QWidget window;
            auto *environment = new ViewEnvironment(&window);
            environment->setPalette(theme.palette);
            window.setAutoFillBackground(true);
            window.resize(900, 620);
            // The host has no callbacks, as nothing here closes the palette or runs a row. The
            // overlay is created before window.show(), so it appears with its parent and needs no
            // show() of its own.
            auto *overlay = new CommandPaletteOverlay(library.model, PaletteHost{}, &window);
            window.show();
            QTest::keyClicks(overlay->panel()->field(), picture.query);
            // The steps come after the typing, so they move through the rows for that query. A
            // count of 0 leaves the highlight where the query put it.
            for (int i = 0; i < picture.highlighted; ++i)
                overlay->presenter().move(1);
            // Gives the event loop time to deliver pending layout and paint events before the
            // grab.
            QTest::qWait(100);
            const QImage image = window.grab().toImage();
            ASSERT_FALSE(image.isNull());
            if (!folder.isEmpty()) {
                EXPECT_TRUE(image.save(
                    QDir(folder).filePath(QString("%1-%2.png").arg(picture.name, theme.name))));
            }
        }
    }
}

} // namespace morvane::palette_screenshots_test
