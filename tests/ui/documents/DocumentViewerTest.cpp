#include "ui/documents/DocumentViewer.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QAbstractButton>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <gtest/gtest.h>

#include "app/settings/ViewEnvironment.hpp"
#include "platform/settings/MorvaneFont.hpp"
#include "support/FakeReadingPaneSource.hpp"
#include "ui/documents/DocumentHeader.hpp"
#include "ui/documents/DocumentMetadataRow.hpp"
#include "ui/documents/DocumentView.hpp"
#include "ui/documents/SelectableTextView.hpp"
#include "ui/shared/ElidedLabel.hpp"
#include "ui/shared/FocusRing.hpp"
#include "ui/shared/MetaChip.hpp"
#include "ui/shared/ReadingMarker.hpp"
#include "ui/support/UiApplication.hpp"

namespace morvane {
namespace {

struct Pane {
    QWidget window;
    test::FakeReadingPaneSource source;
    DocumentViewer *viewer = nullptr;

    Pane()
    {
        test::uiApplication();
        new ViewEnvironment(&window);
    }
    void show(QSize size = {900, 700})
    {
        viewer = new DocumentViewer(source, {}, &window);
        viewer->resize(size);
        window.resize(size);
        window.show();
        settle();
    }
    void settle()
    {
        for (int i = 0; i < 5; ++i) {
            QApplication::processEvents();
        }
    }
    QString chip(std::size_t index) const
    {
        return viewer->metadataRow()->chips().at(index)->text();
    }
};

std::string longDocument()
{
    std::string markdown;
    for (int section = 0; section < 6; ++section) {
        markdown += "## Section " + std::to_string(section) + "\n\n";
        for (int p = 0; p < 8; ++p) {
            markdown += "Paragraph " + std::to_string(p) + " of section " +
                        std::to_string(section) + " with enough words to fill a line.\n\n";
        }
    }
    return markdown;
}

// The colour of an icon's most opaque pixel, as drawn at a menu's size.
QRgb inkOf(const QIcon &icon)
{
    const QImage image = icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    QRgb ink = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) > qAlpha(ink)) {
                ink = pixel;
            }
        }
    }
    return qRgb(qRed(ink), qGreen(ink), qBlue(ink));
}

TEST(DocumentViewer, NothingSelectedShowsTheEmptyState)
{
    Pane pane;
    pane.show();
    EXPECT_TRUE(pane.viewer->showsEmptyState());
    // Neither body view is made for the empty state.
    EXPECT_EQ(pane.viewer->documentView(), nullptr);
    EXPECT_EQ(pane.viewer->textView(), nullptr);
    const auto labels = pane.viewer->emptyState()->findChildren<QLabel *>();
    ASSERT_EQ(labels.size(), 2);
    EXPECT_EQ(labels[0]->text(), "Nothing selected");
    EXPECT_EQ(labels[1]->text(), "Copy something, open a file, or pick an entry from the library.");

    pane.source.clips = {test::clip("# Hello")};
    emit pane.source.changed();
    pane.settle();
    EXPECT_FALSE(pane.viewer->showsEmptyState());
    EXPECT_EQ(pane.viewer->documentView()->blockCount(), 1);
}

TEST(DocumentViewer, TheDisplayModeMenuSwitchesBetweenDocumentTextAndRaw)
{
    Pane pane;
    pane.source.clips = {test::clip("# Title\n\n**bold** text\n")};
    pane.show();
    EXPECT_TRUE(pane.viewer->documentView()->isVisible());

    const auto choose = [&](int index) {
        std::unique_ptr<QMenu> menu(pane.viewer->makeDisplayModeMenu(nullptr));
        menu->actions().at(index)->trigger();
        pane.settle();
    };
    const auto checked = [&] {
        std::unique_ptr<QMenu> menu(pane.viewer->makeDisplayModeMenu(nullptr));
        std::vector<QString> marks;
        for (QAction *action : menu->actions()) {
            marks.push_back(action->data().toString());
            if (!action->icon().isNull()) {
                EXPECT_EQ(inkOf(action->icon()), menu->palette().color(QPalette::Text).rgb());
            }
        }
        return marks;
    };
    EXPECT_EQ(checked(), (std::vector<QString>{"checkmark", "", ""}));
    choose(1);
    EXPECT_FALSE(pane.viewer->documentView()->isVisible());
    EXPECT_EQ(pane.viewer->textView()->toPlainText(), "Title\n\nbold text");
    choose(2);
    EXPECT_EQ(pane.viewer->textView()->toPlainText(), "# Title\n\n**bold** text\n");
    EXPECT_EQ(checked(), (std::vector<QString>{"", "", "checkmark"}));
    EXPECT_EQ(pane.viewer->textView()->font().pointSizeF() > 0, true);
    choose(0);
    EXPECT_TRUE(pane.viewer->documentView()->isVisible());
}

