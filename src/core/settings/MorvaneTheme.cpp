/*
 * Chooses between a theme's light and dark palettes, using the other when the wanted one is absent
 * and the app's own when both are.
 */
#include "core/settings/MorvaneTheme.hpp"

namespace morvane {

bool MorvaneTheme::isDark(bool systemIsDark, AppearanceMode mode) const
{
    if (wantsDark(mode, systemIsDark)) {
        return dark.has_value();
    }
    // Light is wanted here, yet a theme holding only a dark palette still counts as dark.
    return !light && dark;
}

MorvanePalette palette(AppearanceMode mode, bool systemIsDark, const MorvaneTheme &theme)
{
    if (wantsDark(mode, systemIsDark)) {
        return theme.dark ? *theme.dark : theme.light ? *theme.light : MorvanePalette::dark();
    }
    return theme.light ? *theme.light : theme.dark ? *theme.dark : MorvanePalette::light();
}

} // namespace morvane
