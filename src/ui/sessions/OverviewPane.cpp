/*
 * Stacks an optional compaction banner over a container whose contents are thrown away and rebuilt
 * for each state. The constructor and setState both end in fill, which adds the summary, then the
 * context section and the recent list when there is data for them. The summary is copied at
 * construction and reused, so a new state changes the goal beside it but not the summary itself.
 */
#include "ui/sessions/OverviewPane.hpp"

#include <QHBoxLayout>
#include <QListView>
#include <QVBoxLayout>

#include "app/sessions/SessionPaneTexts.hpp"
#include "app/sessions/SummaryBlockPresenter.hpp"
#include "app/sessions/TimelineModel.hpp"
#include "core/claude/reduce/ClaudeSessionState.hpp"
#include "ui/sessions/CompactAdviceBlock.hpp"
#include "ui/sessions/ConfidenceBadge.hpp"
#include "ui/sessions/ContextSegmentedBar.hpp"
#include "ui/sessions/EventGroupDelegate.hpp"
#include "ui/sessions/PaneHeader.hpp"
#include "ui/sessions/SummaryBlock.hpp"
#include "ui/sessions/SymbolLabel.hpp"

namespace morvane {
namespace {

// The few newest rows sit in the column: a list that never scrolls, as tall as its rows.
QListView *recentList(const ClaudeSessionState &state, Date now, double zoom, TimelineModel *model)
{
    auto *list = new QListView;
    // The list becomes the model's owner, so deleting the list also frees the model.
    model->setParent(list);
    model->setState(state, now, OverviewRule::recentGroups);
    list->setFrameShape(QFrame::NoFrame);
    list->setUniformItemSizes(true);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setFocusPolicy(Qt::NoFocus);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->viewport()->setAutoFillBackground(false);
    list->setAutoFillBackground(false);
    auto *delegate = new EventGroupDelegate(list, zoom);
    list->setItemDelegate(delegate);
    list->setModel(model);
    // Rows are uniform, so the first one's height stands for all: six rows of 30 would give a
    // height of 180. The model must be filled before this. With no rows the index is invalid and
    // the height is zero, and fill then discards the list.
    const int rowHeight = delegate->sizeHint(QStyleOptionViewItem(), model->index(0)).height();
    list->setFixedHeight(rowHeight * model->rowCount());
    return list;
}

} // namespace

OverviewPane::OverviewPane(const ClaudeSessionState &state,
                           const std::optional<ClaudeSummary> &summary,
                           CompactAdvisorModel *advisor, ClipboardPasteController *paste, Now now,
                           double zoom, QWidget *parent)
    : PaneColumn(19, zoom, parent), m_summary(summary), m_now(std::move(now)), m_zoom(zoom),
      m_rest(new QWidget)
{
    // Without an advisor m_advice stays null, which is why setState tests it.
    if (advisor) {
        m_advice = new CompactAdviceBlock(state, *advisor, paste,
                                          CompactAdvicePresenter::Placement::banner, m_now, zoom);
        add(m_advice);
    }
    add(m_rest);
    fill(state);
}

void OverviewPane::setState(const ClaudeSessionState &state)
{
    if (m_advice) {
        m_advice->setState(state);
    }
    fill(state);
}

void OverviewPane::fill(const ClaudeSessionState &state)
{
    const double zoom = m_zoom;
    const SessionsLook look(this, zoom);
    // A widget that still has a layout refuses a new one, so the old one goes first. That leaves
    // its widgets behind, and they are deleted next. The deletion is immediate, so fill must not
    // be reached from a signal sent by one of them.
    delete m_rest->layout();
    qDeleteAll(m_rest->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    auto *column = new QVBoxLayout(m_rest);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(look.px(19));
    // The clock is read once, so the summary and the recent rows measure their ages from the same
    // moment.
    const Date now = m_now();
    column->addWidget(
        new SummaryBlock(m_summary, SummaryBlockPresenter::deterministicGoal(state), now, zoom));
    // This check guards the call to back, which needs at least one sample. The compaction line
    // sits inside it, so compactions without samples show nothing here.
    if (!state.contextSamples.empty()) {
        auto *context = new QVBoxLayout;
        context->setSpacing(look.px(7));
        context->addWidget(new PaneHeader(QStringLiteral("Context"),
                                          new ConfidenceBadge(ClaudeConfidence::observed, {}, zoom),
                                          zoom));
        context->addWidget(new ContextSegmentedBar(state.contextSamples.back(), true, zoom));
        if (!state.compactions.empty()) {
            context->addWidget(new SymbolLabel(QStringLiteral("arrow.trianglehead.2.clockwise"),
                                               OverviewRule::compactionLine(state),
                                               {10.5, FontWeight::regular, &MorvanePalette::hash},
                                               zoom));
        }
        column->addLayout(context);
    }

    auto *model = new TimelineModel;
    auto *list = recentList(state, now, zoom, model);
    // The rows are known only once recentList has filled the model. With none, the list has no
    // parent yet and must be deleted by hand; the model goes with it, and no heading is added.
    if (model->rowCount() == 0) {
        delete list;
        return;
    }
    auto *recent = new QVBoxLayout;
    recent->setSpacing(look.px(3));
    recent->addWidget(new PaneHeader(
        QStringLiteral("Recent"),
        new SessionLabel(OverviewRule::eventCount(state),
                         {9.5, FontWeight::regular, &MorvanePalette::textTertiary}, zoom),
        zoom));
    recent->addWidget(list);
    column->addLayout(recent);
}

} // namespace morvane
