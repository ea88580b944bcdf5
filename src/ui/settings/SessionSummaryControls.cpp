/*
 * Shows the session summary switch with its footer and a warning line. A click just writes the
 * setting; the store's change signals bring refresh(), which takes the switch's state, whether it
 * can be used and the warning from SessionSummaries, so the widget keeps no copy of the setting.
 */
#include "ui/settings/SessionSummaryControls.hpp"

#include <QVBoxLayout>

#include "app/settings/SettingsControls.hpp"
#include "app/settings/SettingsStore.hpp"
#include "ui/settings/CaptionText.hpp"
#include "ui/shared/GlassSwitch.hpp"

namespace morvane {

SessionSummaryControls::SessionSummaryControls(SettingsStore &settings, QWidget *parent)
    : QWidget(parent), m_settings(settings),
      m_toggle(new GlassSwitch(QString("Summarise sessions with your own Claude install"))),
      m_warning(new CaptionText({}, CaptionText::Tone::warning))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(m_toggle);
    column->addWidget(new CaptionText(SessionSummaries::footer()));
    column->addWidget(m_warning);
    // QAbstractButton sends clicked for a click but not for setChecked(), and the argument is the
    // new checked state.
    connect(m_toggle, &QAbstractButton::clicked, this,
            [this](bool on) { m_settings.setGeneratesClaudeSummaries(on); });
    for (const auto changed : {&SettingsStore::generatesClaudeSummariesChanged,
                               &SettingsStore::claudePrivacyModeChanged}) {
        connect(&settings, changed, this, &SessionSummaryControls::refresh);
    }
    refresh();
}

void SessionSummaryControls::refresh()
{
    m_toggle->setOn(SessionSummaries::toggleShowsOn(m_settings));
    m_toggle->setEnabled(SessionSummaries::toggleEnabled(m_settings));
    const auto warning = SessionSummaries::warning(m_settings);
    // With no warning the line is hidden and its text emptied, so no old warning stays behind.
    m_warning->setVisible(warning.has_value());
    m_warning->setText(warning.value_or(QString()));
}

} // namespace morvane
