/*
 * Exercises the source editor through real key presses and through its undo history, which a
 * registry hands out by file id rather than the editor owning it. Edits, undo and redo are
 * reported by the same signal, and the tests compare the last reported text with what the view
 * holds. Further cases cover replacing the text from outside, copying, colouring, very long lines
 * and font size.
 */
#include "ui/editor/SourceTextView.hpp"

#include <memory>

#include <QMimeData>
#include <QSyntaxHighlighter>
#include <QTest>
#include <QTextBlock>
#include <QUndoStack>

#include <gtest/gtest.h>

#include "app/editor/SourceEditorText.hpp"
#include "app/files/FileUndoRegistry.hpp"
#include "app/settings/ViewEnvironment.hpp"
#include "platform/settings/MorvaneFont.hpp"
#include "ui/support/UiApplication.hpp"

namespace morvane {
namespace {

// Opens the mime data a copy would put on the clipboard.
class CopyProbe : public SourceTextView {
public:
    using SourceTextView::SourceTextView;
    // The selection's mime data belongs to the caller, hence the unique_ptr; reading it directly
    // leaves the real clipboard alone.
    QString copied() const
    {
        std::unique_ptr<QMimeData> data(createMimeDataFromSelection());
        return data->text();
    }
};

// The registry is declared before the view, so the history it hands out is still there when the
// view is destroyed.
struct Editor {
    FileUndoRegistry registry;
    Uuid id = Uuid::generate();
    std::unique_ptr<CopyProbe> view;
    QString lastEdited;

