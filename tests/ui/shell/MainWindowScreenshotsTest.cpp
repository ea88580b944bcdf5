// Pictures of the main window: a library of everyday clips with a Claude answer open in
// the reading pane, in a light and a dark theme, written as PNG files to
// $MORVANE_SCREENSHOTS when it is set (`make screenshots`).

#include <QTest>

#include <gtest/gtest.h>

#include "ui/shared/KitSupport.hpp"
#include "ui/support/Screenshots.hpp"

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
    const test::Screenshots pictures;
    test::Shell shell;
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
        test::recordClip(shell, clip.text, clip.source, 97,
                         std::string(clip.source) == "Claude Code");
    }
    test::showNewestClip(shell);

    MorvaneWindowController controller(*shell.environment);
    auto &window = controller.window();
    for (const auto &theme : test::lightAndDark()) {
        test::showInTheme(controller, theme.palette);
        QTest::qWait(400);
        const QImage picture = window.grab().toImage();
        ASSERT_FALSE(picture.isNull());
        // The reading pane's canvas fills the middle of the window.
        EXPECT_EQ(QColor(picture.pixel(picture.width() / 2, picture.height() - 6)),
                  color(theme.palette.canvas));
        pictures.save(picture, QString("main-window-%1").arg(theme.name));
    }
}

} // namespace
} // namespace morvane
