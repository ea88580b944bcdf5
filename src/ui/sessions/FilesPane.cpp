/*
 * Builds the empty-state line, the summary and the list once, then switches between them whenever
 * a state arrives. setState feeds the model first and reads its tally back, so the choice of what
 * to show and the headline rest on the same data as the rows. The clock is asked again on each
 * update, so ages are measured from that moment.
 */
#include "ui/sessions/FilesPane.hpp"

#include <QVBoxLayout>

#include "app/sessions/FileActivityModel.hpp"
#include "core/claude/reduce/ClaudeSessionState.hpp"
#include "ui/sessions/ConfidenceBadge.hpp"
#include "ui/sessions/FileTallyDelegate.hpp"
#include "ui/sessions/PaneColumn.hpp"
#include "ui/sessions/PaneHeader.hpp"
#include "ui/sessions/PaneList.hpp"
#include "ui/sessions/SessionLabel.hpp"

namespace morvane {
FilesPane::FilesPane(const ClaudeSessionState &state, Now now, double zoom, QWidget *parent)
    : QWidget(parent), m_now(std::move(now)), m_model(new FileActivityModel(this))
{
    const SessionsLook look(this, zoom);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_empty = new QWidget;
    auto *emptyColumn = new QVBoxLayout(m_empty);
    emptyColumn->setContentsMargins(look.px(18), look.px(16), look.px(18), look.px(16));
    emptyColumn->addWidget(PaneColumn::emptyLine(FilesRule::emptyText(), zoom));
    emptyColumn->addStretch(1);
    column->addWidget(m_empty, 1);

    m_summary = new QWidget;
    auto *summary = new QVBoxLayout(m_summary);
    summary->setContentsMargins(look.px(18), look.px(16), look.px(18), 0);
    summary->setSpacing(look.px(4));
    summary->addWidget(new PaneHeader(
        QStringLiteral("Files"), new ConfidenceBadge(ClaudeConfidence::observed, {}, zoom), zoom));
    m_headline =
        new SessionLabel({}, {12, FontWeight::regular, &MorvanePalette::textSecondary}, zoom);
    summary->addWidget(m_headline);
    column->addWidget(m_summary);

    auto *list = new PaneList(zoom);
    list->setItemDelegate(new FileTallyDelegate(list, zoom));
    list->setModel(m_model);
    column->addWidget(list, 1);
    m_list = list;
    // This comes last because setState uses the model and all four widget members set above. They
    // are already in the layout by then, so showing one cannot open it as a separate window.
    setState(state);
}

void FilesPane::setState(const ClaudeSessionState &state)
{
    m_model->setState(state, m_now());
    const bool empty = m_model->tally().files.empty();
    // The empty line takes the place of both the heading and the list, so the pane is never blank.
    m_empty->setVisible(empty);
    m_summary->setVisible(!empty);
    m_list->setVisible(!empty);
    m_headline->setText(empty ? QString() : FilesRule::headline(m_model->tally()));
}

} // namespace morvane
