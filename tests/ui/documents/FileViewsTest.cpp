/*
 * Drives the file views and the drop handling through real widgets and Qt events, with the file
 * kept in a real OpenFileStore. In the pane tests an edit goes from the widget to the store, whose
 * change signal refreshes the fake source, which in turn tells the viewer to update. The drop
 * tests send drag events straight to a widget and read the overlay's state and the recorded
 * callbacks. Results that come through the event loop are checked after settle(), and those that
 * depend on a timer or a worker thread are polled with QTRY_VERIFY.
 */
#include "ui/documents/FileViews.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QDragEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

#include "app/files/FileUndoRegistry.hpp"
#include "app/files/OpenFileStore.hpp"
#include "app/settings/ViewEnvironment.hpp"
#include "core/document/ClaudeResponseParser.hpp"
#include "core/files/FileTextCodec.hpp"
#include "support/FakeReadingPaneSource.hpp"
#include "support/OpenedFile.hpp"
#include "ui/documents/DocumentView.hpp"
#include "ui/documents/FileDropArea.hpp"
#include "ui/documents/FileDropOverlay.hpp"
#include "ui/documents/FileHeader.hpp"
#include "ui/documents/FileMetadataRow.hpp"
#include "ui/documents/HeaderParts.hpp"
#include "ui/editor/FileEditorSplit.hpp"
#include "ui/editor/SourceTextView.hpp"
#include "ui/shared/MetaChip.hpp"
#include "ui/support/UiApplication.hpp"

namespace morvane {
namespace {

// Handling one event may post others, so a single pass could stop halfway through an update; five
// passes let such chains finish. It does not wait for timers or worker threads.
void settle()
{
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
    }
}

// A reading pane over a real open-file store: the fake source shows the store's file.
struct FilePane {
    QWidget window;
    OpenFileStore files;
    FileUndoRegistry histories;
    test::FakeReadingPaneSource source;
    // The save and close actions as text, in call order. A save also records the buffer it was
    // given, so a test can check which text would be written.
    std::vector<std::string> calls;
    DocumentViewer *viewer = nullptr;
    Uuid id;

    explicit FilePane(ContentFormat format = ContentFormat::markdown)
    {
        test::uiApplication();
        new ViewEnvironment(&window);
        const TextFile file =
            test::openedFile("/home/me/notes/plan.md", "# Plan\n\nFirst step\n", format);
        id = files.open(file).id;
        // Stands in for the link between store and pane: each change in the store is copied to the
        // fake source, which then announces it. Without this the viewer would go on showing the
        // file as first opened. The file was opened before the connection was made, so the first
        // value is set by hand below.
        QObject::connect(&files, &OpenFileStore::filesChanged, &source, [this] {
            source.file = files.file(id);
            emit source.changed();
        });
        source.file = files.file(id);
        FileActions actions;
        actions.save = [this](const TextFile &f) { calls.push_back("save " + f.buffer); };
        actions.close = [this](const TextFile &) { calls.push_back("close"); };
        viewer = new DocumentViewer(
            source, standardFileViews(source, files, histories, actions, "/home/me"), &window);
        window.resize(1100, 700);
        viewer->resize(1100, 700);
        window.show();
        settle();
    }

