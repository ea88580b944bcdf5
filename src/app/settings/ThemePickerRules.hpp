#pragma once

// The rules of the theme row: which theme the closed control shows, which palette a preview
// takes, which card is marked, which carry the moon mark of a dark-only theme, and the grid
// of cards in the popover.

#include <string_view>

#include "core/settings/MorvaneTheme.hpp"

namespace morvane::ThemePickerRules {

inline constexpr double controlWidth = 52;
inline constexpr double controlHeight = 32;
inline constexpr double cardHeight = 68;
inline constexpr double popoverWidth = 372;
inline constexpr double popoverHeight = 300;
inline constexpr double gridPadding = 10;
inline constexpr double gridSpacing = 8;
inline constexpr double minimumColumnWidth = 104;

// The catalogue's theme of the id; the default theme for an id it lacks.
const MorvaneTheme &current(std::string_view selectedID);
// A theme with both palettes follows `prefersDark`; a one-palette theme shows its own.
const MorvanePalette &miniaturePalette(const MorvaneTheme &theme, bool prefersDark);
// Only a theme without a light palette carries the moon.
bool showsMoon(const MorvaneTheme &theme);
// Exact equality of ids: an id the catalogue lacks marks no card.
bool isSelected(const MorvaneTheme &theme, std::string_view selectedID);

// Adaptive columns: as many of at least `minimumColumnWidth` as fit in `width`, sharing
// it equally; at least one.
int columnCount(double width);
double columnWidth(double width);
// The grid's whole height for `themes` cards, padding included.
double gridHeight(std::size_t themes, double width);

} // namespace morvane::ThemePickerRules
