// Pictures of the main window: a library of everyday clips with a Claude answer open in
// the reading pane, in a light and a dark theme, written as PNG files to
// $MORVANE_SCREENSHOTS when it is set (`make screenshots`).

#include <QApplication>
#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

#include "app/clipboard/ClipboardRepository.hpp"
#include "app/library/LibraryModel.hpp"
#include "app/settings/SettingsStore.hpp"
#include "app/settings/ViewEnvironment.hpp"
#include "app/shell/ShellFixture.hpp"
#include "core/settings/MorvanePalette.hpp"
#include "platform/settings/BundledFonts.hpp"
#include "platform/settings/TypographyFonts.hpp"
#include "ui/shared/KitSupport.hpp"
#include "ui/shared/ThemeApplier.hpp"
#include "ui/shell/MainWindow.hpp"
#include "ui/shell/MorvaneWindowController.hpp"
#include "ui/support/UiApplication.hpp"

namespace morvane {
namespace {

const char *const answer = R"(## Why the build fails on CI

The linker cannot find `libcmark-gfm-extensions.so` because the CI image installs only the
base package. Two changes fix it:

1. Add `libcmark-gfm-extensions-dev` to `scripts/install-deps`.
2. Link `morvane_core` against **both** libraries in `src/core/CMakeLists.txt`.

```cmake
target_link_libraries(morvane_core PUBLIC cmark-gfm cmark-gfm-extensions)
```

> The local build passed only because the extensions were already installed.

After this, `make test` passes on a clean Debian 12 machine.
)";

TEST(Screenshots, MainWindowInALightAndADarkTheme)
{
    test::uiApplication();
    BundledFonts::registerAll();
    const QString folder = qEnvironmentVariable("MORVANE_SCREENSHOTS");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
    }
    test::Shell shell;
    shell.settings().setShowsLibraryPanel(true);
    shell.settings().setWorkspaceMode(WorkspaceMode::library);
    const struct {
        const char *text;
        const char *source;
    } clips[] = {
        {"git rebase -i --autosquash origin/main", "Terminal"},
        {"https://doc.qt.io/qt-6/qabstractitemmodel.html", "Firefox"},
        {"{\n  \"name\": \"morvane\",\n  \"version\": \"0.4.0\",\n  \"private\": true\n}",
         "Visual Studio Code"},
        {"--- a/src/app/shell/KeyRoute.cpp\n+++ b/src/app/shell/KeyRoute.cpp\n@@ -12,3 +12,4 @@\n"
         " namespace morvane {\n+// Keys by position, not by character.\n",
         "Terminal"},
        {"SELECT id, title FROM clips WHERE favorite = 1 ORDER BY created_at DESC;", "DBeaver"},
        {"Meeting moved to Thursday 14:00, room 3.12. Bring the release checklist.", "Thunderbird"},
        {"ninja: build stopped: subcommand failed.\nFAILED: src/ui/CMakeFiles/morvane_ui.dir/shell",
         "Terminal"},
        {"std::ranges::sort(rows, {}, &Row::score);", "Visual Studio Code"},
        {answer, "Claude Code"},
    };
    for (const auto &clip : clips) {
        shell.advance(97);
        ClipCapture capture;
        capture.rawText = clip.text;
        capture.sourceApplicationName = clip.source;
        capture.capturedAt = shell.now;
        capture.cameFromClaudeCode = std::string(clip.source) == "Claude Code";
        ASSERT_TRUE(shell.repository().record(capture));
    }
    auto &library = shell.environment->libraryModel();
    library.setSelection(LibrarySelection::clip(shell.repository().summaries().front().id()));

    MorvaneWindowController controller(*shell.environment);
    auto &window = controller.window();
    auto *environment = &window.viewEnvironment();
    window.setFont(TypographyFonts::ui(Typography::standard(), 13, FontWeight::regular));
    const struct {
        const char *name;
        MorvanePalette palette;
    } themes[] = {
        {"light", MorvanePalette::light()},
        {"dark", MorvanePalette::dark()},
    };
    for (const auto &theme : themes) {
        ThemeApplier::applyToApplication(theme.palette);
        environment->setPalette(theme.palette);
        controller.show();
        window.resize(1180, 760);
        QTest::qWait(400);
        const QImage picture = window.grab().toImage();
        ASSERT_FALSE(picture.isNull());
        // The reading pane's canvas fills the middle of the window.
        EXPECT_EQ(QColor(picture.pixel(picture.width() / 2, picture.height() - 6)),
                  color(theme.palette.canvas));
        if (!folder.isEmpty()) {
            EXPECT_TRUE(
                picture.save(QDir(folder).filePath(QString("main-window-%1.png").arg(theme.name))));
        }
    }
}

} // namespace
} // namespace morvane
