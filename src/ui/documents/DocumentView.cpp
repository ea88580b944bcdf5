/*
 * Shows a document as a column of block views, built for the blocks around the visible area and
 * released when far from it. Every block has a height, estimated at first and measured later, and
 * the tops are summed from these. fill() builds and releases views, measureSome() measures the
 * remaining blocks in short rounds, and remeasure() answers a new width or a resized block. All of
 * them end in settle(), which places the views, updates the column's height and scrolls to keep
 * the block at the top of the view in place. m_busy stops them from running inside one another.
 */
#include "ui/documents/DocumentView.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTimer>

#include "app/documents/DocumentLayoutRules.hpp"
#include "app/settings/ViewEnvironment.hpp"
#include "core/shared/Overloaded.hpp"
#include "ui/documents/BlockTextView.hpp"
#include "ui/documents/DocumentBlockView.hpp"
#include "ui/shared/KitSupport.hpp"

namespace morvane {

namespace {

// How far around the visible area blocks have views, how far away a view is released, and
// the share of idle time a round of measuring may take.
constexpr double buildAhead = 800;
// Well beyond buildAhead, so that scrolling back and forth does not build and delete the same
// views: one built 800 past the edge stays until it is over 2400 away.
constexpr double releaseBeyond = 2400;
// A round ends at this count or at the time below, whichever comes first.
constexpr int blocksPerRound = 60;
constexpr qint64 roundBudgetMs = 8;

// Stands in for a null document, so m_document can be read everywhere without a check.
const SharedDocument &noDocument()
{
    static const auto none = std::make_shared<const ClaudeDocument>();
    return none;
}

} // namespace

// Links open through the desktop until another callback is set. The style is made last because it
// reads the environment follower; no block is built before a document arrives or the environment
// changes.
DocumentView::DocumentView(QWidget *parent)
    : QWidget(parent), m_document(noDocument()),
      m_onOpenLink([](const QUrl &url) { QDesktopServices::openUrl(url); }),
      m_environment(new EnvironmentFollower(this))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(m_environment, &EnvironmentFollower::changed, this, [this] { restart(); });
    m_style = makeStyle();
}

void DocumentView::setDocument(ClaudeDocument document)
{
    setDocument(std::make_shared<const ClaudeDocument>(std::move(document)));
}

void DocumentView::setDocument(SharedDocument document)
{
    if (document == nullptr) {
        document = noDocument();
    }
    // The pointers are compared before the contents, which is cheap for a document already held.
    // The first document gets past this test even when it is empty, so that a column is built
    // once.
    if (m_columnBuilds > 0 && (document == m_document || *document == *m_document)) {
        // Held from now on: the next time it comes, the pointer tells it is the same.
        m_document = std::move(document);
        return;
    }
    // The views of the leading blocks that did not change stay: an edit in a live preview
    // rebuilds from the first block it touched.
    std::size_t kept = 0;
    // With A B C D shown and A X C D coming, kept is 1 and tail is 2, so only X is new. The tail
    // may not reach into the kept blocks: from A A to A A A, kept is 2 and tail stays 0.
    std::size_t tail = 0;
    if (m_columnBuilds > 0) {
        const auto &blocks = document->blocks;
        const auto &shown = m_document->blocks;
        const std::size_t limit = std::min(blocks.size(), shown.size());
        while (kept < limit && blocks[kept] == shown[kept]) {
            ++kept;
        }
        // The unchanged blocks after the edit keep their measured heights: measuring the
        // rest of a long document again took seconds at every pause in typing.
        while (tail < limit - kept &&
               blocks[blocks.size() - 1 - tail] == shown[shown.size() - 1 - tail]) {
            ++tail;
        }
    }
    // restart() reads the new blocks from m_document, while the views and heights still describe
    // the old ones.
    m_document = std::move(document);
    restart(static_cast<int>(kept), static_cast<int>(tail));
}

void DocumentView::setOnCopyCode(std::function<void(const std::string &)> onCopyCode)
{
    m_onCopyCode = std::move(onCopyCode);
    m_style.onCopyCode = [this](const std::string &code) {
        if (m_onCopyCode) {
            m_onCopyCode(code);
        }
    };
}

