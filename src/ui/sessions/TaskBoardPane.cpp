/*
 * Turns the session's tasks into a column of sections, or into a single text when there are none.
 * The constructor takes the groups in the order TaskStatusOrder gives them, heads each with a
 * title and a count, and has taskRow build the rows. Wording and status marks come from
 * TaskBoardRule. Ages are worked out once, while the rows are built, so they stand still for the
 * life of the pane.
 */
#include "ui/sessions/TaskBoardPane.hpp"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/sessions/SessionPaneTexts.hpp"
#include "app/sessions/TaskStatusOrder.hpp"
#include "core/claude/reduce/ClaudeSessionState.hpp"
#include "core/text/RelativeTime.hpp"
#include "ui/sessions/CountBadge.hpp"
#include "ui/sessions/PaneHeader.hpp"
#include "ui/sessions/SessionLabel.hpp"
#include "ui/sessions/SymbolLabel.hpp"
#include "ui/shared/ElidedLabel.hpp"

namespace morvane {
namespace {

// Builds one row: the mark, then the title with its optional files and blocker lines, then the
// age. The row has no parent yet; it gets one through the section's layout.
QWidget *taskRow(const ClaudeTask &task, Date now, double zoom)
{
    const auto status = TaskBoardRule::look(task.status);
    const SessionsLook look(nullptr, zoom);
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, look.px(6), 0, look.px(6));
    line->setSpacing(look.px(10));
    auto *mark =
        new SymbolLabel(status.symbol, QString(), {11, FontWeight::regular, status.tint}, zoom);
    // Without text the mark is a square of its symbol's size, 11 at zoom 1. The fixed width of 14
    // replaces only its width, so titles start at the same place in each row.
    mark->setFixedWidth(look.px(14));
    line->addWidget(mark, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(look.px(2));
    auto *title = new SessionLabel(QString::fromStdString(task.title),
                                   {12.5, FontWeight::medium, &MorvanePalette::textPrimary}, zoom);
    title->setWrapping();
    texts->addWidget(title);
    if (const auto files = TaskBoardRule::filesLine(task); !files.isEmpty()) {
        // Elided on the left, so a narrow row cuts the start of the line and keeps its end.
        texts->addWidget(SessionLabel::elided(
            files, Qt::ElideLeft,
            SessionLabel::Style(10.5, FontWeight::regular, &MorvanePalette::path)
                .systemMonospaced(),
            zoom));
    }
    if (const auto blocker = TaskBoardRule::blockerLine(task); !blocker.isEmpty()) {
        auto *label =
            new SessionLabel(blocker, {10.5, FontWeight::regular, &MorvanePalette::branch}, zoom);
        label->setWrapping();
        texts->addWidget(label);
    }
    // Only the texts stretch, which pushes the age to the right edge.
    line->addLayout(texts, 1);
    line->addSpacing(look.px(8));
    line->addWidget(
        new SessionLabel(QString::fromStdString(RelativeTime::string(task.lastActivityAt, now)),
                         {10.5, FontWeight::regular, &MorvanePalette::textTertiary}, zoom),
        0, Qt::AlignTop);
    return row;
}

} // namespace

TaskBoardPane::TaskBoardPane(const ClaudeSessionState &state, Date now, double zoom,
                             QWidget *parent)
    : PaneColumn(16, zoom, parent)
{
    const SessionsLook look(this, zoom);
    if (state.tasks.empty()) {
        addEmptyText(TaskBoardRule::emptyText(), zoom);
        return;
    }
    for (const auto &[status, tasks] : TaskStatusOrder::groups(state.tasks)) {
        auto *section = new QVBoxLayout;
        section->setSpacing(look.px(3));
        section->addWidget(new PaneHeader(TaskBoardRule::look(status).sectionTitle,
                                          new CountBadge(QString::number(tasks.size()), zoom),
                                          zoom));
        for (const auto &task : tasks) {
            section->addWidget(taskRow(task, now, zoom));
        }
        add(section);
    }
}

} // namespace morvane
