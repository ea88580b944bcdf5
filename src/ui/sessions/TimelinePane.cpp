#include "ui/sessions/TimelinePane.hpp"

#include <QListView>
#include <QVBoxLayout>

#include "app/sessions/TimelineModel.hpp"
#include "core/claude/reduce/ClaudeSessionState.hpp"
#include "ui/sessions/EventGroupDelegate.hpp"
#include "ui/sessions/SessionLabel.hpp"

namespace morvane {
namespace {

// The pane's padding sits inside the scrolling area, so the scroll bar stays at the edge.
class PaddedList : public QListView {
public:
    using QListView::setViewportMargins;
};

} // namespace

TimelinePane::TimelinePane(const ClaudeSessionState &state, double zoom, QWidget *parent)
    : QWidget(parent), m_model(new TimelineModel(this))
{
    const SessionsLook look(this, zoom);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_model->setState(state, Clock::now());
    if (m_model->rowCount() == 0) {
        auto *empty =
            new SessionLabel(TimelineRule::emptyText(),
                             {12, FontWeight::regular, &MorvanePalette::textTertiary}, zoom);
        column->setContentsMargins(look.px(18), look.px(16), look.px(18), look.px(16));
        column->addWidget(empty);
        column->addStretch(1);
        return;
    }
    auto *list = new PaddedList;
    list->setFrameShape(QFrame::NoFrame);
    list->setUniformItemSizes(true);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setFocusPolicy(Qt::NoFocus);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setViewportMargins(look.px(18), look.px(16), look.px(18), look.px(16));
    list->setSpacing(0);
    list->viewport()->setAutoFillBackground(false);
    list->setItemDelegate(new EventGroupDelegate(list, zoom));
    list->setModel(m_model);
    column->addWidget(list);
}

} // namespace morvane