// Blocks already built use the new callback too, because their style calls back through this view.
// An empty function makes clicks do nothing.
void DocumentView::setOnOpenLink(std::function<void(const QUrl &)> onOpenLink)
{
    m_onOpenLink = std::move(onOpenLink);
}

// Views take the direction from the style they were built with, so a change has to start the
// column again.
void DocumentView::setDocumentDirection(TextDirection direction)
{
    if (direction != m_direction) {
        m_direction = direction;
        restart();
    }
}

void DocumentView::setEverythingSelected(bool selected)
{
    if (selected != m_everythingSelected) {
        m_everythingSelected = selected;
        restart();
    }
}

double DocumentView::spacing() const
{
    return DocumentLayoutRules::blockSpacing(m_style.typography);
}

// The callbacks capture this view, so the style must not be used after the view is gone. A new
// style also starts with an empty font map.
DocumentStyle DocumentView::makeStyle() const
{
    DocumentStyle style;
    const ViewEnvironment &environment = m_environment->environment();
    style.palette = environment.palette();
    style.typography = environment.typography();
    style.documentDirection = m_direction;
    style.isEverythingSelected = m_everythingSelected;
    // Through this view, so that a callback set later still reaches the blocks.
    style.onCopyCode = [this](const std::string &code) {
        if (m_onCopyCode) {
            m_onCopyCode(code);
        }
    };
    style.onOpenLink = [this](const QUrl &url) {
        if (m_onOpenLink) {
            m_onOpenLink(url);
        }
    };
    return style;
}

// Moves the column to the new document, keeping the first views and the last heights. With 5 old
// blocks, 6 new ones, kept 1 and tail 3, view 0 stays, the heights of old blocks 2 to 4 move to 3
// to 5, and blocks 1 and 2 are estimated.
void DocumentView::restart(int kept, int tail)
{
    // Makes a measuring round queued for the old column return without doing anything.
    ++m_generation;
    ++m_columnBuilds;
    const auto count = m_document->blocks.size();
    const auto keep = std::min(static_cast<std::size_t>(std::max(kept, 0)), m_views.size());
    // Limited by both the old and the new count, so the carried heights never overlap the kept
    // blocks.
    const auto carried = std::min({static_cast<std::size_t>(std::max(tail, 0)),
                                   m_heights.size() - std::min(keep, m_heights.size()),
                                   count - std::min(keep, count)});
    // Copied out first, because the resizing below cuts off or shifts the end of these arrays.
    const std::vector<double> tailHeights(m_heights.end() - static_cast<std::ptrdiff_t>(carried),
                                          m_heights.end());
    const std::vector<char> tailMeasured(m_measured.end() - static_cast<std::ptrdiff_t>(carried),
                                         m_measured.end());
    // The tail's views go as well; only its heights are carried over.
    for (std::size_t i = keep; i < m_views.size(); ++i) {
        delete m_views[i];
    }
    // Shrinking before growing makes every entry past the kept ones null, so no pointer to a
    // deleted view remains.
    m_views.resize(keep);
    m_views.resize(count, nullptr);
    m_measured.resize(keep);
    m_measured.resize(count, 0);
    // Old numbers may remain here, but each block not marked as measured gets an estimate below.
    m_heights.resize(count);
    m_tops.resize(count);
    std::copy(tailHeights.begin(), tailHeights.end(),
              m_heights.end() - static_cast<std::ptrdiff_t>(carried));
    std::copy(tailMeasured.begin(), tailMeasured.end(),
              m_measured.end() - static_cast<std::ptrdiff_t>(carried));
    std::erase_if(m_live, [&](int index) { return static_cast<std::size_t>(index) >= keep; });
    // Kept views were made with the current style: only a column built afresh takes a new one.
    if (keep == 0) {
        m_style = makeStyle();
    }
    const double width = layoutWidth();
    if (width != m_width) {
        // Kept heights were measured at another width.
        std::fill(m_measured.begin(), m_measured.end(), 0);
        m_width = width;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (!m_measured[i]) {
            m_heights[i] = estimateHeight(m_document->blocks[i], width);
        }
    }
    m_measuredCount = static_cast<int>(std::count(m_measured.begin(), m_measured.end(), 1));
    // Kept views are measured at the current width, which may have just changed.
    for (int index : m_live) {
        measured(static_cast<std::size_t>(index),
                 measureView(m_views[static_cast<std::size_t>(index)]));
    }
    // Back to the start: measureSome() passes over blocks already measured at little cost.
    m_frontier = 0;
    m_measureQueued = false;
    // An empty anchor leaves the scroll bar where it is.
    settle(Anchor{}, 0, true);
    if (isVisible()) {
        fill();
    }
}