    // Null when the viewer's header is of another type, so a test asserts it before using
    // button(), which goes through this pointer unchecked.
    FileHeader *header() const { return qobject_cast<FileHeader *>(viewer->header()); }
    QAbstractButton *button(std::size_t index) const { return header()->buttons().at(index); }
    // Null while the file is not being edited, since the viewer then has no editor; the tests use
    // this to see whether editing is on.
    FileEditorSplit *split() const { return qobject_cast<FileEditorSplit *>(viewer->editor()); }
};

// Covers the way into editing and out of it, by mouse and by key, and checks after each step that
// the store's flag, the viewer's editor and the keyboard focus agree.
TEST(FileViews, HeaderAndChipsFollowTheFileAndTheEditButtonOpensTheEditor)
{
    FilePane pane;
    ASSERT_NE(pane.header(), nullptr);
    EXPECT_EQ(pane.header()->nameLabel()->text(), "plan.md");
    EXPECT_EQ(pane.header()->nameLabel()->fixedToolTip(), "/home/me/notes/plan.md");
    // isVisibleTo asks whether the dot would show if the header did, so the answer does not depend
    // on the window being on screen.
    EXPECT_FALSE(pane.header()->unsavedDot()->isVisibleTo(pane.header()));
    auto *row = qobject_cast<FileMetadataRow *>(pane.viewer->metadata());
    ASSERT_NE(row, nullptr);
    std::vector<QString> chips;
    for (auto *chip : row->chips()) {
        chips.push_back(chip->text());
    }
    // The folder chip shortens the home folder given to the views: with "/home/me" as home,
    // "/home/me/notes" becomes "~/notes".
    EXPECT_EQ(chips, (std::vector<QString>{"Markdown", "~/notes", "UTF-8", "LF"}));
    EXPECT_EQ(pane.button(0)->toolTip(), "Edit the source (Ctrl+E)");

    // Another field of the window has the keys, as the library's search may.
    auto *field = new QLineEdit(&pane.window);
    field->show();
    pane.window.activateWindow();
    // Focus is only settled in an active window, so the test waits for that before giving the
    // field the keys; otherwise the focus checks below would prove little.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&pane.window));
    field->setFocus();
    QTest::mouseClick(pane.button(0), Qt::LeftButton);
    settle();
    EXPECT_TRUE(pane.files.file(pane.id)->isEditing);
    ASSERT_NE(pane.split(), nullptr);
    EXPECT_EQ(pane.button(0)->toolTip(), "Stop editing (Ctrl+E)");
    // The editor works on the undo stack that the registry keeps for this file, not on one of its
    // own, which is why the history can outlive the editor.
    EXPECT_EQ(pane.split()->editor()->history(), pane.histories.manager(pane.id));
    // Turning editing on puts the keys in the editor, and the pane becomes the focus area.
    EXPECT_EQ(QApplication::focusWidget(), pane.split()->editor());
    EXPECT_TRUE(pane.source.focus);

    // The key the buttons name turns editing off from inside the editor, and on again.
    QTest::keyClick(pane.split()->editor(), Qt::Key_E, Qt::ControlModifier);
    settle();
    EXPECT_FALSE(pane.files.file(pane.id)->isEditing);
    EXPECT_EQ(pane.split(), nullptr);
    // The editor is gone by now, so the key is sent to the window itself, which shows that the
    // shortcut does not depend on the editor having focus.
    QTest::keyClick(&pane.window, Qt::Key_E, Qt::ControlModifier);
    settle();
    EXPECT_TRUE(pane.files.file(pane.id)->isEditing);
    ASSERT_NE(pane.split(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), pane.split()->editor());
}

// Follows one editor through typing, saving, the delayed preview, a reload with undo, and the end
// of editing.
TEST(FileViews, TypingKeepsTheEditorAndMarksTheFileUnsaved)
{
    FilePane pane;
    pane.files.setEditing(true, pane.id);
    settle();
    // Kept to compare with the pane's editor later. The same pointer after typing and after a
    // reload means the widget was not built again, which would lose its cursor and focus.
    FileEditorSplit *split = pane.split();
    ASSERT_NE(split, nullptr);
    SourceTextView *editor = split->editor();
    editor->setFocus();
    // The text ends in a line break, so typing at its end puts "Next" on a line of its own: "First
    // step\nNext".
    editor->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor, "Next");
    settle();
    EXPECT_EQ(pane.split(), split);
    EXPECT_EQ(editor->textCursor().position(), editor->toPlainText().size());
    EXPECT_EQ(pane.files.file(pane.id)->buffer, "# Plan\n\nFirst step\nNext");
    EXPECT_TRUE(pane.header()->unsavedDot()->isVisibleTo(pane.header()));
    EXPECT_EQ(pane.button(1)->toolTip(), "Save (Ctrl+S)");
    QTest::mouseClick(pane.button(1), Qt::LeftButton);
    EXPECT_EQ(pane.calls, (std::vector<std::string>{"save # Plan\n\nFirst step\nNext"}));

    // After the pause the preview is parsed on a worker and shows the typed text. An
    // earlier parse (the text as shown, or a pause the clock ended meanwhile on a busy
    // machine) may end after it, and leaves it.
    split->presenter().pauseElapsed();
    const ClaudeDocument typed = ClaudeResponseParser::parse("# Plan\n\nFirst step\nNext");
    // The order matters: first the typed text must appear, then the parsing must come to rest, and
    // only then is the document compared again. The last check would catch an older parse that
    // finished late and replaced the newer result.
    QTRY_VERIFY(split->preview()->document() == typed);
    QTRY_VERIFY(!split->isParsingPreview());
    EXPECT_TRUE(split->preview()->document() == typed);

    // A reload from outside replaces the text in the same editor, as one undo step.
    pane.files.setBuffer("# Reloaded\n", pane.id);
    settle();
    EXPECT_EQ(pane.split(), split);
    EXPECT_EQ(editor->toPlainText(), "# Reloaded\n");
    editor->history()->undo();
    EXPECT_EQ(editor->toPlainText(), "# Plan\n\nFirst step\nNext");