    explicit Editor(const QString &text, FileLineEnding ending = FileLineEnding::lf)
    {
        test::uiApplication();
        open(text, ending);
    }
    void open(const QString &text, FileLineEnding ending = FileLineEnding::lf)
    {
        // The old view goes first, so two editors are not attached to the same history at once.
        // The id stays the same, which is how the new view gets the old history.
        view.reset();
        view = std::make_unique<CopyProbe>(registry.manager(id), text, ending, std::nullopt,
                                           MorvanePalette::light());
        // The connection ends with the view, so reopening does not leave an old one behind.
        QObject::connect(view.get(), &SourceTextView::textEdited,
                         [this](const QString &text) { lastEdited = text; });
    }
};

TEST(SourceTextView, TypedTextStaysAsTypedAndUndoesAsOneStepPerRun)
{
    Editor editor(QStringLiteral("x"));
    editor.view->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor.view.get(), QStringLiteral("\"a\" -- b"));
    EXPECT_EQ(editor.view->toPlainText(), QStringLiteral("x\"a\" -- b"));
    EXPECT_EQ(editor.lastEdited, QStringLiteral("x\"a\" -- b"));
    // The eight typed characters, quotes and spaces included, form one run and so one undo step.
    EXPECT_EQ(editor.view->history()->count(), 1);
    QTest::keyClick(editor.view.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor.view->toPlainText(), QStringLiteral("x"));
    EXPECT_EQ(editor.lastEdited, QStringLiteral("x"));
    QTest::keyClick(editor.view.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(editor.view->toPlainText(), QStringLiteral("x\"a\" -- b"));
}

TEST(SourceTextView, EditingKeepsNoBreakSpacesAndLineSeparatorsOfTheFile)
{
    const QString original = QStringLiteral("a\u00A0b\u2028c\nd");
    Editor editor(original);
    editor.view->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor.view.get(), QStringLiteral("e"));
    EXPECT_EQ(editor.lastEdited, original + QStringLiteral("e"));
    // text() is compared here because toPlainText() would turn the no-break space into a plain
    // space and the line separator into a newline.
    EXPECT_EQ(editor.view->text(), original + QStringLiteral("e"));
    // A new line in the middle, then undo: the text comes back exactly.
    editor.view->moveCursor(QTextCursor::Start);
    editor.view->moveCursor(QTextCursor::Right);
    QTest::keyClick(editor.view.get(), Qt::Key_Return);
    EXPECT_EQ(editor.lastEdited, QStringLiteral("a\n\u00A0b\u2028c\nde"));
    // Two steps are undone: the new line, then the "e" typed earlier. Moving the caret between
    // them kept them from merging.
    editor.view->history()->undo();
    editor.view->history()->undo();
    EXPECT_EQ(editor.lastEdited, original);
}

TEST(SourceTextView, AReplacementFromOutsideIsOneUndoStep)
{
    Editor editor(QStringLiteral("first\nsecond\n"));
    editor.view->setText(QStringLiteral("reloaded\n"));
    EXPECT_EQ(editor.view->toPlainText(), QStringLiteral("reloaded\n"));
    editor.view->setText(QStringLiteral("reloaded\n")); // unchanged: no step
    ASSERT_EQ(editor.view->history()->count(), 1);
    editor.view->history()->undo();
    EXPECT_EQ(editor.view->toPlainText(), QStringLiteral("first\nsecond\n"));
    EXPECT_EQ(editor.lastEdited, QStringLiteral("first\nsecond\n"));
}

TEST(SourceTextView, HistoriesBelongToTheFileAndOutliveTheEditor)
{
    Editor editor(QStringLiteral("one"));
    editor.view->setText(QStringLiteral("two"));
    // The editor goes away and comes back for the same file: its history still works.
    editor.open(QStringLiteral("two"));
    // The reopened view was given "two", the text the history's last step ended on. Undo relies on
    // that match to arrive at "one".
    editor.view->history()->undo();
    EXPECT_EQ(editor.view->toPlainText(), QStringLiteral("one"));

    // Another file has a history of its own.
    const Uuid other = Uuid::generate();
    SourceTextView second(editor.registry.manager(other), QStringLiteral("b"), FileLineEnding::lf,
                          std::nullopt, MorvanePalette::light());
    EXPECT_EQ(second.history()->count(), 0);
    EXPECT_NE(second.history(), editor.view->history());
    EXPECT_EQ(second.history()->undoLimit(), 200);
}

TEST(SourceTextView, CopyCarriesTheFilesLineEnding)
{
    const struct {
        FileLineEnding ending;
        QString expected;
    } cases[] = {
        {FileLineEnding::lf, QStringLiteral("a\nb")},
        {FileLineEnding::crlf, QStringLiteral("a\r\nb")},
        {FileLineEnding::cr, QStringLiteral("a\rb")},
    };
    for (const auto &c : cases) {
        Editor editor(QStringLiteral("a\nb\n"), c.ending);
        QTextCursor cursor = editor.view->textCursor();
        // Selects three characters, "a", the line break and "b", and leaves out the file's final
        // newline. In the document a break counts as one position whatever the file's line ending
        // is.
        cursor.setPosition(0);
        cursor.setPosition(3, QTextCursor::KeepAnchor);
        editor.view->setTextCursor(cursor);
        EXPECT_EQ(editor.view->copied(), c.expected) << static_cast<int>(c.ending);
    }
    // The ending goes between the lines only, with none after the last.
    EXPECT_EQ(SourceEditorText::copiedText({QStringLiteral("x"), QStringLiteral("y")},
                                           FileLineEnding::crlf),
              QStringLiteral("x\r\ny"));
}

TEST(SourceTextView, ColoursKeywordsOfAKnownLanguage)
{
    test::uiApplication();
    FileUndoRegistry registry;
    // The upper-case extension still finds the language.
    SourceTextView view(registry.manager(Uuid::generate()),
                        QStringLiteral("def run():\n    pass\n"), FileLineEnding::lf,
                        SourceEditorText::languageFor("tool.PY"), MorvanePalette::light());
    ASSERT_NE(view.document()->findChild<QSyntaxHighlighter *>(), nullptr);
    const auto formats = view.document()->firstBlock().layout()->formats();
    ASSERT_FALSE(formats.isEmpty());
    // The first coloured range is the keyword "def": characters 0 to 2.
    EXPECT_EQ(formats.front().start, 0);
    EXPECT_EQ(formats.front().length, 3);
}

// A minified file's one line: colouring it token by token held the window for minutes at a few
// megabytes, and once laid out it was shaped again for every blink of the caret and every
// paint. It stays uncoloured and keeps its shaping; the short line after it is coloured.
TEST(SourceTextView, ALongLineIsLeftUncolouredAndKeepsItsShaping)
{
    test::uiApplication();
    QString minified = QStringLiteral("[");
    // Adds records until the line is longer than 12,000 characters, so the closing "null]" only
    // lengthens it further.
    for (int record = 0; minified.size() <= 12'000; ++record) {
        minified += QStringLiteral("{\"id\":%1,\"ok\":true},").arg(record);
    }
    minified += QStringLiteral("null]");
    FileUndoRegistry registry;
    SourceTextView view(registry.manager(Uuid::generate()),
                        minified + QStringLiteral("\n{\"ok\": true}\n"), FileLineEnding::lf,
                        SourceEditorText::languageFor("data.json"), MorvanePalette::light());
    view.resize(600, 400);
    view.show();
    view.setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // Paints now rather than on a later turn of the event loop, so the layouts checked below are
    // in the state a paint leaves them in.
    view.viewport()->repaint();

    // The block is a handle into the document, so it still refers to this line after the edit
    // below.
    const QTextBlock line = view.document()->firstBlock();
    EXPECT_TRUE(line.layout()->formats().isEmpty());
    EXPECT_FALSE(line.next().layout()->formats().isEmpty());
    EXPECT_TRUE(line.layout()->cacheEnabled());
    EXPECT_FALSE(line.next().layout()->cacheEnabled());

    // Still so after an edit of the line.
    QTest::keyClick(&view, Qt::Key_End);
    QTest::keyClicks(&view, QStringLiteral(" "));
    view.viewport()->repaint();
    EXPECT_TRUE(line.layout()->formats().isEmpty());
    EXPECT_TRUE(view.document()->firstBlock().layout()->cacheEnabled());
}

TEST(SourceTextView, FollowsTheTextScaleOfItsWindow)
{
    test::uiApplication();
    QWidget window;
    auto *environment = new ViewEnvironment(&window);
    environment->setTypography(Typography{Typeset{}, TextScale{5}});
    FileUndoRegistry registry;
    // The view is made inside the window that holds the environment, and that is where it gets its
    // text scale from. The window owns both.
    auto *view =
        new SourceTextView(registry.manager(Uuid::generate()), QStringLiteral("text"),
                           FileLineEnding::lf, std::nullopt, MorvanePalette::light(), &window);
    // Expected sizes go through the same setSize() as the view's font, so any conversion it makes
    // applies to both sides.
    const auto points = [](double size) {
        QFont font;
        MorvaneFont::setSize(font, size);
        return font.pointSizeF();
    };
    // 12.5 times 1.5 is 18.75, which rounds to 19.0.
    EXPECT_DOUBLE_EQ(view->font().pointSizeF(), points(19.0)); // 12.5 at 150 %, to a half point
    environment->setTypography(Typography{Typeset{}, TextScale{0}});
    EXPECT_DOUBLE_EQ(view->font().pointSizeF(), points(9.5));
    // A new palette keeps the size.
    view->applyPalette(MorvanePalette::dark());
    EXPECT_DOUBLE_EQ(view->font().pointSizeF(), points(9.5));
}

} // namespace
} // namespace morvane