// WA_Resized tells a width that was really given from the default one a new widget reports. Before
// that the parent's width is used, and 640 when there is none.
double DocumentView::layoutWidth() const
{
    if (width() > 0 && testAttribute(Qt::WA_Resized)) {
        return width();
    }
    const QWidget *parent = parentWidget();
    return parent != nullptr && parent->width() > 0 ? parent->width() : 640;
}

QAbstractScrollArea *DocumentView::scrollArea() const
{
    for (QWidget *w = parentWidget(); w != nullptr; w = w->parentWidget()) {
        if (auto *area = qobject_cast<QAbstractScrollArea *>(w)) {
            return area;
        }
    }
    return nullptr;
}

// In the column's own coordinates: scrolled down by 300 in a viewport 500 high, it gives 300 to
// 800. The top is negative while something above the column is still in view.
std::pair<double, double> DocumentView::visibleRange() const
{
    const QAbstractScrollArea *area = scrollArea();
    if (area == nullptr) {
        return {0, 1000};
    }
    const QWidget *viewport = area->viewport();
    const double top = -mapTo(viewport, QPoint(0, 0)).y();
    return {top, top + viewport->height()};
}

// A cheap guess from the text's length, used until the block is measured. At size 15 and width 600
// a line holds 80 characters, so 200 characters make 3 lines, 56.25 high plus two line spacings.
double DocumentView::estimateHeight(const DocumentBlock &block, double width) const
{
    const Typography &type = m_style.typography;
    const auto textHeight = [&](const std::vector<DocumentInline> &inlines, double size,
                                double lineSpacing) {
        // Deep nesting can take the width below zero; the floor of 1 keeps the division valid.
        const double perLine = std::max(1.0, width / (size * 0.5));
        const double characters = static_cast<double>(
            ClaudeDocument::plainTextSize(inlines, ClaudeDocument::BareLink::nothing));
        const double lines = std::max(1.0, std::ceil(characters / perLine));
        return lines * (size * 1.25) + (lines - 1) * lineSpacing;
    };
    return std::visit(
        Overloaded{
            [&](const DocumentBlock::Heading &heading) {
                return DocumentLayoutRules::headingTopPadding(heading.level) +
                       textHeight(heading.inlines, type.headingSize(heading.level), 0);
            },
            [&](const DocumentBlock::Paragraph &paragraph) {
                return textHeight(paragraph.inlines, type.bodySize(1.0), type.bodyLineSpacing());
            },
            [&](const DocumentCodeBlock &code) {
                const double lines =
                    1 + static_cast<double>(std::count(code.code.begin(), code.code.end(), '\n'));
                return 58 + lines * (type.monoSize(1.0) * 1.3 +
                                     DocumentLayoutRules::codeLineSpacing(type));
            },
            [&](const DocumentList &list) {
                double height = 0;
                for (const auto &item : list.items) {
                    for (const auto &child : item.blocks) {
                        // Each level of nesting narrows the text by another 30, and the 8 matches
                        // the spacing listView() uses.
                        height += estimateHeight(child, width - 30) + 8;
                    }
                }
                return height;
            },
            [&](const DocumentBlock::BlockQuote &quote) {
                double height = 4;
                for (const auto &child : quote.blocks) {
                    height += estimateHeight(child, width - 14) + 10;
                }
                return height;
            },
            [&](const DocumentTable &table) {
                // Follows tableView(): 24 is its top and bottom margin of 12 each, one row is
                // added for the header, and 8 is the gap between rows.
                return 24 + static_cast<double>(table.rows.size() + 1) *
                                (DocumentLayoutRules::cellTextSize(type) * 1.3 + 8);
            },
            [&](const DocumentBlock::ThematicBreak &) { return 9.0; },
        },
        block.value);
}

