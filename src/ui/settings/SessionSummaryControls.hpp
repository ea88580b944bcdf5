#pragma once

// The switch for session summaries, what they send, and why they are unavailable in the
// privacy mode that keeps metadata only.

#include <QWidget>

namespace morvane {

class CaptionText;
class GlassSwitch;
class SettingsStore;

class SessionSummaryControls : public QWidget {
    Q_OBJECT

public:
    explicit SessionSummaryControls(SettingsStore &settings, QWidget *parent = nullptr);

    GlassSwitch *toggle() const { return m_toggle; }

private:
    void refresh();

    SettingsStore &m_settings;
    GlassSwitch *m_toggle;
    CaptionText *m_warning;
};

} // namespace morvane