    // Stopping editing takes the editor away; the history stays with the file.
    pane.files.setEditing(false, pane.id);
    settle();
    EXPECT_EQ(pane.viewer->editor(), nullptr);
    // The stack still holds its commands although the editor that made them is gone, so the edits
    // are not forgotten when editing stops.
    EXPECT_GT(pane.histories.manager(pane.id)->count(), 0);
}

// The header is not built again while the file is typed into (the editor shows the text):
// its buttons act on the file as it is when clicked, so a close sees the text typed since and
// its unsaved edits, and a file closed meanwhile is left alone.
TEST(FileViews, HeaderButtonsActOnTheFileAsItIsWhenClicked)
{
    test::uiApplication();
    QWidget window;
    new ViewEnvironment(&window);
    OpenFileStore files;
    test::FakeReadingPaneSource source;
    const Uuid id = files.open(test::openedFile("/home/me/plan.md", "# Plan\n")).id;
    std::vector<std::string> closed;
    FileActions actions;
    actions.close = [&](const TextFile &file) {
        closed.push_back(file.buffer + (file.hasUnsavedEdits() ? " (unsaved)" : ""));
    };
    FileHeader header(source, files, *files.file(id), actions, &window);
    // The name is asserted at once, so a change in the order of the buttons stops the test here
    // instead of clicking the wrong one.
    QAbstractButton *close = header.buttons().at(4);
    ASSERT_EQ(close->accessibleName(), "Close this file (Ctrl+W)");

    files.setBuffer("# Plan\nTyped", id);
    close->click();
    // After this the store no longer has the file, so the second click must not call the action:
    // one entry is expected from two clicks.
    files.close(id);
    close->click();
    EXPECT_EQ(closed, std::vector<std::string>{"# Plan\nTyped (unsaved)"});
}

std::unique_ptr<QMimeData> fileDrag(const QStringList &paths)
{
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString &path : paths) {
        urls.append(QUrl::fromLocalFile(path));
    }
    data->setUrls(urls);
    return data;
}

// A window with a drop area and a text field inside it, which records what the area reports: one
// list of paths for each drop that opens files, and one message for each drop that is refused.
struct DropHost {
    QWidget window;
    QLineEdit *field;
    std::vector<std::vector<std::filesystem::path>> opened;
    std::vector<std::string> rejected;
    FileDropArea *area;
    AccessibilityPreferences accessibility;

    explicit DropHost(bool reduceMotion = false)
    {
        test::uiApplication();
        auto *environment = new ViewEnvironment(&window);
        // Passed on before the drop area is made, so the overlay knows the motion setting from the
        // first drag on.
        accessibility.reduceMotion = reduceMotion;
        environment->setAccessibility(accessibility);
        field = new QLineEdit(&window);
        field->setGeometry(20, 20, 200, 30);
        area = new FileDropArea(
            &window,
            [this](std::vector<std::filesystem::path> paths) {
                opened.push_back(std::move(paths));
            },
            [this](const std::string &message) { rejected.push_back(message); });
        window.resize(700, 500);
        window.show();
        settle();
    }

