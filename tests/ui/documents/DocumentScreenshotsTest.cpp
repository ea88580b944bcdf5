// Pictures of the reading pane: a Markdown file holding every block kind, a right-to-left
// document and the same pane in text mode, in a light and a dark theme, written as PNG
// files to $MORVANE_SCREENSHOTS when it is set (`make screenshots`).

#include <QApplication>
#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

#include "app/settings/ViewEnvironment.hpp"
#include "core/settings/MorvanePalette.hpp"
#include "platform/settings/BundledFonts.hpp"
#include "platform/settings/TypographyFonts.hpp"
#include "support/FakeReadingPaneSource.hpp"
#include "support/Fixtures.hpp"
#include "ui/documents/DocumentView.hpp"
#include "ui/documents/DocumentViewer.hpp"
#include "ui/shared/KitSupport.hpp"
#include "ui/shared/ThemeApplier.hpp"
#include "ui/support/UiApplication.hpp"

namespace morvane {
namespace {

// Draws each of the three documents in both themes, six windows in all, each with its own source
// and viewer. The checks on the picture run whether or not a folder is set; the variable decides
// just whether files are written.
TEST(Screenshots, DocumentsInALightAndADarkTheme)
{
    test::uiApplication();
    BundledFonts::registerAll();
    const QString folder = qEnvironmentVariable("MORVANE_SCREENSHOTS");
    // Saving an image does not create folders, so a missing one is made here.
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
    }
    const struct {
        const char *name;
        MorvanePalette palette;
    } themes[] = {
        {"light", MorvanePalette::light()},
        {"dark", MorvanePalette::dark()},
    };
    const struct {
        const char *name;
        const char *fixture;
        DisplayMode mode;
        bool focus;
    } documents[] = {
        {"document-every-block", "markdown/every-block.md", DisplayMode::document, false},
        {"document-right-to-left", "markdown/right-to-left.md", DisplayMode::document, true},
        {"document-text-mode", "markdown/right-to-left.md", DisplayMode::text, false},
    };
    for (const auto &theme : themes) {
        // The application's look is set before any window of this theme exists, and the window's
        // own environment then gets the same palette.
        ThemeApplier::applyToApplication(theme.palette);
        for (const auto &document : documents) {
            QWidget window;
            auto *environment = new ViewEnvironment(&window);
            environment->setPalette(theme.palette);
            window.setFont(TypographyFonts::ui(Typography::standard(), 13, FontWeight::regular));
            test::FakeReadingPaneSource source;
            auto clip = test::clip(test::readFixture(document.fixture), ContentFormat::markdown,
                                   "Release notes for the parser");
            // Set back from the current time, so the clip is about three minutes old whenever the
            // test runs.
            clip.item.createdAt = Clock::now() - std::chrono::minutes(3);
            clip.item.sourceApplicationName = "Terminal";
            source.clips = {clip};
            // The mode is stored under the clip's id, so it must be set after the clip is made.
            source.modes[clip.item.id.toString()] = document.mode;
            source.focus = document.focus;
            source.section = 1;
            auto *viewer = new DocumentViewer(source, {}, &window);
            window.resize(980, 1500);
            viewer->resize(980, 1500);
            window.show();
            // Plain text and raw modes show no document view.
            if (auto *view = viewer->documentView()) {
                // Blocks are otherwise built bit by bit from the event loop, and the picture could
                // catch the column half done.
                view->buildAll();
            }
            // Keeps the event loop running, so that pending layout and painting are finished
            // before the grab.
            QTest::qWait(300);
            const QImage picture = window.grab().toImage();
            ASSERT_FALSE(picture.isNull());
            // A point 10 pixels in from the bottom right corner lies outside the text, so it must
            // show the bare canvas. A theme that did not reach the pane fails here.
            EXPECT_EQ(QColor(picture.pixel(picture.width() - 10, picture.height() - 10)),
                      color(theme.palette.canvas));
            // The names join document and theme, as in document-every-block-light.png.
            if (!folder.isEmpty()) {
                EXPECT_TRUE(picture.save(
                    QDir(folder).filePath(QString("%1-%2.png").arg(document.name, theme.name))));
            }
        }
    }
}

} // namespace
} // namespace morvane