// The age in the metadata row is worked out again when the pane is shown again or its window
// becomes active, so that a window come back to later does not say "just now" beside a list
// that says "12 min. ago".
TEST(DocumentViewer, TheClipsAgeIsCurrentWhenThePaneShowsAgain)
{
    Pane pane;
    const Date kept = Date(std::chrono::seconds(1'750'000'000));
    Date now = kept;
    auto clip = test::clip("hello", ContentFormat::plainText, "hello");
    clip.item.createdAt = kept;
    pane.source.clips = {clip};
    pane.viewer = new DocumentViewer(pane.source, {}, &pane.window, [&now] { return now; });
    pane.viewer->resize(900, 700);
    pane.window.resize(900, 700);
    pane.window.show();
    pane.settle();
    EXPECT_EQ(pane.chip(0), "just now");

    pane.window.hide();
    now = kept + std::chrono::minutes(12);
    pane.window.show();
    pane.settle();
    EXPECT_EQ(pane.chip(0), "12 min. ago");

    // Coming back to the window that stayed open, from another window.
    now = kept + std::chrono::minutes(40);
    QEvent activated(QEvent::WindowActivate);
    QApplication::sendEvent(&pane.window, &activated);
    EXPECT_EQ(pane.chip(0), "40 min. ago");
}

TEST(DocumentViewer, HeaderAndMetadataRowShowTheClip)
{
    Pane pane;
    auto clip = test::clip("hello", ContentFormat::plainText, "hello");
    clip.item.isSensitive = true;
    clip.item.sourceApplicationName = "Terminal";
    clip.item.createdAt = Clock::now();
    pane.source.clips = {clip};
    pane.show();
    DocumentHeader *header = pane.viewer->clipHeader();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->titleLabel()->text(), "hello");
    EXPECT_FALSE(header->statusLabel()->isVisibleTo(header));
    ASSERT_EQ(header->buttons().size(), 5u);
    EXPECT_FALSE(header->buttons()[0]->isEnabled());
    EXPECT_EQ(header->buttons()[1]->toolTip(), "Copy (Ctrl+Shift+C)");

    EXPECT_EQ(pane.chip(0), "Terminal");
    EXPECT_EQ(pane.chip(1), "just now");
    EXPECT_EQ(pane.chip(2), "5 chars · 1 lines");
    EXPECT_EQ(pane.chip(3), "sensitive");
    EXPECT_EQ(pane.viewer->metadataRow()->formatButton()->text(), "Plain text");

    // No menu waits hidden in the pane: each would be laid out whenever a faded control paints.
    EXPECT_TRUE(pane.viewer->findChildren<QMenu *>().empty());
    std::unique_ptr<QMenu> formats(pane.viewer->metadataRow()->makeFormatMenu(nullptr));
    // The symbols are drawn in the menu's text colour, which a dark palette makes light.
    const QColor ink = formats->palette().color(QPalette::Text);
    for (const QAction *action : formats->actions()) {
        EXPECT_EQ(inkOf(action->icon()), ink.rgb()) << action->text().toStdString();
    }
    formats->actions().at(1)->trigger();
    EXPECT_EQ(pane.source.calls.back(), "setFormat markdown " + clip.item.id.toString());
}

// A click on a header button from the library moves the focus to the content on its press,
// and the pane is told of the focus before the release: the button the press went to is
// still there for the release, and the click acts. A changed clip gets a new header.
TEST(DocumentViewer, AClickThatMovesTheFocusStillReachesTheHeaderButton)
{
    Pane pane;
    pane.source.clips = {test::clip("hello")};
    pane.show();
    auto *header = qobject_cast<DocumentHeader *>(pane.viewer->header());
    ASSERT_NE(header, nullptr);
    QPointer<QAbstractButton> favourite = header->buttons()[3];
    QPointer<QAbstractButton> format = pane.viewer->metadataRow()->formatButton();
    QTest::mousePress(favourite, Qt::LeftButton);
    pane.source.focus = true;
    emit pane.source.changed();
    pane.settle();
    ASSERT_TRUE(favourite);
    ASSERT_TRUE(format);
    QTest::mouseRelease(favourite, Qt::LeftButton);
    ASSERT_FALSE(pane.source.calls.empty());
    EXPECT_EQ(pane.source.calls.back(), "toggleFavoriteSelected");

    pane.source.clips.front().item.isFavorite = true;
    emit pane.source.changed();
    pane.settle();
    EXPECT_NE(pane.viewer->header(), header);
}

// Moving to another clip paints the new clip's header and metadata in the frame that takes
// the old ones away: no frame shows the pane without them (a flash at every step through
// the library).
TEST(DocumentViewer, MovingToAnotherClipNeverPaintsThePaneWithoutItsHeader)
{
    for (const auto format : {ContentFormat::plainText, ContentFormat::markdown}) {
        Pane pane;
        pane.source.clips = {test::clip("The first clip's text.", format, "first"),
                             test::clip("The second clip's text.", format, "second")};
        pane.show();

        // What each paint inside the pane finds: the title of a header that is shown in its
        // place ("" when it or the metadata row is missing, hidden or not yet placed; a new
        // widget starts 100 pixels wide).
        struct Probe : QObject {
            DocumentViewer *viewer = nullptr;
            std::vector<QString> frames;
            bool eventFilter(QObject *watched, QEvent *event) override
            {
                auto *widget = qobject_cast<QWidget *>(watched);
                if (event->type() == QEvent::Paint && widget != nullptr &&
                    viewer->isAncestorOf(widget)) {
                    DocumentHeader *header = viewer->clipHeader();
                    const auto *row = viewer->metadataRow();
                    const bool whole = header != nullptr && header->isVisible() &&
                                       header->width() > 100 && row != nullptr &&
                                       row->isVisible() && row->width() > 100;
                    frames.push_back(whole ? header->titleLabel()->text() : QString());
                }
                return false;
            }
        } probe;
        probe.viewer = pane.viewer;
        qApp->installEventFilter(&probe);
        pane.source.selectedIndex = 1;
        emit pane.source.changed();
        // A paint that comes due as soon as the pane is rebuilt, before anything else the
        // event loop holds (in the program, the library list's own update).
        QMetaObject::invokeMethod(
            &pane.window, [&pane] { pane.window.repaint(); }, Qt::QueuedConnection);
        pane.settle();
        qApp->removeEventFilter(&probe);

        ASSERT_FALSE(probe.frames.empty());
        for (const QString &title : probe.frames) {
            EXPECT_FALSE(title.isEmpty()) << static_cast<int>(format);
        }
        EXPECT_EQ(probe.frames.back(), "second");
    }
}

TEST(DocumentViewer, DeleteRemovesTheClipThenSaysDeleted)
{
    Pane pane;
    pane.source.clips = {test::clip("first"), test::clip("second")};
    pane.show();
    const std::string id = pane.source.clips[0].item.id.toString();
    QTest::mouseClick(pane.viewer->clipHeader()->buttons()[4], Qt::LeftButton);
    pane.settle();
    EXPECT_EQ(pane.source.calls, std::vector<std::string>{"delete " + id});
    ASSERT_NE(pane.viewer->clipHeader(), nullptr);
    EXPECT_EQ(pane.viewer->clipHeader()->titleLabel()->text(), "A clip");
    EXPECT_EQ(pane.viewer->clipHeader()->statusLabel()->text(), "Deleted.");
    EXPECT_TRUE(pane.viewer->clipHeader()->statusLabel()->isVisibleTo(pane.viewer->clipHeader()));
}

// The window hides while a message is still fading in, as it does on a paste, and the
// messages go on: each is shown or hidden all the same, and the fade dropped on the way is
// never touched again.
TEST(DocumentViewer, TheStatusLineFollowsItsMessagesWhileTheWindowHides)
{
    Pane pane;
    pane.source.clips = {test::clip("first")};
    pane.show();
    auto *header = pane.viewer->clipHeader();
    auto *status = header->statusLabel();
    const auto clearStatus = [&] {
        pane.source.status.reset();
        emit pane.source.statusMessageChanged();
    };

    pane.source.announce(QStringLiteral("Copied."));
    pane.window.hide();
    clearStatus();
    EXPECT_FALSE(status->isVisibleTo(header));
    pane.source.announce(QStringLiteral("Pasted."));
    clearStatus();
    pane.source.announce(QStringLiteral("Pasted again."));
    pane.window.show();
    pane.settle();
    EXPECT_EQ(status->text(), "Pasted again.");
    EXPECT_TRUE(status->isVisibleTo(header));
    clearStatus();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !status->isVisibleTo(header); }, 5000));
}