// Uses m_width cut to whole pixels, as settle() does for the frame, so the height belongs to the
// width the view will get.
int DocumentView::measureView(QWidget *view) const
{
    const int width = static_cast<int>(m_width);
    return view->hasHeightForWidth() ? view->heightForWidth(width) : view->sizeHint().height();
}

// A new view is neither placed nor shown here, and m_live is left out of order; the caller must
// follow with settle() from this index or a lower one.
QWidget *DocumentView::make(int index)
{
    const auto at = static_cast<std::size_t>(index);
    if (m_views[at] != nullptr) {
        return m_views[at];
    }
    QWidget *view = DocumentBlockView::make(m_document->blocks[at], m_style, this);
    view->setProperty("blockIndex", index);
    m_views[at] = view;
    m_live.push_back(index);
    measured(at, measureView(view));
    return view;
}

// Counts a block once, however many times its height is set.
void DocumentView::measured(std::size_t index, double height)
{
    m_heights[index] = height;
    if (!m_measured[index]) {
        m_measured[index] = 1;
        ++m_measuredCount;
    }
}

// Builds downwards and then upwards from the first block in view, settles the column, then
// releases views that are now too far away. It runs on each scroll, so it does nothing while
// another pass is under way; settle() itself may move the scroll bar and call back here.
void DocumentView::fill()
{
    const int count = blockCount();
    if (m_busy || count == 0 || !isVisible()) {
        return;
    }
    m_busy = true;
    const Anchor held = anchor();
    const auto [visibleTop, visibleBottom] = visibleRange();
    const int first = std::max(held.index, 0);
    const auto at = [](int index) { return static_cast<std::size_t>(index); };
    const double gap = spacing();
    int from = count;
    // Down from the first block in view, each top following the heights just measured.
    double top = m_tops[at(first)];
    // The stored tops are out of date once a height changes, so the loop adds up its own.
    for (int i = first; i < count && top <= visibleBottom + buildAhead; ++i) {
        if (m_views[at(i)] == nullptr) {
            make(i);
            from = std::min(from, i);
        }
        top += m_heights[at(i)] + gap;
    }
    // Up from it: the first block in view keeps its place on the screen.
    double above = m_tops[at(first)] - visibleTop + buildAhead;
    // The first block's top at 1000 and the visible top at 1100 leave 1000 - 1100 + 800 = 700 to
    // fill above it.
    for (int i = first - 1; i >= 0 && above > 0; --i) {
        if (m_views[at(i)] == nullptr) {
            make(i);
            from = std::min(from, i);
        }
        above -= m_heights[at(i)] + gap;
    }
    settle(held, from);
    // Views far from what is now in view go.
    const auto [nowTop, nowBottom] = visibleRange();
    // A view the reader has selected text in, or that has the keyboard, is kept wherever it
    // is: releasing it would drop the selection the reader may still copy.
    const auto inUse = [](const QWidget *view) {
        if (view->isAncestorOf(QApplication::focusWidget())) {
            return true;
        }
        auto texts = view->findChildren<const BlockTextView *>();
        // findChildren() looks only below the view, so a block that is itself a text view is added
        // by hand.
        if (const auto *text = qobject_cast<const BlockTextView *>(view)) {
            texts.append(text);
        }
        return std::any_of(texts.begin(), texts.end(), [](const BlockTextView *text) {
            return !text->selectedText().isEmpty();
        });
    };
    const auto far = [&](int index) {
        // The search for a selection comes last, so it runs only for views that are far enough
        // away.
        return (m_tops[at(index)] + m_heights[at(index)] < nowTop - releaseBeyond ||
                m_tops[at(index)] > nowBottom + releaseBeyond) &&
               !inUse(m_views[at(index)]);
    };
    const auto released = std::erase_if(m_live, [&](int index) {
        if (!far(index)) {
            return false;
        }
        delete m_views[at(index)];
        // The null lets make() build the view again later. The measured height stays, so the
        // column keeps its length.
        m_views[at(index)] = nullptr;
        return true;
    });
    if (released > 0) {
        // Starting at count moves no top, but the bounds must be rebuilt without the deleted views
        // and listeners told.
        settle(Anchor{}, count, true);
    }
    idle();
    measureLater();
}

