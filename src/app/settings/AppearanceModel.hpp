#pragma once

// The palette the windows show and the accessibility wishes the shared controls honour,
// kept current as the appearance setting, the theme setting or the desktop change.

#include <QObject>

#include "core/settings/AccessibilityPreferences.hpp"
#include "core/settings/MorvanePalette.hpp"

namespace morvane {

class DesktopAppearance;
class SettingsStore;

class AppearanceModel final : public QObject {
    Q_OBJECT

public:
    AppearanceModel(const SettingsStore &settings, const DesktopAppearance &desktop,
                    QObject *parent = nullptr);

    const MorvanePalette &palette() const { return m_palette; }
    // Whether the palette shown is the theme's own dark palette.
    bool isDark() const { return m_isDark; }
    const AccessibilityPreferences &accessibility() const { return m_accessibility; }
    // Whether the desktop's own colour scheme is dark.
    bool systemIsDark() const;

signals:
    void paletteChanged();
    void accessibilityChanged();

private:
    void refresh();

    const SettingsStore &m_settings;
    const DesktopAppearance &m_desktop;
    MorvanePalette m_palette;
    bool m_isDark = true;
    AccessibilityPreferences m_accessibility;
};

} // namespace morvane