TEST(DocumentViewer, SectionJumpsScrollToTheTopOrTheReadingLine)
{
    Pane pane;
    pane.source.clips = {test::clip(longDocument())};
    pane.source.focus = true;
    pane.show({800, 500});
    QScrollBar *bar = pane.viewer->scrollArea()->verticalScrollBar();
    const auto sections = pane.source.sections(*pane.source.selectedClip());
    ASSERT_GE(sections.size(), 3u);

    pane.source.jumpTo(2);
    ASSERT_TRUE(pane.viewer->sectionScrollTarget());
    const int block = static_cast<int>(sections[2].range.lowerBound);
    QWidget *view = pane.viewer->documentView()->blockView(block);
    const int top = view->mapTo(pane.viewer->scrollArea()->widget(), QPoint()).y();
    const int height = pane.viewer->scrollArea()->viewport()->height();
    EXPECT_NEAR(*pane.viewer->sectionScrollTarget(), top - 0.28 * height, 1);

    pane.source.jumpTo(0);
    const int first = static_cast<int>(sections[0].range.lowerBound);
    EXPECT_EQ(*pane.viewer->sectionScrollTarget(),
              pane.viewer->documentView()
                  ->blockView(first)
                  ->mapTo(pane.viewer->scrollArea()->widget(), QPoint())
                  .y());
    (void)bar;

    // The marker follows the current section while the reader has the focus; passing a
    // section shows nothing else again.
    QWidget *header = pane.viewer->header();
    QWidget *metadata = pane.viewer->metadata();
    pane.source.section = 2;
    emit pane.source.currentSectionIndexChanged();
    EXPECT_EQ(pane.viewer->readingMarker()->block(), block);
    pane.settle();
    EXPECT_EQ(pane.viewer->header(), header);
    EXPECT_EQ(pane.viewer->metadata(), metadata);
    EXPECT_TRUE(pane.viewer->focusRing()->isFocused());
    pane.source.focus = false;
    emit pane.source.changed();
    pane.settle();
    EXPECT_FALSE(pane.viewer->readingMarker()->block());
}

