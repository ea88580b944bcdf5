/*
 * Shows a list over a TimelineModel, or a text in its place when the model has no rows. The
 * constructor builds both widgets and then calls setState, the same path that later updates take.
 * setState notes the topmost visible group, updates the model with the time m_now gives, and
 * scrolls so that the group sits where it was.
 */
#include "ui/sessions/TimelinePane.hpp"

#include <QScrollBar>
#include <QVBoxLayout>

#include "app/sessions/TimelineModel.hpp"
#include "core/claude/reduce/ClaudeSessionState.hpp"
#include "ui/sessions/EventGroupDelegate.hpp"
#include "ui/sessions/PaneList.hpp"
#include "ui/sessions/SessionLabel.hpp"

namespace morvane {
TimelinePane::TimelinePane(const ClaudeSessionState &state, Now now, double zoom, QWidget *parent)
    : QWidget(parent), m_now(std::move(now)), m_model(new TimelineModel(this))
{
    const SessionsLook look(this, zoom);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_empty = new SessionLabel(TimelineRule::emptyText(),
                               {12, FontWeight::regular, &MorvanePalette::textTertiary}, zoom);
    m_empty->setContentsMargins(look.px(18), look.px(16), look.px(18), look.px(16));
    m_empty->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    column->addWidget(m_empty, 1);

    auto *list = new PaneList(zoom);
    list->setUniformItemSizes(true);
    list->setItemDelegate(new EventGroupDelegate(list, zoom));
    list->setModel(m_model);
    column->addWidget(list, 1);
    m_list = list;
    setState(state);
}

void TimelinePane::setState(const ClaudeSessionState &state)
{
    // Scrolled down, the rows in view stay in view when newer groups arrive above them; at
    // the top the newest row shows.
    auto *bar = m_list->verticalScrollBar();
    const QModelIndex top = bar->value() > 0 ? m_list->indexAt(QPoint(0, 0)) : QModelIndex();
    // The id is kept because the row number may belong to another group once the model has
    // changed.
    const std::optional<Uuid> topID =
        top.isValid() ? std::optional(m_model->look(top.row()).id) : std::nullopt;
    const int topOffset = top.isValid() ? m_list->visualRect(top).top() : 0;
    m_model->setState(state, m_now());
    if (topID) {
        for (int row = 0; row < m_model->rowCount(); ++row) {
            if (m_model->look(row).id == *topID) {
                // Lays the rows out now: the view may put this off, and visualRect would then give
                // old positions.
                m_list->doItemsLayout();
                // With the bar at 300 and the row at -10, 80 pixels of new groups put the row at
                // 70; 300 + 70 + 10 = 380 brings it back to -10. This relies on the bar counting
                // pixels.
                bar->setValue(bar->value() + m_list->visualRect(m_model->index(row)).top() -
                              topOffset);
                break;
            }
        }
    }
    const bool empty = m_model->rowCount() == 0;
    m_empty->setVisible(empty);
    m_list->setVisible(!empty);
}

} // namespace morvane
