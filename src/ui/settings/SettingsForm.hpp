#pragma once

// A settings pane laid out from its sections: each section's header, its rows on a raised
// panel, and its footer. Rows read their setting when drawn and write it the moment the user
// changes it; every row follows a change made elsewhere while the pane is shown.

#include <functional>
#include <vector>

#include <QScrollArea>

#include "app/settings/SettingsPanes.hpp"

namespace morvane {

class SettingsForm : public QScrollArea {
    Q_OBJECT

public:
    using ControlFactory = std::function<QWidget *(const SettingsRow &row)>;

    SettingsForm(SettingsStore &settings, std::vector<SettingsSection> sections,
                 const ControlFactory &controls, QWidget *parent = nullptr);

private:
    QWidget *rowWidget(const SettingsRow &row, const ControlFactory &controls);
    void refresh();

    SettingsStore &m_settings;
    std::vector<SettingsSection> m_sections;
    std::vector<std::function<void()>> m_refreshers;
};

} // namespace morvane
