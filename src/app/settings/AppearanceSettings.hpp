#pragma once

// The rules of the appearance pane: the titles of its pickers, which polarity the theme
// previews take, when "Reset" may act, the value lines of the type rows and how slider
// positions become stored measures and sizes.

#include <array>

#include <QString>

#include "core/settings/AppearanceMode.hpp"
#include "core/settings/Typeset.hpp"

namespace morvane {

class SettingsStore;

namespace AppearanceSettings {

inline constexpr std::array appearanceModes{AppearanceMode::system, AppearanceMode::light,
                                            AppearanceMode::dark};
inline constexpr std::array leadings{TypeLeading::tight, TypeLeading::normal, TypeLeading::relaxed,
                                     TypeLeading::loose};
inline constexpr std::array flows{TypeFlow::compact, TypeFlow::normal, TypeFlow::roomy};
inline constexpr std::array roles{TypeRole::heading, TypeRole::body, TypeRole::mono};

QString title(AppearanceMode mode);
QString title(TypeLeading leading);
QString title(TypeFlow flow);
QString roleLabel(TypeRole role);

// Whether theme previews show a theme's dark palette.
bool prefersDark(AppearanceMode mode, bool systemIsDark);

// What "Reset" restores: the typeset of a fresh installation.
Typeset standardTypeset();
// "Reset" acts only while any of the ten fields differs from the standard typeset.
bool canReset(const Typeset &typeset);
// Restores the standard typeset in one write; appearance, theme and zoom stay.
void reset(SettingsStore &settings);

// A slider position as a stored measure: nearest whole character, clamped to 45...110.
int measureFromSlider(double position);
// A slider position as a stored size: nearest whole point; a result that is not a positive
// finite number gives 15, any other is clamped to 12...22.
double sizeFromSlider(double position);
// "72ch" and "15pt" (the size cut to whole points).
QString measureValue(const Typeset &typeset);
QString sizeValue(const Typeset &typeset);

// The Hebrew part of a face row's value line ("Auto · Heebo", "Auto · none", "No Hebrew
// face", or a family).
QString hebrewLabel(const Typeset &typeset, TypeRole role);
// The face row's value line: the Latin family, "  ·  " and the Hebrew label.
QString fontValue(const Typeset &typeset, TypeRole role);

// The typeset with one role's Latin face or Hebrew choice replaced.
Typeset withFont(Typeset typeset, TypeRole role, std::string id);
Typeset withHebrew(Typeset typeset, TypeRole role, HebrewChoice choice);

QString zoomNote();

} // namespace AppearanceSettings
} // namespace morvane
