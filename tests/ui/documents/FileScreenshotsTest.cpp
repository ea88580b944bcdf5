// Pictures of an open file: the editor with its live preview, the header of a Latin-1 file
// with CR LF line ends and unsaved edits, and the drop overlay for an accepted, a partial and
// a rejected drag, in a light and a dark theme, written as PNG files to $MORVANE_SCREENSHOTS
// when it is set (`make screenshots`).

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "app/files/FileUndoRegistry.hpp"
#include "app/files/OpenFileStore.hpp"
#include "app/settings/ViewEnvironment.hpp"
#include "core/files/FileDocumentRule.hpp"
#include "core/files/FileTextCodec.hpp"
#include "core/settings/MorvanePalette.hpp"
#include "platform/settings/BundledFonts.hpp"
#include "platform/settings/TypographyFonts.hpp"
#include "support/FakeReadingPaneSource.hpp"
#include "support/Fixtures.hpp"
#include "support/OpenedFile.hpp"
#include "ui/documents/FileDropOverlay.hpp"
#include "ui/documents/FileViews.hpp"
#include "ui/shared/KitSupport.hpp"
#include "ui/shared/ThemeApplier.hpp"
#include "ui/support/UiApplication.hpp"

namespace morvane {
namespace {

// The name becomes the last part of every picture's file name, so two themes with one name would
// overwrite each other's files.
struct Theme {
    const char *name;
    MorvanePalette palette;
};

// The picture is checked for null before the folder is looked at, so an ordinary run without the
// variable still tests that each view can be drawn. A failed ASSERT returns from this function
// only; the calling test goes on to its next picture.
void save(const QImage &picture, const QString &name)
{
    const QString folder = qEnvironmentVariable("MORVANE_SCREENSHOTS");
    ASSERT_FALSE(picture.isNull());
    if (!folder.isEmpty()) {
        // The result of mkpath is not looked at, because a folder that could not be made shows up
        // as a failed save on the next line.
        QDir().mkpath(folder);
        EXPECT_TRUE(picture.save(QDir(folder).filePath(name + QStringLiteral(".png"))));
    }
}

// A reading pane showing one file through the standard file views.
QImage pane(const Theme &theme, TextFile file, QSize size, const std::string &edit = {})
{
    QWidget window;
    auto *environment = new ViewEnvironment(&window);
    environment->setPalette(theme.palette);
    window.setFont(TypographyFonts::ui(Typography::standard(), 13, FontWeight::regular));
    OpenFileStore files;
    FileUndoRegistry histories;
    test::FakeReadingPaneSource source;
    const Uuid id = files.open(file).id;
    // The edit goes through the store after opening, so the buffer differs from the text the file
    // was opened with and the header shows unsaved edits. An empty edit leaves the file as opened.
    if (!edit.empty()) {
        files.setBuffer(files.file(id)->buffer + edit, id);
    }
    // Read only after the edit, so that the viewer built below starts out with the edited text.
    source.file = files.file(id);
    source.modes[id.toString()] = FileDocumentRule::defaultDisplayMode(*source.file);
    source.status = QStringLiteral("Saved.");
    auto *viewer = new DocumentViewer(
        source, standardFileViews(source, files, histories, {}, "/home/me"), &window);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(viewer);
    window.resize(size);
    window.show();
    // The event loop runs during this wait, which lets the layout settle and the preview, parsed
    // on a worker, arrive before the picture is taken.
    QTest::qWait(400);
    return window.grab().toImage();
}

// Draws five pictures per theme, ten in all: two of an open file and three of the overlay. Nothing
// compares them with earlier ones; the test fails only when a picture is empty or cannot be
// written.
TEST(FileScreenshots, EditorHeaderAndDropOverlayInALightAndADarkTheme)
{
    test::uiApplication();
    BundledFonts::registerAll();
    const Theme themes[] = {
        {"light", MorvanePalette::light()},
        {"dark", MorvanePalette::dark()},
    };
    for (const auto &theme : themes) {
        ThemeApplier::applyToApplication(theme.palette);

        TextFile notes =
            test::openedFile("/home/me/notes/every-block.md",
                             test::readFixture("markdown/every-block.md"), ContentFormat::markdown);
        // Set before the file is opened, so the pane comes up with the editor and its preview
        // already showing.
        notes.isEditing = true;
        save(pane(theme, notes, {1300, 800}, "\nA line typed just now."),
             QStringLiteral("file-editor-preview-%1").arg(theme.name));

        // The bytes are single Latin-1 characters, such as E9 for é, and do not form valid UTF-8.
        // A hex escape takes in every hex digit after it, so without the break in the literal
        // "\xE7" followed by "ade" would be read as one oversized number.
        const std::string latin1 = "Caf\xE9 cr\xE8me \xE0 la carte\r\n"
                                   "Pr\xEA"
                                   "t \xE0 servir\r\n"
                                   "No\xEBl, na\xEF"
                                   "ve, fa\xE7"
                                   "ade\r\n";
        save(pane(theme, test::openedFile("/srv/menus/carte.txt", latin1, ContentFormat::plainText),
                  {900, 300}, "Ajout\n"),
             QStringLiteral("file-header-latin1-crlf-%1").arg(theme.name));

        // The states are made by hand, so no drag event is needed. In partial(2, 1) two files
        // would open and one item would be skipped.
        const struct {
            const char *name;
            FileDropTarget::State state;
        } drops[] = {
            {"accepting", FileDropTarget::State::accepting(1)},
            {"partial", FileDropTarget::State::partial(2, 1)},
            {"rejecting", FileDropTarget::State::rejecting("Morvane opens text files")},
        };
        for (const auto &drop : drops) {
            QWidget window;
            auto *environment = new ViewEnvironment(&window);
            environment->setPalette(theme.palette);
            QPalette canvas = window.palette();
            canvas.setColor(QPalette::Window, color(theme.palette.canvas));
            window.setPalette(canvas);
            window.setAutoFillBackground(true);
            auto *content = new QLabel(QStringLiteral("The library and the reading pane"), &window);
            content->setGeometry(40, 40, 400, 30);
            // Made after the label, so it is stacked above it and the picture shows the overlay
            // covering the window's content.
            auto *overlay = new FileDropOverlay(&window);
            overlay->setState(drop.state);
            window.resize(700, 450);
            // No drop area is attached here, so the overlay is given the window's size by hand.
            overlay->resize(700, 450);
            window.show();
            QTest::qWait(100);
            save(window.grab().toImage(),
                 QStringLiteral("file-drop-%1-%2").arg(drop.name, theme.name));
        }
    }
}

} // namespace
} // namespace morvane