// A document taller than half a million pixels scrolls to its end and shows it there.
// Paragraphs that wrap over a few lines each, with a short code block in place of every
// seventh when asked (blocks of two kinds, sized apart): a page far taller than the window.
std::string tallDocument(int paragraphs, bool withCode = false)
{
    std::string markdown;
    for (int p = 0; p < paragraphs; ++p) {
        markdown += withCode && p % 7 == 0
                        ? "```\ncode line\nanother line\n```\n\n"
                        : "Paragraph " + std::to_string(p) + ": " +
                              "words that wrap over a few lines of the reading column, again and "
                              "again, so that the paragraphs make a very tall page.\n\n";
    }
    return markdown;
}

TEST(DocumentViewer, TheEndOfAVeryTallDocumentScrollsIntoView)
{
    Pane pane;
    pane.source.clips = {test::clip(tallDocument(10000))};
    pane.show({800, 500});
    DocumentView *view = pane.viewer->documentView();
    view->buildAll();
    pane.settle();
    QScrollBar *bar = pane.viewer->scrollArea()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 500000);
    bar->setValue(bar->maximum());
    pane.settle();
    const int last = view->blockCount() - 1;
    const auto shown = view->blockBounds().rect(last, pane.viewer->scrollArea()->viewport());
    ASSERT_TRUE(shown.has_value());
    EXPECT_TRUE(pane.viewer->scrollArea()->viewport()->rect().intersects(shown->toRect()));
}

TEST(DocumentViewer, ScrollingPastAHeadingReportsItsSectionOnce)
{
    Pane pane;
    pane.source.clips = {test::clip(longDocument())};
    pane.show({800, 500});
    pane.viewer->documentView()->buildAll();
    pane.settle();
    EXPECT_TRUE(pane.source.scrolledTo.empty());
    const auto sections = pane.source.sections(*pane.source.selectedClip());
    const int block = static_cast<int>(sections[9].range.lowerBound);
    QWidget *view = pane.viewer->documentView()->blockView(block);
    const int top = view->mapTo(pane.viewer->scrollArea()->widget(), QPoint()).y();
    pane.viewer->scrollArea()->verticalScrollBar()->setValue(top - 100);
    pane.settle();
    ASSERT_FALSE(pane.source.scrolledTo.empty());
    EXPECT_EQ(pane.source.scrolledTo.back().first, block);
    const auto reports = pane.source.scrolledTo.size();
    pane.viewer->scrollArea()->verticalScrollBar()->setValue(top - 99);
    pane.settle();
    EXPECT_EQ(pane.source.scrolledTo.size(), reports);
    pane.viewer->scrollArea()->verticalScrollBar()->setValue(0);
    pane.settle();
    EXPECT_EQ(pane.source.scrolledTo.back().first, 1);
}

TEST(DocumentViewer, TextModeScrollsToTheSectionAndAnEmptyTextNeverScrolls)
{
    Pane pane;
    pane.source.clips = {test::clip(longDocument())};
    pane.source.focus = true;
    pane.show({800, 500});
    pane.source.setDisplayMode(DisplayMode::text, *pane.source.selectedClip());
    pane.settle();
    pane.source.jumpTo(20);
    pane.settle();
    QScrollBar *bar = pane.viewer->scrollArea()->verticalScrollBar();
    EXPECT_GT(bar->value(), 0);
    const QTextCursor cursor = pane.viewer->textView()->textCursor();
    EXPECT_TRUE(cursor.block().text().startsWith("Paragraph 4 of section 2"));

    SelectableTextView empty;
    empty.setScroll(5, 1);
    EXPECT_EQ(empty.lastRequest(), 1);
    EXPECT_EQ(empty.textCursor().position(), 0);
}

