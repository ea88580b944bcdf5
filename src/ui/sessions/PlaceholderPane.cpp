/*
 * Fills a padded column once, at construction, with a single widget picked by the tab, and a
 * stretch that keeps it at the top. The pane stores neither the state nor the summary, so showing
 * newer ones takes a new pane.
 */
#include "ui/sessions/PlaceholderPane.hpp"

#include <QVBoxLayout>

#include "app/sessions/SessionsWorkspacePresenter.hpp"
#include "app/sessions/SummaryBlockPresenter.hpp"
#include "ui/sessions/PaneHeader.hpp"
#include "ui/sessions/SessionsLook.hpp"
#include "ui/sessions/SummaryBlock.hpp"

namespace morvane {

PlaceholderPane::PlaceholderPane(ClaudeSessionsModel::Tab tab, const ClaudeSessionState &state,
                                 const std::optional<ClaudeSummary> &summary, double zoom,
                                 QWidget *parent)
    : QWidget(parent)
{
    const SessionsLook look(this, zoom);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(look.px(18), look.px(16), look.px(18), look.px(16));
    column->setSpacing(look.px(16));
    if (tab == ClaudeSessionsModel::Tab::overview) {
        // The summary may be absent; the goal is worked out from the state either way.
        column->addWidget(new SummaryBlock(summary, SummaryBlockPresenter::deterministicGoal(state),
                                           Clock::now(), zoom));
    } else {
        column->addWidget(new PaneHeader(SessionsWorkspacePresenter::tabTitle(tab), zoom));
    }
    column->addStretch(1);
}

} // namespace morvane