    // Sends a drag event to `target` as the window system would, at its centre.
    bool send(QWidget *target, QEvent::Type type, const QMimeData &data)
    {
        // The event goes straight to the target, without looking up which widget lies at that
        // point. It only points to the data, so the caller has to keep the data alive until this
        // returns.
        const QPoint at = target->rect().center();
        if (type == QEvent::DragEnter) {
            QDragEnterEvent event(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                                  Qt::NoModifier);
            QApplication::sendEvent(target, &event);
            return event.isAccepted();
        }
        if (type == QEvent::DragMove) {
            QDragMoveEvent event(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                                 Qt::NoModifier);
            QApplication::sendEvent(target, &event);
            return event.isAccepted();
        }
        if (type == QEvent::Drop) {
            QDropEvent event(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(target, &event);
            return event.isAccepted();
        }
        // Any type other than the three above is sent as a leave. A leave carries no data and has
        // no answer to report, hence the fixed true.
        QDragLeaveEvent event;
        QApplication::sendEvent(target, &event);
        return true;
    }
};

// Takes a mixed drag through enter, move and drop, all sent to the field and not to the window, to
// show that the area also handles events meant for a child.
TEST(FileDropArea, FilesDraggedOverAChildShowTheOverlayAndOpenOnDrop)
{
    DropHost host;
    FileDropOverlay *overlay = host.area->overlay();
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_TRUE(overlay->testAttribute(Qt::WA_TransparentForMouseEvents));
    const auto data = fileDrag({"/tmp/a.md", "/tmp/b.txt", "/tmp/c.png"});

    // The search field takes drops of its own; dragged files still reach the window.
    EXPECT_TRUE(host.send(host.field, QEvent::DragEnter, *data));
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(overlay->geometry(), host.window.rect());
    // Of the three paths the .md and .txt files count as text and the .png does not, which gives
    // two to open and one to skip.
    EXPECT_EQ(overlay->state(), FileDropTarget::State::partial(2, 1));
    EXPECT_EQ(overlay->accessibleName(), "Open 2 files. 1 item will be skipped");
    EXPECT_TRUE(overlay->isMarching());
    EXPECT_TRUE(host.send(host.field, QEvent::DragMove, *data));

    EXPECT_TRUE(host.send(host.field, QEvent::Drop, *data));
    // A line edit would insert dropped text, so an empty field shows that the drop was taken by
    // the area and did not also reach the field.
    EXPECT_TRUE(host.field->text().isEmpty());
    ASSERT_EQ(host.opened.size(), 1U);
    EXPECT_EQ(host.opened[0].size(), 2U);
    // A partly usable drop opens what it can without a message; the skipped item was announced
    // only by the overlay.
    EXPECT_TRUE(host.rejected.empty());
    // The overlay fades out, then hides.
    QTRY_VERIFY(!overlay->isVisible());
}

TEST(FileDropArea, ARejectedDragStandsStillAndLeavingHidesTheOverlay)
{
    DropHost host(true);
    FileDropOverlay *overlay = host.area->overlay();
    const auto folderless = fileDrag({"/tmp/photo.png", "/tmp/clip.mov"});
    host.send(&host.window, QEvent::DragEnter, *folderless);
    // Reduced motion: shown at once, without marching.
    EXPECT_TRUE(overlay->isVisible());
    // A presence of 1 is the overlay fully shown. It is reached within the event itself, with no
    // wait, because there is no fade.
    EXPECT_DOUBLE_EQ(overlay->presence(), 1);
    EXPECT_EQ(overlay->state().title(), "None of these are text files");
    EXPECT_FALSE(overlay->isMarching());
    EXPECT_DOUBLE_EQ(overlay->dashPhase(), 0);
    host.send(&host.window, QEvent::DragLeave, *folderless);
    // Checked without polling, unlike in the test above: with reduced motion the overlay hides at
    // once.
    EXPECT_FALSE(overlay->isVisible());
    // Dragging unusable files over the window and away again reports nothing; the message comes
    // only with a drop, as the next steps show.
    EXPECT_TRUE(host.rejected.empty());

    host.send(&host.window, QEvent::DragEnter, *folderless);
    host.send(&host.window, QEvent::Drop, *folderless);
    EXPECT_EQ(host.rejected, (std::vector<std::string>{"None of those 2 items are text files."}));

    // Text dragged over the field is the field's own business.
    QMimeData text;
    text.setText(QStringLiteral("words"));
    host.send(host.field, QEvent::DragEnter, text);
    EXPECT_FALSE(overlay->isVisible());
}

// Sets the states directly on an overlay with no drop area, so only the link between state and
// animation is tested.
TEST(FileDropOverlay, MarchesOnlyWhileADropWouldOpenSomething)
{
    test::uiApplication();
    QWidget window;
    new ViewEnvironment(&window);
    auto *overlay = new FileDropOverlay(&window);
    overlay->setState(FileDropTarget::State::accepting(1));
    window.resize(600, 400);
    overlay->resize(600, 400);
    window.show();
    settle();
    EXPECT_TRUE(overlay->isMarching());
    // The phase starts at 0 and moves into negative values as time passes, so this has to be
    // polled. The next check holds it to at most 12 below zero.
    QTRY_VERIFY(overlay->dashPhase() < 0);
    EXPECT_GE(overlay->dashPhase(), -12);

    // One usable file is enough to keep the dashes moving, even with another item to skip.
    overlay->setState(FileDropTarget::State::partial(1, 1));
    EXPECT_TRUE(overlay->isMarching());
    overlay->setState(FileDropTarget::State::rejecting("Morvane opens text files"));
    EXPECT_FALSE(overlay->isMarching());
    // Stopping also puts the phase back to 0, so the dashes of a refusal do not freeze wherever
    // the march happened to be.
    EXPECT_DOUBLE_EQ(overlay->dashPhase(), 0);
    overlay->setState(FileDropTarget::State::accepting(2));
    EXPECT_TRUE(overlay->isMarching());
    // The whole label has to lie inside the overlay, so its text is not cut off at 600 by 400.
    EXPECT_TRUE(QRectF(overlay->rect()).contains(overlay->labelRect()));
}

} // namespace
} // namespace morvane