// Home and End reach the page from wherever the keys are: the page itself, a paragraph of
// the document, the plain text with its caret.
TEST(DocumentViewer, HomeEndAndPageKeysMoveThePage)
{
    for (const DisplayMode mode : {DisplayMode::document, DisplayMode::text}) {
        Pane pane;
        pane.source.clips = {test::clip(longDocument())};
        pane.show({800, 500});
        pane.source.setDisplayMode(mode, *pane.source.selectedClip());
        pane.settle();
        QScrollBar *bar = pane.viewer->scrollArea()->verticalScrollBar();
        ASSERT_GT(bar->maximum(), 0);
        QWidget *inner = mode == DisplayMode::text ? static_cast<QWidget *>(pane.viewer->textView())
                                                   : pane.viewer->documentView()->blockView(1);
        ASSERT_NE(inner, nullptr);
        for (QWidget *target : {inner, static_cast<QWidget *>(pane.viewer->scrollArea())}) {
            QTest::keyClick(target, Qt::Key_End);
            EXPECT_EQ(bar->value(), bar->maximum()) << static_cast<int>(mode);
            QTest::keyClick(target, Qt::Key_Home);
            EXPECT_EQ(bar->value(), 0) << static_cast<int>(mode);
            QTest::keyClick(target, Qt::Key_End, Qt::ControlModifier);
            EXPECT_EQ(bar->value(), bar->maximum()) << static_cast<int>(mode);
            QTest::keyClick(target, Qt::Key_Home, Qt::ControlModifier);
            EXPECT_EQ(bar->value(), 0) << static_cast<int>(mode);
            QTest::keyClick(target, Qt::Key_PageDown);
            QTest::keyClick(target, Qt::Key_PageDown);
            EXPECT_EQ(bar->value(), std::min(2 * bar->pageStep(), bar->maximum()))
                << static_cast<int>(mode);
            QTest::keyClick(target, Qt::Key_PageUp);
            EXPECT_EQ(bar->value(), std::min(bar->pageStep(), bar->maximum()))
                << static_cast<int>(mode);
            QTest::keyClick(target, Qt::Key_PageUp);
            EXPECT_EQ(bar->value(), 0) << static_cast<int>(mode);
        }
    }
}

// The blocks far down a long document are sized by estimate until they are shown: End keeps
// the page at the end while they are measured, and a scroll lets go of it.
TEST(DocumentViewer, EndStaysAtTheEndWhileTheBlocksBelowAreMeasured)
{
    Pane pane;
    pane.source.clips = {test::clip(tallDocument(3000, true))};
    pane.show({800, 500});
    DocumentView *view = pane.viewer->documentView();
    QScrollBar *bar = pane.viewer->scrollArea()->verticalScrollBar();
    QTest::keyClick(pane.viewer->scrollArea(), Qt::Key_End);
    for (int round = 0; round < 20; ++round) {
        pane.settle();
    }
    EXPECT_EQ(bar->value(), bar->maximum());
    const int last = view->blockCount() - 1;
    const auto shown = view->blockBounds().rect(last, pane.viewer->scrollArea()->viewport());
    ASSERT_TRUE(shown.has_value());
    EXPECT_LE(shown->bottom(), pane.viewer->scrollArea()->viewport()->height());

    // A page up lets go of the end: measuring the rest leaves the page a page above it.
    QTest::keyClick(pane.viewer->scrollArea(), Qt::Key_PageUp);
    view->buildAll();
    pane.settle();
    EXPECT_LE(bar->value(), bar->maximum() - bar->pageStep() / 2);
}

TEST(DocumentViewer, ShowingTheSameTextAgainLeavesItsLayoutAndSelection)
{
    Pane pane;
    std::string text;
    for (int line = 0; line < 400; ++line) {
        text += "Line " + std::to_string(line) + " of a long plain clip\n";
    }
    pane.source.clips = {test::clip(text)};
    pane.show();
    pane.source.setDisplayMode(DisplayMode::text, *pane.source.selectedClip());
    pane.source.focus = true;
    pane.settle();
    SelectableTextView *view = pane.viewer->textView();
    ASSERT_NE(view, nullptr);
    QTextCursor selection(view->document());
    selection.setPosition(5);
    selection.setPosition(40, QTextCursor::KeepAnchor);
    view->setTextCursor(selection);
    int edits = 0;
    QObject::connect(view->document(), &QTextDocument::contentsChange, view,
                     [&edits] { ++edits; });

    // Focus moving out of the reader and back shows the pane again with the same text.
    for (const bool focus : {false, true}) {
        pane.source.focus = focus;
        emit pane.source.changed();
        pane.settle();
    }
    EXPECT_EQ(edits, 0);
    EXPECT_EQ(view->textCursor().selectionStart(), 5);
    EXPECT_EQ(view->textCursor().selectionEnd(), 40);

    // The same text in another colour, spacing and direction is shown so.
    view->setContent(view->toPlainText(), view->document()->defaultFont(), Qt::red, 20.0,
                     TextDirection::rightToLeft);
    for (const QTextBlock &block :
         {view->document()->firstBlock(), view->document()->lastBlock()}) {
        EXPECT_EQ(block.blockFormat().lineHeight(), 20.0);
        EXPECT_EQ(block.blockFormat().layoutDirection(), Qt::RightToLeft);
    }
    EXPECT_EQ(view->palette().color(QPalette::Text), QColor(Qt::red));
}

