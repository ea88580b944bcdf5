#pragma once

// The published colour schemes of the catalogue's themes, mapped onto the palette roles.
// Each is built once, on first use.

#include "core/settings/MorvanePalette.hpp"

namespace morvane::ThemePalettes {

const MorvanePalette &tokyoNight();
const MorvanePalette &tokyoNightDay();
const MorvanePalette &githubDark();
const MorvanePalette &githubLight();
const MorvanePalette &catppuccinMocha();
const MorvanePalette &catppuccinLatte();
const MorvanePalette &dracula();
const MorvanePalette &nord();
const MorvanePalette &gruvboxDark();
const MorvanePalette &gruvboxLight();
const MorvanePalette &solarizedDark();
const MorvanePalette &solarizedLight();
const MorvanePalette &oneDark();
const MorvanePalette &oneLight();
const MorvanePalette &rosePineMoon();
const MorvanePalette &rosePineDawn();
const MorvanePalette &everforestDark();
const MorvanePalette &everforestLight();

} // namespace morvane::ThemePalettes
