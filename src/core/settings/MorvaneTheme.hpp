#pragma once

#include <optional>
#include <string>

#include "core/settings/AppearanceMode.hpp"
#include "core/settings/MorvanePalette.hpp"

namespace morvane {

// A named pair of palettes, one for light and one for dark appearance; either may be
// missing, and a theme with one palette shows it whatever the appearance.
struct MorvaneTheme {
    std::string id;
    std::string name;
    std::string credit; // who made the colour scheme
    std::optional<MorvanePalette> light;
    std::optional<MorvanePalette> dark;

    // Whether the palette chosen for these inputs is the theme's own dark palette.
    bool isDark(bool systemIsDark, AppearanceMode mode) const;
    // True when the theme lacks its light or its dark palette.
    bool forcesPolarity() const { return !light || !dark; }

    bool operator==(const MorvaneTheme &) const = default;
};

// Dark is wanted for `dark`, and for `system` while the system is dark.
constexpr bool wantsDark(AppearanceMode mode, bool systemIsDark)
{
    return mode == AppearanceMode::dark || (mode == AppearanceMode::system && systemIsDark);
}

// The palette to show: the wanted polarity's palette of the theme, else its other
// palette, else the app's own palette of the wanted polarity.
MorvanePalette palette(AppearanceMode mode, bool systemIsDark, const MorvaneTheme &theme);

} // namespace morvane
