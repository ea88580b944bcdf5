/*
 * Parses Markdown into a document, hands it to a DocumentView and reads the result back from the
 * widgets: their text, formats, positions and object names. The short documents go through Shown,
 * which builds all blocks at once, so that a test can look at a block by its index. The long ones
 * go through ScrolledView, where blocks are built from the event loop and the tests turn that loop
 * themselves. The later tests also replace the document in a living view, to see which blocks are
 * kept, measured again or let go.
 */
#include "ui/documents/DocumentView.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include "app/settings/ViewEnvironment.hpp"
#include "core/document/ClaudeResponseParser.hpp"
#include "ui/documents/BlockTextView.hpp"
#include "ui/documents/CodeBlockView.hpp"
#include "ui/documents/HorizontalScroller.hpp"
#include "ui/support/UiApplication.hpp"

namespace morvane {
namespace {

// A document view 600 wide in a shown window, every block built.
struct Shown {
    QWidget window;
    DocumentView *view;

    explicit Shown(const std::string &markdown,
                   TextDirection direction = TextDirection::leftToRight, bool everything = false)
    {
        test::uiApplication();
        new ViewEnvironment(&window);
        view = new DocumentView(&window);
        // Direction and selection are set before the document, so they already hold when its first
        // blocks are made.
        view->setDocumentDirection(direction);
        view->setEverythingSelected(everything);
        view->setDocument(ClaudeResponseParser::parse(markdown));
        window.resize(600, 800);
        view->setGeometry(0, 0, 600, 800);
        window.show();
        // Comes last, when the view has its width and is shown. Without it, blocks further down
        // might not exist yet when a test asks for them.
        view->buildAll();
    }

    QWidget *block(int index) const { return view->blockView(index); }
    template <typename T> std::vector<T *> all(int index) const
    {
        // findChildren looks below a widget but leaves out the widget itself. A block that is
        // itself a T is therefore put in front, so that plain and nested blocks are read the same
        // way.
        auto found = block(index)->findChildren<T *>();
        if (auto *self = qobject_cast<T *>(block(index))) {
            found.prepend(self);
        }
        return {found.begin(), found.end()};
    }
    // A block without any text view makes at() throw, which fails the test instead of reading past
    // the end.
    BlockTextView *text(int index) const { return all<BlockTextView>(index).at(0); }
};

QTextCharFormat formatAt(const BlockTextView &view, int position)
{
    QTextCharFormat format;
    // Ranges are half open: start 5 and length 4 cover positions 5 to 8. Where ranges overlap, the
    // last one in the list wins, and a position no range covers gets a default format, which has
    // no background brush.
    for (const auto &range : view.styledText().formats) {
        if (position >= range.start && position < range.start + range.length) {
            format = range.format;
        }
    }
    return format;
}

TEST(DocumentView, EachBlockKindShowsItsTextWithItsFormats)
{
    Shown shown(
        "# Title\n\nSome **bold** and *slanted* with `code` and [a link](https://x.org).\n\n"
        "> quoted line\n\n---\n\n```python\nprint(1)\n```\n");
    // The blocks are, from 0: heading, paragraph, quote, rule and code.
    ASSERT_EQ(shown.view->blockCount(), 5);
    const auto *heading = shown.text(0);
    EXPECT_EQ(heading->text(), "Title");
    EXPECT_EQ(heading->options().font.weight(), QFont::DemiBold);

    const auto *paragraph = shown.text(1);
    const QString text = paragraph->text();
    // The marks are gone from the shown text, so the positions below are looked up in it and not
    // in the Markdown; "bold" starts at 5 here.
    EXPECT_EQ(text, "Some bold and slanted with code and a link.");
    EXPECT_EQ(formatAt(*paragraph, static_cast<int>(text.indexOf("bold"))).font().weight(),
              QFont::DemiBold);
    EXPECT_TRUE(formatAt(*paragraph, static_cast<int>(text.indexOf("slanted"))).font().italic());
    EXPECT_TRUE(formatAt(*paragraph, static_cast<int>(text.indexOf("code"))).background().style() !=
                Qt::NoBrush);
    const auto link = formatAt(*paragraph, static_cast<int>(text.indexOf("a link")));
    EXPECT_TRUE(link.fontUnderline());
    // The accent comes from the environment found through the view, the same one Shown put on the
    // window.
    EXPECT_EQ(link.foreground().color(),
              DocumentStyle::color(ViewEnvironment::of(shown.view).palette().accent));
    ASSERT_EQ(paragraph->styledText().links.size(), 1u);

    EXPECT_EQ(shown.block(2)->objectName(), "quote");
    EXPECT_EQ(shown.text(2)->text(), "quoted line");
    EXPECT_EQ(shown.block(3)->objectName(), "rule");
    EXPECT_EQ(shown.block(3)->height(), 9);
    auto *code = qobject_cast<CodeBlockView *>(shown.block(4));
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->languageLabel(), "python");
    EXPECT_EQ(code->codeView()->text(), "print(1)");