// Queues at most one round, run from the event loop so that input and painting come between
// rounds.
void DocumentView::measureLater()
{
    if (m_frontier >= blockCount() || m_measureQueued || !isVisible()) {
        return;
    }
    m_measureQueued = true;
    const unsigned generation = m_generation;
    QTimer::singleShot(0, this, [this, generation] {
        // An outdated round must leave m_measureQueued alone, as the new column may have queued
        // its own.
        if (generation != m_generation) {
            return;
        }
        m_measureQueued = false;
        measureSome();
    });
}

void DocumentView::measureSome()
{
    if (m_busy) {
        measureLater();
        return;
    }
    m_busy = true;
    const Anchor held = anchor();
    const int count = blockCount();
    const int from = m_frontier;
    QElapsedTimer clock;
    clock.start();
    // The first block is measured whatever the clock says, so each round makes progress even when
    // one block takes longer than the budget.
    for (int done = 0; m_frontier < count && done < blocksPerRound &&
                       (done == 0 || clock.elapsed() <= roundBudgetMs);
         ++m_frontier) {
        const auto at = static_cast<std::size_t>(m_frontier);
        if (m_measured[at]) {
            continue;
        }
        // A view made to be measured, and gone at once.
        QWidget *view = DocumentBlockView::make(m_document->blocks[at], m_style, this);
        measured(at, measureView(view));
        delete view;
        ++done;
    }
    settle(held, from);
    idle();
    measureLater();
}

// During another pass the request is only noted, and idle() posts it again afterwards. A new width
// turns every height back into an estimate, after which the live views are measured at once and
// the others in later rounds.
void DocumentView::remeasure(bool widthChanged)
{
    if (m_busy) {
        m_layoutPending = true;
        return;
    }
    m_busy = true;
    const Anchor held = anchor();
    if (widthChanged) {
        m_width = layoutWidth();
        for (std::size_t i = 0; i < m_heights.size(); ++i) {
            m_heights[i] = estimateHeight(m_document->blocks[i], m_width);
        }
        std::fill(m_measured.begin(), m_measured.end(), 0);
        m_measuredCount = 0;
        m_frontier = 0;
    }
    int from = blockCount();
    for (int index : m_live) {
        const auto at = static_cast<std::size_t>(index);
        const double height = measureView(m_views[at]);
        if (height != m_heights[at] || widthChanged) {
            // The lowest changed index is enough, since tops above it do not depend on it.
            from = std::min(from, index);
        }
        measured(at, height);
    }
    settle(held, widthChanged ? 0 : from);
    // The flag must be cleared first, or fill() would return at once.
    idle();
    fill();
}

// Finds the block lying across the top edge of the view: with tops 0, 110 and 300 and a visible
// top of 150, the first greater top is 300, so the answer is block 1. Must be taken before heights
// change.
DocumentView::Anchor DocumentView::anchor() const
{
    if (m_tops.empty() || m_area.isNull()) {
        return {};
    }
    const double top = visibleRange().first;
    const auto after = std::upper_bound(m_tops.begin(), m_tops.end(), top);
    const int index = std::max(0, static_cast<int>(after - m_tops.begin()) - 1);
    return {index, static_cast<int>(m_tops[static_cast<std::size_t>(index)])};
}

// Recomputes the tops from the given index on, so this must be the lowest block whose height
// changed or lower. Heights 100 and 40 with a gap of 10 give tops 0, 110 and 160. The released
// flag forces the signal when no view has moved.
void DocumentView::settle(const Anchor &held, int from, bool released)
{
    // True only when no other pass is running; an inner call must leave the flag set for its
    // caller.
    const bool outer = !std::exchange(m_busy, true);
    const int count = blockCount();
    const double gap = spacing();
    for (int i = std::max(from, 0); i < count; ++i) {
        const auto at = static_cast<std::size_t>(i);
        m_tops[at] = i == 0 ? 0 : m_tops[at - 1] + m_heights[at - 1] + gap;
    }
    std::sort(m_live.begin(), m_live.end());
    bool moved = released || from < count;
    BlockBounds bounds;
    for (int index : m_live) {
        const auto at = static_cast<std::size_t>(index);
        QWidget *view = m_views[at];
        const QRect frame(0, static_cast<int>(m_tops[at]), static_cast<int>(m_width),
                          static_cast<int>(m_heights[at]));
        if (view->geometry() != frame) {
            view->setGeometry(frame);
            moved = true;
        }
        if (view->isHidden()) {
            // A child made after its parent was shown stays hidden until it is told to show.
            view->show();
        }
        bounds.merge(BlockBounds::of(index, view));
    }
    m_bounds = std::move(bounds);
    const int height =
        count == 0 ? 0 : static_cast<int>(std::ceil(m_tops.back() + m_heights.back()));
    if (height != m_height) {
        m_height = height;
        updateGeometry();
    }
    // Comes after updateGeometry(), because the scroll bar needs the new height before it can
    // move.
    hold(held);
    if (outer) {
        idle();
    }
    if (moved) {
        emit blocksChanged();
    }
}

