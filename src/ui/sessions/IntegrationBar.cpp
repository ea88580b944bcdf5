/*
 * Mirrors the presenter's integrationBar value in a symbol, a text and a button. The presenter's
 * change signal leads to refresh, which reads the value afresh, and a click goes straight back to
 * the presenter. The presenter is held by reference and must outlive the bar.
 */
#include "ui/sessions/IntegrationBar.hpp"

#include <QHBoxLayout>
#include <QPushButton>

#include "app/sessions/SessionsWorkspacePresenter.hpp"
#include "ui/sessions/SessionLabel.hpp"
#include "ui/sessions/SymbolLabel.hpp"
#include "ui/shared/KitSupport.hpp"

namespace morvane {

IntegrationBar::IntegrationBar(SessionsWorkspacePresenter &presenter, double zoom, QWidget *parent)
    : PanelBackground(true, parent), m_presenter(presenter), m_zoom(zoom),
      m_symbol(new SymbolLabel(presenter.integrationBar().symbol, QString(),
                               {11, FontWeight::regular, presenter.integrationBar().tint}, zoom)),
      m_text(new SessionLabel(QString(),
                              {11.5, FontWeight::regular, &MorvanePalette::textSecondary}, zoom)),
      m_button(new QPushButton)
{
    const SessionsLook look(this, zoom);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(look.px(12), look.px(9), look.px(12), look.px(9));
    row->setSpacing(look.px(9));
    row->addWidget(m_symbol, 0, Qt::AlignVCenter);
    row->addWidget(m_text, 0, Qt::AlignVCenter);
    row->addStretch(1);
    m_button->setFlat(true);
    clickable(m_button);
    row->addWidget(m_button, 0, Qt::AlignVCenter);
    // The presenter is the receiver, so the bar takes no part in opening the installer.
    connect(m_button, &QPushButton::clicked, &presenter,
            &SessionsWorkspacePresenter::showInstaller);
    connect(&presenter, &SessionsWorkspacePresenter::integrationBarChanged, this,
            &IntegrationBar::refresh);
    // The button's font and colour are set by hand and would otherwise stay as they were, so a
    // change of environment has to apply them again.
    auto *environment = new EnvironmentFollower(m_button);
    connect(environment, &EnvironmentFollower::changed, this, &IntegrationBar::restyleButton);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The text and the button have been blank until now; this fills them by the same path as later
    // changes.
    refresh();
}

QString IntegrationBar::text() const
{
    return m_text->text();
}

// Sets everything from one copy of the value, so symbol, text and title belong to the same state.
void IntegrationBar::refresh()
{
    const auto bar = m_presenter.integrationBar();
    m_symbol->setSymbol(bar.symbol, bar.tint);
    m_text->setText(bar.text);
    m_button->setText(bar.buttonTitle);
    m_button->setAccessibleName(bar.buttonTitle);
    restyleButton();
}

void IntegrationBar::restyleButton()
{
    const SessionsLook look(this, m_zoom);
    m_button->setFont(look.ui(11.5, FontWeight::medium));
    // Only the text role is replaced; the rest of the button's palette is kept.
    QPalette colours = m_button->palette();
    colours.setColor(QPalette::ButtonText, look.color(&MorvanePalette::accent));
    m_button->setPalette(colours);
}

} // namespace morvane