    // Blocks sit one spacing apart and publish their bounds by index, nested ones none.
    EXPECT_EQ(shown.block(1)->y() - (shown.block(0)->y() + shown.block(0)->height()), 21);
    const BlockBounds bounds = shown.view->blockBounds();
    for (int i = 0; i < 5; ++i) {
        // Five blocks, five entries: the paragraph inside the quote must not add a sixth.
        EXPECT_TRUE(bounds.contains(i));
    }
    EXPECT_FALSE(bounds.contains(5));
    EXPECT_EQ(bounds.views().size(), 5u);
}

TEST(DocumentView, EachTextBlockTakesItsOwnDirectionWithIsolates)
{
    Shown shown("**Fixed:** שלום לכולם, זה עובד\n\nplain English here\n\n12345\n\n"
                "## כותרת\n",
                TextDirection::rightToLeft);
    const auto *hebrew = shown.text(0);
    EXPECT_EQ(hebrew->options().direction, TextDirection::rightToLeft);
    // Right-to-left text is wrapped in a Unicode isolate, U+2067 before and U+2069 after.
    // Positions in the shown text are therefore one higher than in the source.
    EXPECT_EQ(hebrew->text().front(), QChar(0x2067));
    EXPECT_EQ(hebrew->text().back(), QChar(0x2069));
    // The section bar stands on the right of a right-to-left paragraph.
    QWidget *bar = shown.block(0)->findChild<QWidget *>("bar");
    ASSERT_NE(bar, nullptr);
    EXPECT_GT(bar->x(), hebrew->x());
    // Position 0 is the isolate, so the check takes position 1, which must end within 4 pixels of
    // the right edge.
    EXPECT_GT(hebrew->characterRect(1).right(), hebrew->width() - 4);

    EXPECT_EQ(shown.text(1)->options().direction, TextDirection::leftToRight);
    // Left-to-right text gets no isolate, even in a right-to-left document, so the first character
    // is the letter itself.
    EXPECT_EQ(shown.text(1)->text().front(), 'p');
    // Digits only: the document's direction.
    EXPECT_EQ(shown.text(2)->options().direction, TextDirection::rightToLeft);
    EXPECT_EQ(shown.block(3)->layoutDirection(), Qt::RightToLeft);
}

TEST(DocumentView, TextNestedInQuotesAndListsGetsTheHeightOfItsWrappedLines)
{
    // Forty words of five characters make 200 characters, too many for one line in a view 600
    // wide.
    std::string sentence;
    for (int i = 0; i < 40; ++i) {
        sentence += "word ";
    }
    Shown shown("> **Next steps:** " + sentence + "\n\n- " + sentence + "\n");
    for (int index : {0, 1}) {
        const auto texts = shown.all<BlockTextView>(index);
        ASSERT_EQ(texts.size(), 1u);
        // The height must fit the width the text really got inside its quote or list item. A
        // height worked out for another width would cut off lines or leave a gap.
        EXPECT_EQ(texts[0]->height(), texts[0]->heightForWidth(texts[0]->width())) << index;
        EXPECT_GT(texts[0]->height(), 40) << index;
    }
}

TEST(DocumentView, SelectAllPaintsEveryTextRunButNotTheIsolatesOrCode)
{
    Shown shown("שלום **עולם**\n\n```\nx\n```\n", TextDirection::leftToRight, true);
    const auto *text = shown.text(0);
    // The opening isolate at position 0 stays unpainted; the painting starts with the character
    // after it.
    EXPECT_EQ(formatAt(*text, 0).background().style(), Qt::NoBrush);
    EXPECT_EQ(formatAt(*text, 1).background().color(), DocumentStyle::selectionBackground());
    // The closing isolate is the last character, so size - 2 is the last visible one. It lies in
    // the bold run, which shows that the painting goes on across a change of format.
    EXPECT_EQ(formatAt(*text, static_cast<int>(text->text().size()) - 2).background().color(),
              DocumentStyle::selectionBackground());
    auto *code = qobject_cast<CodeBlockView *>(shown.block(1));
    EXPECT_EQ(formatAt(*code->codeView(), 0).background().style(), Qt::NoBrush);
}

TEST(DocumentView, AnEqualDocumentKeepsTheColumnAndAnEmptyOnePublishesNothing)
{
    Shown shown("# A\n\nB\n");
    // The tests compare this count before and after, which shows whether the column was built
    // again even where the result looks the same.
    const int builds = shown.view->columnBuilds();
    QWidget *first = shown.block(0);
    // Parsed afresh, so this is another object with equal content: the view must compare by value.
    shown.view->setDocument(ClaudeResponseParser::parse("# A\n\nB\n"));
    EXPECT_EQ(shown.view->columnBuilds(), builds);
    EXPECT_EQ(shown.block(0), first);
    shown.view->setDocument(ClaudeResponseParser::parse("# A\n\nC\n"));
    EXPECT_EQ(shown.view->columnBuilds(), builds + 1);

    // An edit rebuilds from the first block it changed; the blocks before it stay.
    QWidget *second = shown.block(1);
    shown.view->setDocument(ClaudeResponseParser::parse("# A\n\nC\n\nD and more\n"));
    EXPECT_EQ(shown.block(0), first);
    EXPECT_EQ(shown.block(1), second);
    EXPECT_EQ(shown.view->blockCount(), 3);
    EXPECT_GT(shown.block(2)->y(), second->y() + second->height());
    // QPointer turns null when its widget is deleted. The check after the change thus proves that
    // the old heading is gone as soon as setDocument returns, and not at some later turn of the
    // event loop. From there on, first must not be used.
    const QPointer<QWidget> replaced = first;
    shown.view->setDocument(ClaudeResponseParser::parse("# Changed\n\nC\n"));
    EXPECT_TRUE(replaced.isNull());
    EXPECT_EQ(shown.view->blockCount(), 2);

    // With no blocks left, neither bounds nor height may remain from the document before.
    shown.view->setDocument(ClaudeDocument::empty);
    EXPECT_TRUE(shown.view->blockBounds().isEmpty());
    EXPECT_EQ(shown.view->heightForWidth(600), 0);
}

TEST(DocumentView, ListsNumberByPositionAndPutRightToLeftMarkersOnTheRight)
{
    // Four lists: numbers starting at 7, a bullet list of tasks, a numbered list with a task, and
    // a Hebrew bullet list.
    Shown shown("7. seven\n8. eight\n\n- [x] done\n- [ ] open\n\n1. [x] task in order\n\n"
                "- שלום לכולם\n");
    const auto markers = [&](int index) {
        std::vector<QString> names;
        for (auto *marker : shown.block(index)->findChildren<QWidget *>("marker")) {
            // A marker can be a number or a symbol; the accessible name tells which it is in both
            // cases.
            names.push_back(marker->accessibleName());
        }
        return names;
    };
    EXPECT_EQ(markers(0), (std::vector<QString>{"7.", "8."}));
    EXPECT_EQ(markers(1), (std::vector<QString>{"checkmark.square.fill", "square"}));
    // The box takes the place of the number: there is one marker, and no "1." beside it.
    EXPECT_EQ(markers(2), std::vector<QString>{"checkmark.square.fill"});
    EXPECT_GE(shown.block(2)->findChild<QWidget *>("marker")->width(), 20);

    QWidget *hebrewItem = shown.block(3)->findChild<QWidget *>("item");
    QWidget *marker = hebrewItem->findChild<QWidget *>("marker");
    EXPECT_EQ(hebrewItem->layoutDirection(), Qt::RightToLeft);
    // Markers on the right have an x in the second half of the item.
    EXPECT_GT(marker->x(), hebrewItem->width() / 2);
}

TEST(DocumentView, TablesFillMissingCellsAndAlignUnalignedColumnsByTheirDirection)
{
    // The first table is an ordinary one, the second has blank headers, and the third is Hebrew
    // with one aligned and one unaligned column.
    Shown shown("| a | b | c |\n|:--|---|--:|\n| 1 | 2 | 3 |\n\n"
                "|   |   |\n|---|---|\n| x | y |\n\n"
                "| שם | גיל |\n|:---|---|\n| דנה | 30 |\n");
    EXPECT_EQ(shown.block(0)->findChildren<QWidget *>("headerCell").size(), 3);
    EXPECT_EQ(shown.block(0)->findChildren<QWidget *>("divider").size(), 1);
    // A header of blanks is no header.
    EXPECT_TRUE(shown.block(1)->findChildren<QWidget *>("headerCell").isEmpty());
    EXPECT_TRUE(shown.block(1)->findChildren<QWidget *>("divider").isEmpty());

    const auto cells = shown.block(2)->findChildren<BlockTextView *>("cell");
    // The name matches body cells alone, as header cells are called "headerCell"; the Hebrew table
    // has one body row of two.
    ASSERT_EQ(cells.size(), 2);
    // AlignAbsolute keeps Qt from mirroring the side in a right-to-left layout. The column marked
    // :--- therefore stays on the left, while the unmarked one follows the table to the right.
    EXPECT_EQ(cells[0]->options().alignment, Qt::AlignLeft | Qt::AlignAbsolute);
    EXPECT_EQ(cells[1]->options().alignment, Qt::AlignRight | Qt::AlignAbsolute);
    // "30" has no letters: it takes the table's direction. Columns run right to left.
    EXPECT_EQ(cells[1]->options().direction, TextDirection::rightToLeft);
    EXPECT_GT(cells[0]->x(), cells[1]->x());
}

TEST(DocumentView, ALongTableKeepsItsColumnsAndRowsInStepFromTopToBottom)
{
    // A long table is shown in parts of rows; a wide cell near its end still widens its
    // column from the top, and the rows keep one pitch across the parts.
    const int rows = 700;
    std::string markdown = "| a | b | c |\n|---|---|---|\n";
    for (int i = 0; i < rows; ++i) {
        // Row 650 of 700 is the wide one, far from the top, so a width taken from the first rows
        // alone would be too small.
        const std::string first =
            i == 650 ? "a much wider cell than the others" : std::to_string(i);
        markdown += "| " + first + " | x | y |\n";
    }
    Shown shown(markdown);
    QWidget *table = shown.block(0);
    const auto cells = table->findChildren<BlockTextView *>("cell");
    // Cells come row by row, three to a row, so row 650, column 0 is at index 1950. The lookups
    // below rest on this order.
    ASSERT_EQ(cells.size(), static_cast<qsizetype>(rows * 3));
    const auto at = [&](int row, int column) {
        // Cells in different parts may have different parents, so positions are mapped to the
        // table before they are compared.
        return cells[row * 3 + column]->mapTo(table, QPoint(0, 0));
    };
    const int pitch = at(1, 0).y() - at(0, 0).y();
    ASSERT_GT(pitch, 0);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < 3; ++column) {
            ASSERT_EQ(at(row, column).x(), at(0, column).x()) << "row " << row;
        }
        // Measured from the first row and not from the row before, so an error of one pixel at a
        // seam shows in all rows after it.
        ASSERT_EQ(at(row, 0).y(), at(0, 0).y() + row * pitch) << "row " << row;
    }
    // The second column of row 0 starts beyond the full width of the cell in row 650: the top has
    // made room for it.
    EXPECT_GT(at(0, 1).x() - at(0, 0).x(), cells[650 * 3]->sizeHint().width());
}

