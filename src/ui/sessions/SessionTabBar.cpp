/*
 * Makes a button for each tab and keeps the checked states in line with the presenter's tab. A
 * click writes the tab to the presenter, and showSelection then reads it back; tabChanged leads to
 * the same method, so a change made elsewhere shows too.
 */
#include "ui/sessions/SessionTabBar.hpp"

#include <QHBoxLayout>

#include "app/sessions/SessionsWorkspacePresenter.hpp"
#include "ui/sessions/SessionTabButton.hpp"
#include "ui/sessions/SessionsLook.hpp"

namespace morvane {

SessionTabBar::SessionTabBar(SessionsWorkspacePresenter &presenter, double zoom, QWidget *parent)
    : QWidget(parent), m_presenter(presenter)
{
    const SessionsLook look(this, zoom);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(look.px(14), 0, look.px(14), 0);
    row->setSpacing(look.px(2));
    for (const auto tab : ClaudeSessionsModel::allTabs()) {
        auto *button = new SessionTabButton(SessionsWorkspacePresenter::tabTitle(tab), zoom);
        connect(button, &QAbstractButton::clicked, this, [this, tab] {
            m_presenter.selectTab(tab);
            showSelection(); // a click on the open tab leaves it open
        });
        row->addWidget(button, 0, Qt::AlignVCenter);
        m_buttons.push_back(button);
    }
    row->addStretch(1);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(&presenter.sessions(), &ClaudeSessionsModel::tabChanged, this,
            &SessionTabBar::showSelection);
    // Has to come after the loop, since showSelection expects a button for each tab.
    showSelection();
}

void SessionTabBar::showSelection()
{
    const auto &tabs = ClaudeSessionsModel::allTabs();
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        // Buttons and tabs are paired by position, so m_buttons must keep the order of allTabs().
        m_buttons[i]->setChecked(tabs[i] == m_presenter.tab());
    }
}

} // namespace morvane