void DocumentView::idle()
{
    m_busy = false;
    // A block that sized itself while the column was busy is measured now.
    if (std::exchange(m_layoutPending, false)) {
        // Posted, not called, so that the measuring starts after the current pass has returned.
        QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
    }
}

void DocumentView::hold(const Anchor &held)
{
    if (held.index < 0 || held.index >= blockCount() || m_area.isNull()) {
        return;
    }
    // If blocks above grew by 60, the held block's top goes from 1000 to 1060 and the bar moves
    // down by 60, leaving it still on the screen.
    const int shift = static_cast<int>(m_tops[static_cast<std::size_t>(held.index)]) - held.top;
    if (shift == 0) {
        return;
    }
    // The column's new height reaches the scroll bar's range first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QScrollBar *bar = m_area->verticalScrollBar();
    bar->setValue(bar->value() + shift);
}

// Builds the view if there is none, even far from the visible area. A later fill() may release it,
// so callers should not keep the pointer.
QWidget *DocumentView::blockView(int index)
{
    if (index < 0 || index >= blockCount()) {
        return nullptr;
    }
    const auto at = static_cast<std::size_t>(index);
    if (m_views[at] == nullptr) {
        const Anchor held = anchor();
        make(index);
        settle(held, index);
    }
    return m_views[at];
}

// Finishes all measuring without waiting for the event loop. Afterwards the heights are exact, but
// views exist only where fill() keeps them.
void DocumentView::buildAll()
{
    const int count = blockCount();
    while (m_frontier < count && !m_busy) {
        measureSome();
    }
    fill();
}

// Ignores the width asked about and answers for the current one; after a resize, settle() reports
// the new height to the layout.
int DocumentView::heightForWidth(int) const
{
    return m_height;
}

QSize DocumentView::sizeHint() const
{
    return {static_cast<int>(layoutWidth()), m_height};
}

void DocumentView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The column's height follows the blocks; only a new width measures them again.
    if (event->size().width() != event->oldSize().width() && layoutWidth() != m_width) {
        remeasure(true);
    }
}

void DocumentView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    QAbstractScrollArea *area = scrollArea();
    // The column may have moved to another scroll area while hidden. The old one is let go first,
    // and showing again in the same one does not connect twice.
    if (area != m_area) {
        if (!m_area.isNull()) {
            m_area->verticalScrollBar()->disconnect(this);
        }
        if (!m_viewport.isNull()) {
            m_viewport->removeEventFilter(this);
        }
        m_area = area;
        m_viewport = area != nullptr ? area->viewport() : nullptr;
        if (area != nullptr) {
            connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { fill(); });
            m_viewport->installEventFilter(this);
        }
    }
    fill();
}

bool DocumentView::event(QEvent *event)
{
    // A block whose size changed (a table or code block measuring itself) moves the
    // blocks below it.
    if (event->type() == QEvent::LayoutRequest) {
        remeasure(false);
    }
    return QWidget::event(event);
}

bool DocumentView::eventFilter(QObject *watched, QEvent *event)
{
    // A taller viewport shows more of the column.
    if (event->type() == QEvent::Resize && !m_viewport.isNull() && watched == m_viewport) {
        // The filter sees the event before the viewport does, so the call is queued to run after
        // the resize is done.
        QMetaObject::invokeMethod(this, &DocumentView::fill, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace morvane