TEST(DocumentView, AWideTableScrollsSidewaysAndARightToLeftOneStartsAtItsRightEnd)
{
    std::string wide = "|";
    std::string rule = "|";
    std::string row = "|";
    // Fourteen columns with these headings are wider than the view, so there is something to
    // scroll.
    for (int i = 0; i < 14; ++i) {
        wide += " column number " + std::to_string(i) + " |";
        rule += "---|";
        row += " value " + std::to_string(i) + " |";
    }
    const std::string table = wide + "\n" + rule + "\n" + row + "\n";
    std::string hebrew = "|";
    std::string hebrewRow = "|";
    for (int i = 0; i < 14; ++i) {
        hebrew += " עמודה מספר " + std::to_string(i) + " |";
        hebrewRow += " ערך |";
    }
    Shown shown(table + "\n" + hebrew + "\n" + rule + "\n" + hebrewRow + "\n");
    // Lets pending layout run first, as the scroll bars' ranges depend on it.
    QApplication::processEvents();
    auto *ltr = shown.block(0)->findChild<HorizontalScroller *>();
    auto *rtl = shown.block(1)->findChild<HorizontalScroller *>();
    ASSERT_NE(ltr, nullptr);
    EXPECT_GT(ltr->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(ltr->horizontalScrollBar()->value(), 0);
    // Columns run from right to left, so the first one is in view when the bar stands at its
    // maximum.
    EXPECT_EQ(rtl->horizontalScrollBar()->value(), rtl->horizontalScrollBar()->maximum());
    // The table scrolls inside its block; the block itself must not grow past the view.
    EXPECT_LE(shown.block(0)->width(), 600);

    // A mouse's wheel reaches the hidden columns with Shift held; without it the turn goes
    // on to the reader around the table. A sideways wheel needs no key.
    const auto turn = [&](QPoint delta, Qt::KeyboardModifiers modifiers) {
        const QPointF at(100, 10);
        // The pixel delta is empty and the turn is given as an angle, as a plain mouse wheel
        // reports it; 120 is one notch.
        QWheelEvent wheel(at, ltr->viewport()->mapToGlobal(at), QPoint(), delta, Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(ltr->viewport(), &wheel);
        // The second value tells whether the scroller took the event. An event left unaccepted is
        // what lets the wheel go on to the widgets around the table.
        return std::pair(ltr->horizontalScrollBar()->value(), wheel.isAccepted());
    };
    EXPECT_EQ(turn({0, -120}, Qt::NoModifier), std::pair(0, false));
    // A turn down with Shift moves right, and must be less than one page so that no column is
    // skipped unseen.
    const auto [right, taken] = turn({0, -120}, Qt::ShiftModifier);
    EXPECT_GT(right, 0);
    EXPECT_LT(right, ltr->horizontalScrollBar()->pageStep()) << "a step, not a page";
    EXPECT_TRUE(taken);
    EXPECT_EQ(turn({0, 120}, Qt::ShiftModifier).first, 0);
    EXPECT_GT(turn({-120, 0}, Qt::NoModifier).first, 0);
}

TEST(DocumentView, CodeBlocksNeverWrapStayLeftToRightAndCopyThroughTheCallback)
{
    std::vector<std::string> copied;
    Shown shown("שלום לכולם\n\n```\n" + std::string(300, 'x') + "\n```\n\n```\n```\n",
                TextDirection::rightToLeft);
    // Set after the blocks were built, and it must still reach their buttons.
    shown.view->setOnCopyCode([&](const std::string &code) {
        copied.push_back(code);
        QApplication::clipboard()->setText(QString::fromStdString(code));
    });
    auto *code = qobject_cast<CodeBlockView *>(shown.block(1));
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(code->languageLabel(), "text");
    // The inner view takes the full width of 300 characters while the block stays within 600, so
    // the long line is scrolled and not wrapped.
    EXPECT_GT(code->codeView()->width(), 600);
    EXPECT_LE(code->width(), 600);

    QTest::mouseClick(code->copyButton(), Qt::LeftButton);
    // The copied code ends with its last character; the newline before the closing fence is not
    // part of it.
    EXPECT_EQ(copied, std::vector<std::string>{std::string(300, 'x')});
    EXPECT_EQ(QApplication::clipboard()->text(), QString(300, 'x'));
    EXPECT_EQ(code->copyButton()->text(), "Copied");

    // An empty block keeps its header and a padded code area.
    auto *empty = qobject_cast<CodeBlockView *>(shown.block(2));
    EXPECT_GE(empty->codeView()->height(), 24);
}

TEST(DocumentView, LinksOpenOnAClickAndOnlyForWebMailAndFileAddresses)
{
    Shown shown("[safe](https://example.org) and [unsafe](javascript:alert(1)) and "
                "<b>not html</b>\n");
    std::vector<QUrl> opened;
    shown.view->setOnOpenLink([&](const QUrl &url) { opened.push_back(url); });
    auto *text = shown.text(0);
    EXPECT_TRUE(text->text().contains("<b>not html</b>"));
    const auto clickOn = [&](const QString &word) {
        // Clicks the middle of the word's second character. indexOf finds the first match, which
        // is why "safe" must come before "unsafe" in the text: it is found at 0, and "unsafe" at
        // 9.
        const QRectF at = text->characterRect(static_cast<int>(text->text().indexOf(word)) + 1);
        QTest::mouseClick(text, Qt::LeftButton, {}, at.center().toPoint());
    };
    // The refused link is clicked first, so the single address at the end can have come from the
    // other click alone.
    clickOn("unsafe");
    EXPECT_TRUE(opened.empty());
    clickOn("safe");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl("https://example.org"));
}

// A document of many short parts, each a heading and a paragraph ending in `ending`.
std::string manyParts(int parts, const std::string &ending)
{
    // Each part makes two blocks, so part i has its heading at index 2 * i and its paragraph at 2
    // * i + 1.
    std::string markdown;
    for (int i = 0; i < parts; ++i) {
        markdown += "## Part " + std::to_string(i) + "\n\nSome text of part " + std::to_string(i) +
                    ending + "\n\n";
    }
    return markdown;
}

// A document view in a 600 × 500 scroll area, not yet shown.
struct ScrolledView {
    ScrolledView()
    {
        test::uiApplication();
        new ViewEnvironment(&area);
        area.setWidgetResizable(true);
        // The scroll area takes ownership of the view and deletes it, so nothing else may.
        area.setWidget(view);
        area.resize(600, 500);
    }
    QScrollArea area;
    DocumentView *view = new DocumentView;
};

TEST(DocumentView, ALongDocumentBuildsItsFirstScreenFirstAndTheRestLater)
{
    const std::string markdown = manyParts(400, ".");
    ScrolledView scrolled;
    QScrollArea &area = scrolled.area;
    DocumentView *view = scrolled.view;
    view->setDocument(ClaudeResponseParser::parse(markdown));
    area.show();
    // Of the 800 blocks, some are built by the time show() returns and the rest are not.
    EXPECT_GT(view->builtCount(), 0);
    EXPECT_LT(view->builtCount(), view->blockCount());
    // The height already counts blocks not built yet, so the scroll bar has a useful range from
    // the start.
    EXPECT_GT(view->heightForWidth(600), 5000);
    // The number of turns is bounded, so a builder that stops making progress fails the check
    // below instead of hanging the run.
    for (int i = 0; i < 200 && view->builtCount() < view->blockCount(); ++i) {
        QApplication::processEvents();
    }
    EXPECT_EQ(view->builtCount(), view->blockCount());
    // Built does not mean held: all 800 blocks count as built, yet fewer than 200 have a view at
    // this point.
    EXPECT_LT(view->blockBounds().views().size(), 200u);
}

TEST(DocumentView, AnEditInALongDocumentMeasuresOnlyTheBlocksItChanged)
{
    ScrolledView scrolled;
    DocumentView *view = scrolled.view;
    // Turns the event loop until no block is left to build and says whether that was reached
    // within 400 turns.
    const auto settled = [&] {
        for (int i = 0; i < 400 && view->builtCount() < view->blockCount(); ++i) {
            QApplication::processEvents();
        }
        return view->builtCount() == view->blockCount();
    };
    std::string markdown = manyParts(400, ".");
    view->setDocument(ClaudeResponseParser::parse(markdown));
    scrolled.area.show();
    ASSERT_TRUE(settled());

    // A letter typed into the second part, then a paragraph added after it: the blocks
    // after the edit are the same blocks, one place further down the second time.
    for (const auto &[from, to] : {std::pair<std::string, std::string>{"part 1.", "part 1!"},
                                   {"part 1!", "part 1!\n\nA new paragraph."}}) {
        // The mark after the number keeps the search from stopping at part 10 or 100, and the
        // small p keeps it off the headings.
        markdown.replace(markdown.find(from), from.size(), to);
        view->setDocument(ClaudeResponseParser::parse(markdown));
        // Read before the event loop runs again: at most the one block that changed may be
        // waiting, so the measures of the others were carried over.
        EXPECT_GE(view->builtCount(), view->blockCount() - 1) << to;
        // Taken before that last block is settled and compared again at the end, so the column
        // must not jump once it is measured.
        const int height = view->heightForWidth(600);
        ASSERT_TRUE(settled());
        // The same column a view measuring every block afresh makes.
        ScrolledView fresh;
        fresh.view->setDocument(ClaudeResponseParser::parse(markdown));
        fresh.area.show();
        for (int i = 0; i < 400 && fresh.view->builtCount() < fresh.view->blockCount(); ++i) {
            QApplication::processEvents();
        }
        EXPECT_EQ(view->heightForWidth(600), fresh.view->heightForWidth(600)) << to;
        EXPECT_EQ(view->heightForWidth(600), height) << to;
    }
}

TEST(DocumentView, ALongDocumentHoldsViewsOnlyNearWhatIsInView)
{
    // 3000 parts make 6000 blocks, and the longer ending leaves it open whether a paragraph takes
    // one line or more, so a guessed height can be wrong.
    const std::string markdown = manyParts(3000, ", long enough to wrap at times or not at all.");
    ScrolledView scrolled;
    QScrollArea &area = scrolled.area;
    DocumentView *view = scrolled.view;
    area.show();
    view->setDocument(ClaudeResponseParser::parse(markdown));
    // The reader has selected the first paragraph: its view stays, however far it scrolls.
    QWidget *paragraph = view->blockView(1);
    // The block may be the text view itself or a widget around it, so both are tried.
    auto *selected = qobject_cast<BlockTextView *>(paragraph);
    if (selected == nullptr) {
        selected = paragraph->findChild<BlockTextView *>();
    }
    ASSERT_NE(selected, nullptr);
    selected->selectAll();
    QScrollBar *bar = area.verticalScrollBar();
    const auto views = [&] { return view->blockBounds().views().size(); };
    std::size_t most = 0;
    // Dragged to the end while the heights are still being measured, then held there.
    for (int i = 0; i < 400; ++i) {
        // Moves by a twentieth of the range on each turn, reaches the end on the 20th and stays
        // there for the other 380. The maximum is read anew each time because it changes as blocks
        // are measured.
        bar->setValue(bar->maximum() * std::min(i + 1, 20) / 20);
        QApplication::processEvents();
        most = std::max(most, views());
    }
    // Checks the highest count seen on the way, not the count at the end, so views may not pile up
    // during the drag either.
    EXPECT_LT(most, 300u);
    const int last = view->blockCount() - 1;
    // Asked for in the viewport's coordinates, so the overlap checked below means that the last
    // block is really on screen.
    const auto shown = view->blockBounds().rect(last, area.viewport());
    ASSERT_TRUE(shown.has_value());
    EXPECT_TRUE(area.viewport()->rect().intersects(shown->toRect()));
    // Block 0 is let go although its neighbour, block 1, is kept for its selection: keeping goes
    // by block and not by region.
    EXPECT_FALSE(view->blockBounds().contains(0));
    ASSERT_TRUE(view->blockBounds().contains(1));
    // Read through the pointer taken before the scrolling, so the widget itself has survived, with
    // its selection.
    EXPECT_EQ(selected->selectedText(),
              "Some text of part 0, long enough to wrap at times or not at all.");

    // Back at the top, the first block is in view and the last one's view is gone.
    bar->setValue(0);
    // One turn is enough to bring the first block back and drop the last.
    QApplication::processEvents();
    const auto first = view->blockBounds().rect(0, area.viewport());
    ASSERT_TRUE(first.has_value());
    // Exactly 0: the heights measured on the way down must not leave the top shifted.
    EXPECT_EQ(first->top(), 0);
    EXPECT_FALSE(view->blockBounds().contains(last));
}

} // namespace
} // namespace morvane