// `count` lines, each its number and `words`.
std::string numberedLines(int count, std::string_view words)
{
    std::string text;
    for (int line = 0; line < count; ++line) {
        text += "Line " + std::to_string(line) + " " + std::string(words) + "\n";
    }
    return text;
}

// Shows `text` as a clip in text mode; the pane's text view.
SelectableTextView *showAsText(Pane &pane, const std::string &text)
{
    pane.source.clips = {test::clip(text)};
    pane.show();
    pane.source.setDisplayMode(DisplayMode::text, *pane.source.selectedClip());
    pane.settle();
    return pane.viewer->textView();
}

// A new text is handed to the view whole, each block in its format, and laid out when its
// height is asked: laying it out as it is given (to format every block) froze the window for
// seconds with a log of a few megabytes, and the height asked next laid it out once more.
TEST(DocumentViewer, ANewTextIsLaidOutWhenItsHeightIsAskedNotBefore)
{
    Pane pane;
    SelectableTextView *view = showAsText(pane, numberedLines(3000, "of a long plain clip"));
    ASSERT_NE(view, nullptr);

    const QString next = QString::fromStdString(numberedLines(3000, "of another log"));
    view->setContent(next, view->document()->defaultFont(), Qt::black, 20.0,
                     TextDirection::leftToRight);
    const QTextBlock last = view->document()->lastBlock().previous();
    ASSERT_EQ(last.text(), QStringLiteral("Line 2999 of another log"));
    EXPECT_EQ(last.layout()->lineCount(), 0) << "the whole text was laid out as it was given";

    EXPECT_GT(view->heightForWidth(view->width()), 3000 * 20);
    EXPECT_EQ(last.layout()->lineCount(), 1);
    EXPECT_EQ(last.blockFormat().lineHeight(), 20.0);
    pane.settle();
    EXPECT_EQ(view->toPlainText(), next);
}

