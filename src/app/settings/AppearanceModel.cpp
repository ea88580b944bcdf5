/*
 * Derives the palette and accessibility preferences from the settings and the desktop, recomputing
 * everything whenever one of the connected signals arrives. Both sources are held by reference and
 * must outlive the model.
 */
#include "app/settings/AppearanceModel.hpp"

#include "app/settings/SettingsStore.hpp"
#include "core/settings/MorvaneTheme.hpp"
#include "core/settings/ThemeCatalog.hpp"
#include "platform/settings/DesktopAppearance.hpp"

namespace morvane {

AppearanceModel::AppearanceModel(const SettingsStore &settings, const DesktopAppearance &desktop,
                                 QObject *parent)
    : QObject(parent), m_settings(settings), m_desktop(desktop), m_palette(MorvanePalette::dark())
{
    // Replaces the dark starting palette with the real one. Nothing can be connected to this
    // object yet, so these first signals reach no one.
    refresh();
    for (const auto changed : {&SettingsStore::appearanceChanged, &SettingsStore::themeIDChanged}) {
        connect(&settings, changed, this, &AppearanceModel::refresh);
    }
    for (const auto changed :
         {&DesktopAppearance::systemIsDarkChanged, &DesktopAppearance::increasedContrastChanged,
          &DesktopAppearance::reduceMotionChanged}) {
        connect(&desktop, changed, this, &AppearanceModel::refresh);
    }
}

bool AppearanceModel::systemIsDark() const
{
    return m_desktop.systemIsDark();
}

void AppearanceModel::refresh()
{
    const MorvaneTheme &theme = ThemeCatalog::theme(m_settings.themeID());
    const bool systemIsDark = m_desktop.systemIsDark();
    const AppearanceMode mode = m_settings.appearance();
    // Set before paletteChanged is emitted, so a slot that reads isDark() gets the value belonging
    // to the new palette.
    m_isDark = theme.isDark(systemIsDark, mode);
    MorvanePalette next = morvane::palette(mode, systemIsDark, theme);
    if (!(next == m_palette)) {
        m_palette = next;
        emit paletteChanged();
    }
    // No desktop setting asks for solid fills; the preference exists for the controls.
    const AccessibilityPreferences accessibility{m_desktop.reduceMotion(), false,
                                                 m_desktop.increasedContrast()};
    // Compared separately from the palette, so a change to reduced motion alone does not make
    // windows take up the palette again.
    if (!(accessibility == m_accessibility)) {
        m_accessibility = accessibility;
        emit accessibilityChanged();
    }
}

} // namespace morvane
