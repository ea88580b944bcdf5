// The library panel with a lived-in library (code, a link, a secret, a long Hebrew note, open
// files, one with unsaved edits), in a light and a dark theme, written as PNG files to
// $MORVANE_SCREENSHOTS when it is set (`make screenshots`).

#include <QDir>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include "app/library/LibraryListModel.hpp"
#include "app/support/LibraryFixture.hpp"
#include "platform/settings/BundledFonts.hpp"
#include "ui/library/LibraryListView.hpp"
#include "ui/library/LibraryPanel.hpp"
#include "ui/shared/KitSupport.hpp"
#include "ui/shared/ThemeApplier.hpp"
#include "ui/support/UiApplication.hpp"

namespace morvane {
namespace {

// The fixed present handed to the row delegate, in seconds from the reference date, so the
// pictures do not change with the day they are taken.
constexpr double start = 700'000'000.0;

// One state of the panel to draw: name starts the PNG's file name, query is typed into the search
// field, and withFiles opens two files and rests the pointer on the link's card.
struct Picture {
    const char *name;
    const char *query;
    bool withFiles;
};

// Builds an open file in memory; nothing here reads path from disk. Different saved and buffer
// texts make a file with unsaved edits, equal ones a file without. The display name is the last
// path component: /home/dana/notes/release-plan.md gives release-plan.md.
TextFile openFileAt(const std::string &path, std::string saved, std::string buffer,
                    ContentFormat format)
{
    TextFile file;
    file.id = Uuid::generate();
    file.url = path;
    file.displayName = std::filesystem::path(path).filename().string();
    file.format = format;
    file.savedBuffer = std::move(saved);
    file.buffer = std::move(buffer);
    return file;
}

} // namespace

TEST(Screenshots, LibraryPanelInALightAndADarkTheme)
{
    test::uiApplication();
    BundledFonts::registerAll();
    // Empty when the variable is unset. The pictures are still drawn and checked for a null image
    // then; only the writing is left out.
    const QString folder = qEnvironmentVariable("MORVANE_SCREENSHOTS");
    if (!folder.isEmpty())
        QDir().mkpath(folder);

    const struct {
        const char *name;
        MorvanePalette palette;
    } themes[] = {
        {"light", MorvanePalette::light()},
        {"dark", MorvanePalette::dark()},
    };
    const Picture pictures[] = {
        {"library", "", true},
        {"library-search", "deploy", false},
        {"library-empty", "no such thing", false},
    };
    for (const auto &theme : themes) {
        ThemeApplier::applyToApplication(theme.palette);
        for (const auto &picture : pictures) {
            // A new library for each picture keeps the files opened and the favourite toggled for
            // one out of the next.
            test::LibraryFixture library;
            library.settings.store().setSkipsSensitiveContent(false);
            library.repository.saveCollections(ClipCollection::defaults());
            // Records text as if copied ago seconds in the past: 40 * 60 becomes an offset of
            // -2400. The calls below run from the oldest clip, three days back, to the newest, 12
            // seconds back. If the repository records nothing, the result is a default Uuid.
            const auto add = [&](std::string text, double ago, std::string bundle,
                                 std::string app) {
                auto capture = test::captureOf(std::move(text), -ago, std::move(bundle));
                capture.sourceApplicationName = std::move(app);
                const auto clip = library.repository.record(capture);
                return clip ? clip->item.id : Uuid{};
            };
            add("# Deploy checklist\n\n1. Tag the release\n2. Run the migrations\n3. Watch the "
                "error rate",
                3 * 86400, "org.gnome.TextEditor", "Text Editor");
            add("\u05D4\u05E2\u05E8\u05D5\u05EA \u05DC\u05D9\u05E9\u05D9\u05D1\u05EA "
                "\u05D4\u05E6\u05D5\u05D5\u05EA: \u05E6\u05E8\u05D9\u05DA "
                "\u05DC\u05E2\u05D3\u05DB\u05DF \u05D0\u05EA \u05DE\u05E1\u05DE\u05DA "
                "\u05D4\u05D0\u05E8\u05DB\u05D9\u05D8\u05E7\u05D8\u05D5\u05E8\u05D4 "
                "\u05DC\u05E4\u05E0\u05D9 \u05D4\u05E9\u05D7\u05E8\u05D5\u05E8 "
                "\u05D4\u05D1\u05D0 \u05D5\u05DC\u05D1\u05D3\u05D5\u05E7 \u05E9\u05DB\u05DC "
                "\u05D4\u05D1\u05D3\u05D9\u05E7\u05D5\u05EA \u05E2\u05D5\u05D1\u05E8\u05D5\u05EA",
                26 * 3600, "org.gnome.TextEditor", "Text Editor");
            const auto secret =
                add(test::privateKeyText, 5 * 3600, "org.gnome.Terminal", "Terminal");
            (void)secret;
            const auto link = add("https://docs.example.org/deploy/rollbacks#manual-steps", 40 * 60,
                                  "org.mozilla.firefox", "Firefox");
            const auto code = add("template <typename T>\nauto clamp(T value, T low, T high) -> T\n"
                                  "{\n    return std::max(low, std::min(value, high));\n}",
                                  3 * 60, "code", "Visual Studio Code");
            add("$ kubectl rollout status deploy/api\nWaiting for deployment \"api\" rollout to "
                "finish: 2 of 3 updated replicas are available...",
                12, "org.gnome.Terminal", "Terminal");
            // Flips the mark rather than setting it, so it counts on a link that is not yet a
            // favourite.
            library.repository.toggleFavorite(link);

            if (picture.withFiles) {
                // Saved text and buffer differ, so this is the file with unsaved edits; the next
                // one has equal texts.
                library.files.open(openFileAt("/home/dana/notes/release-plan.md", "# Plan\n",
                                              "# Plan\n\nShip on Thursday.\n",
                                              ContentFormat::markdown));
                library.files.open(openFileAt("/home/dana/src/morvane/src/app/library/"
                                              "LibraryModel.cpp",
                                              "int x;\n", "int x;\n", ContentFormat::sourceCode));
            }

            // Declared after library, so it is destroyed first, along with the panel that was
            // built on the library's model and repository.
            QWidget window;
            auto *environment = new ViewEnvironment(&window);
            environment->setPalette(theme.palette);
            window.setAutoFillBackground(true);
            window.resize(300, 720);
            auto *panel =
                new LibraryPanel(library.model, library.repository, FileActions{}, &window);
            // No layout is set on the window here, so the panel is given its size by hand.
            panel->resize(window.size());
            auto &delegate = panel->list()->rowDelegate();
            delegate.setNow([] { return dateFromReferenceSecondsUnchecked(start); });
            delegate.setHomeFolder("/home/dana");
            window.show();
            QTest::keyClicks(panel->searchField(), picture.query);
            library.model.setSelection(LibrarySelection::clip(code));
            // The link's row can be expected here because the query is empty. The assertion must
            // come before *row, which needs a value.
            if (picture.withFiles) {
                // The pointer rests on the link's card, which shows its buttons.
                const auto row = panel->rows().row(LibrarySelection::clip(link));
                ASSERT_TRUE(row);
                const QRect rect = panel->list()->visualRect(panel->rows().index(*row));
                // A pointer left there by an earlier picture sends no move: move it off first.
                QTest::mouseMove(panel->list()->viewport(), rect.topLeft() + QPoint(1, -20));
                QTest::mouseMove(panel->list()->viewport(), rect.center());
            }
            // Runs the event loop while waiting, so that pending updates and repaints can finish
            // before the grab.
            QTest::qWait(250);
            const QImage image = window.grab().toImage();
            ASSERT_FALSE(image.isNull());
            // A failed save is reported and the remaining pictures still follow, whereas a null
            // image ends the test. The names library-search and dark give library-search-dark.png.
            if (!folder.isEmpty()) {
                EXPECT_TRUE(image.save(
                    QDir(folder).filePath(QString("%1-%2.png").arg(picture.name, theme.name))));
            }
        }
    }
}

} // namespace morvane