// A long text shows its first screen before the whole of it is laid out (seconds for a log
// of a few megabytes, with the window frozen): its height stands at an estimate from the part
// laid out, and the rest is laid out in the background, after which the view is exactly as
// tall as its text.
TEST(DocumentViewer, ALongTextIsShownBeforeItIsLaidOutWhole)
{
    Pane pane;
    SelectableTextView *view = showAsText(pane, "A plain clip\n");
    ASSERT_NE(view, nullptr);
    const QString lines = QString::fromStdString(numberedLines(8000, "of a log"));
    ASSERT_GT(lines.size(), 100'000);
    view->setContent(lines, view->document()->defaultFont(), Qt::black, 4.0,
                     TextDirection::leftToRight);
    const QTextBlock last = view->document()->lastBlock().previous();
    const int estimate = view->heightForWidth(view->width());
    EXPECT_EQ(last.layout()->lineCount(), 0) << "the whole text was laid out before it showed";
    EXPECT_GT(estimate, 8000 * 10);

    ASSERT_TRUE(QTest::qWaitFor([&] { return last.layout()->lineCount() > 0; }, 10'000));
    const int whole = static_cast<int>(std::ceil(view->document()->size().height()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->height() == whole; }, 5'000))
        << view->height() << " against " << whole;
}

// The scroll area asks a long text for its height at widths close to its own (with and
// without the scroll bar): answered from the height it has, without laying it all out again,
// and measured exactly once the view is given such a width.
TEST(DocumentViewer, ALongTextAnswersNearbyWidthsFromItsOwnLayout)
{
    Pane pane;
    SelectableTextView *view =
        showAsText(pane, numberedLines(4000, "of a long plain clip, wrapped or not"));
    ASSERT_NE(view, nullptr);
    ASSERT_GT(view->document()->characterCount(), 100'000);
    const int shown = static_cast<int>(view->document()->textWidth());
    ASSERT_EQ(shown, view->width());
    const int height = view->heightForWidth(shown);
    int relayouts = 0;
    QObject::connect(view->document()->documentLayout(), &QAbstractTextDocumentLayout::update, view,
                     [&relayouts] { ++relayouts; });

    const int nearby = shown - 15;
    EXPECT_EQ(view->heightForWidth(nearby), height);
    EXPECT_EQ(relayouts, 0);
    EXPECT_EQ(view->document()->textWidth(), shown);

    // Given that width, the view lays its text out at it and measures it exactly.
    view->resize(nearby, view->height());
    QTextDocument alone;
    alone.setDocumentMargin(0);
    alone.setDefaultFont(view->document()->defaultFont());
    alone.setDefaultTextOption(view->document()->defaultTextOption());
    QTextCursor cursor(&alone);
    cursor.setBlockFormat(view->document()->firstBlock().blockFormat());
    cursor.insertText(view->toPlainText());
    alone.setTextWidth(nearby);
    // The clip is prose, its lines one paragraph, shown in pieces laid out in the background:
    // measured exactly once laid out to the end.
    view->document()->size();
    EXPECT_EQ(view->heightForWidth(nearby), static_cast<int>(std::ceil(alone.size().height())));
}

// A long line is cut where a line would break anyway (after a space or a separator near the
// piece's end), and elsewhere never within a character: every piece but the last of a line
// is at most a piece long.
TEST(SelectableTextView, CutsOnlyLinesLongerThanAPiece)
{
    constexpr int piece = SelectableTextView::pieceLength;
    const QString xs = QString(piece, u'x');
    struct Case {
        const char *name;
        QString text;
        std::vector<int> breaks;
    };
    const std::vector<Case> cases = {
        {"short lines", QStringLiteral("a line\nanother\n"), {}},
        {"a line of exactly a piece", xs + u'\n' + xs, {}},
        {"nowhere to break", xs + QStringLiteral("yy"), {piece}},
        {"after a comma near the end",
         QString(piece - 100, u'x') + u',' + QString(200, u'x'),
         {piece - 99}},
        {"after a space near the end",
         QString(piece - 10, u'x') + u' ' + QString(20, u'x'),
         {piece - 9}},
        {"a separator too far back is passed over",
         QStringLiteral("a,") + QString(piece + 5, u'x'),
         {piece}},
        {"not between the halves of a surrogate pair",
         QString(piece - 1, u'x') + QStringLiteral("\U0001F600xx"),
         {piece - 1}},
        {"not before a combining mark",
         QString(piece - 1, u'x') + QStringLiteral("e\u0301xx"),
         {piece - 1}},
        {"each line on its own",
         xs + QStringLiteral("ab\n") + xs + QStringLiteral("cd"),
         {piece, 2 * piece + 3}},
        {"a line three pieces long", QString(3 * piece, u'x'), {piece, 2 * piece}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(SelectableTextView::pieceBreaks(c.text), c.breaks) << c.name;
    }
}

// A minified file is one line, and a text layout lays a line out whole: a file of 1 MB took a
// second before its first screen, one of 8 MB six. The view shows such a line in pieces and
// lays out the first before it shows; a copy, the caret and a scroll target still go by the
// text as given.
TEST(DocumentViewer, AOneLineTextIsShownInPiecesAndCopiedAsGiven)
{
    Pane pane;
    SelectableTextView *view = showAsText(pane, "A plain clip\n");
    ASSERT_NE(view, nullptr);
    QString minified = QStringLiteral("[");
    for (int record = 0; minified.size() <= 120'000; ++record) {
        minified += QStringLiteral("{\"id\":%1,\"note\":\"r\u00E9sum\u00E9\"},").arg(record);
    }
    minified += QStringLiteral("null]");
    view->setContent(minified, view->document()->defaultFont(), Qt::black, 4.0,
                     TextDirection::leftToRight);
    QTextDocument *doc = view->document();
    ASSERT_GT(doc->blockCount(), 2);
    view->heightForWidth(view->width());
    EXPECT_GT(doc->firstBlock().layout()->lineCount(), 0);
    EXPECT_EQ(doc->lastBlock().layout()->lineCount(), 0) << "the whole line was laid out at once";

    const auto copied = [&](int from, int to) {
        QTextCursor selection(view->document());
        selection.setPosition(from);
        selection.setPosition(to, QTextCursor::KeepAnchor);
        view->setTextCursor(selection);
        view->copy();
        return QGuiApplication::clipboard()->text();
    };
    // Across the first cut: the separator in the document at the end of the first piece.
    const int cut = doc->firstBlock().length() - 1;
    EXPECT_EQ(copied(cut - 30, cut + 31), minified.mid(cut - 30, 60));
    EXPECT_EQ(copied(0, doc->characterCount() - 1), minified);

    // Raw mode shows a copy as it came, and a text document makes one line break of CR LF.
    const QString crlf = QStringLiteral("a line\r\nanother\r\n") + minified;
    view->setContent(crlf, view->document()->defaultFont(), Qt::black, 4.0,
                     TextDirection::leftToRight);
    const QTextBlock secondPiece = view->document()->findBlockByNumber(3);
    const int secondCut = secondPiece.position() + secondPiece.length() - 1;
    // Past the second cut, a document position is a text offset: the two CR LF pairs are a
    // character each longer in the text, and the two cuts are not in it.
    EXPECT_EQ(copied(3, secondCut + 21), crlf.mid(3, secondCut + 21 - 3));
    EXPECT_EQ(copied(0, view->document()->characterCount() - 1), crlf);
    view->setContent(minified, view->document()->defaultFont(), Qt::black, 4.0,
                     TextDirection::leftToRight);
    doc = view->document();

    // A scroll target counts in the text as given: the caret goes to that character.
    const QString record = QStringLiteral("{\"id\":3000,");
    const int target = static_cast<int>(minified.indexOf(record));
    ASSERT_GT(target, 2 * SelectableTextView::pieceLength);
    view->setScroll(target, 7);
    EXPECT_EQ(doc->toPlainText().mid(view->textCursor().position(), record.size()), record);
}

// A text view is as tall as its text, and a text edit given another width lays its text
// out again as far down as it is tall: seconds for a long log, on every change of the
// column's width. The text is laid out at its new width as it is drawn or measured.
TEST(DocumentViewer, AnotherWidthLaysTheTextOutWhenItIsDrawnOrMeasured)
{
    Pane pane;
    SelectableTextView *view = showAsText(pane, "A plain clip\n");
    ASSERT_NE(view, nullptr);
    const QString lines = QString::fromStdString(numberedLines(2000, "of a log"));
    view->setContent(lines, view->document()->defaultFont(), Qt::black, 4.0,
                     TextDirection::leftToRight);
    pane.settle();
    const int width = view->width();
    ASSERT_EQ(view->document()->textWidth(), width);
    view->document()->size(); // all of it laid out
    const QTextBlock last = view->document()->lastBlock().previous();
    // The width the last line was laid out at; -1 while it waits to be laid out.
    const auto laidOutWidth = [&last]() -> qreal {
        return last.layout()->lineCount() > 0 ? last.layout()->lineAt(0).width() : -1;
    };
    ASSERT_EQ(laidOutWidth(), width);

    view->resize(width - 40, view->height());
    EXPECT_EQ(view->document()->textWidth(), width - 40);
    EXPECT_LT(laidOutWidth(), 0) << "the whole text was laid out again";

    view->heightForWidth(width - 40);
    EXPECT_EQ(laidOutWidth(), width - 40);
}

TEST(DocumentViewer, TheTextAndRawViewsFollowTheTextScale)
{
    Pane pane;
    auto *environment = pane.window.findChild<ViewEnvironment *>();
    pane.source.clips = {test::clip("# Title\n\nSome text\n")};
    pane.show();
    const auto points = [](double size) {
        QFont font;
        MorvaneFont::setSize(font, size);
        return font.pointSizeF();
    };
    const auto scale = [&](int index) {
        environment->setTextScale(TextScale{index});
        environment->setTypography(Typography{Typeset{}, TextScale{index}});
        pane.settle();
    };
    const auto shownSize = [&] {
        return pane.viewer->textView()->document()->defaultFont().pointSizeF();
    };
    for (const auto mode : {DisplayMode::text, DisplayMode::raw}) {
        pane.source.setDisplayMode(mode, *pane.source.selectedClip());
        scale(2);
        EXPECT_DOUBLE_EQ(shownSize(), points(14.0)); // the code size at 100 %
        scale(5);
        EXPECT_DOUBLE_EQ(shownSize(), points(21.0)); // at 150 %
        EXPECT_DOUBLE_EQ(pane.viewer->textView()->font().pointSizeF(), points(21.0));
    }
}

TEST(DocumentViewer, AnEditedFileHandsTheBodyToTheEditor)
{
    Pane pane;
    int editors = 0;
    TextFile file;
    file.id = Uuid::generate();
    file.buffer = "# Notes";
    file.isEditing = true;
    pane.source.file = file;
    DocumentViewer::FileViews views;
    views.editor = [&](const TextFile &, QWidget *parent) {
        ++editors;
        return new QLabel("editor", parent);
    };
    pane.viewer = new DocumentViewer(pane.source, views, &pane.window);
    EXPECT_EQ(editors, 1);
    ASSERT_NE(pane.viewer->editor(), nullptr);
    EXPECT_EQ(pane.viewer->makeDisplayModeMenu(nullptr), nullptr);

    pane.source.file->isEditing = false;
    pane.viewer->refresh();
    EXPECT_EQ(pane.viewer->documentView()->blockCount(), 1);
}

} // namespace
} // namespace morvane
