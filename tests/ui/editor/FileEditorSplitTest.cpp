#include "ui/editor/FileEditorSplit.hpp"

#include <QSplitter>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

#include "core/document/ClaudeResponseParser.hpp"
#include "ui/documents/DocumentView.hpp"
#include "ui/editor/SourceTextView.hpp"
#include "ui/support/UiApplication.hpp"

namespace morvane {
namespace {

// The buffer and the saved buffer start equal, so the file has no unsaved edits.
TextFile makeFile(ContentFormat format, std::string text)
{
    TextFile file;
    file.id = Uuid::generate();
    file.url = "/tmp/notes.md";
    file.displayName = "notes.md";
    file.format = format;
    file.buffer = text;
    file.savedBuffer = text;
    return file;
}

// The history is declared before the view that points to it and so is destroyed after it. The
// services capture this object's address, so it must stay where it was built.
struct Split {
    QUndoStack history;
    std::string stored;
    int parses = 0;
    std::unique_ptr<FileEditorSplit> view;

    explicit Split(const TextFile &file)
    {
        test::uiApplication();
        FileEditorSplit::Services services;
        services.setBuffer = [this](const std::string &buffer, const Uuid &) { stored = buffer; };
        services.document = [this](const TextFile &f) {
            ++parses;
            return ClaudeResponseParser::parse(f.buffer);
        };
        view = std::make_unique<FileEditorSplit>(file, &history, MorvanePalette::light(), services);
        view->resize(1000, 600);
    }
};

TEST(FileEditorSplit, PreviewOnlyForRenderedFormats)
{
    Split plain(makeFile(ContentFormat::plainText, "just text"));
    EXPECT_EQ(plain.view->splitter(), nullptr);
    EXPECT_EQ(plain.view->preview(), nullptr);

    Split markdown(makeFile(ContentFormat::markdown, "# Title\n\nBody"));
    ASSERT_NE(markdown.view->splitter(), nullptr);
    EXPECT_EQ(markdown.view->editor()->minimumWidth(), 300);
    // A newly shown file is previewed at once.
    EXPECT_EQ(markdown.view->preview()->blockCount(), 2);
}

TEST(FileEditorSplit, TypingGoesToTheBufferAndThePreviewFollowsAfterThePause)
{
    Split split(makeFile(ContentFormat::markdown, "# Title\n"));
    split.view->show();
    SourceTextView *editor = split.view->editor();
    editor->moveCursor(QTextCursor::End);
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, QStringLiteral("more"));
    // Return after the final newline leaves an empty line: "# Title\n" becomes "# Title\n\nmore".
    EXPECT_EQ(split.stored, "# Title\n\nmore");
    EXPECT_EQ(split.view->preview()->blockCount(), 1);
    EXPECT_TRUE(split.view->presenter().isPending());
    // Ends the pause by hand instead of waiting for a timer; the heading and the new paragraph
    // then make two blocks.
    split.view->presenter().pauseElapsed();
    EXPECT_EQ(split.view->preview()->blockCount(), 2);
}

} // namespace
} // namespace morvane
