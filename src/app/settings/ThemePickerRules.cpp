/*
 * Chooses a theme's preview palette and marks, and works out the card grid from the available
 * width. Column width and grid height both go through columnCount, so they agree on the number of
 * columns.
 */
#include "app/settings/ThemePickerRules.hpp"

#include <algorithm>
#include <cmath>

#include "core/settings/ThemeCatalog.hpp"

namespace morvane::ThemePickerRules {

const MorvaneTheme &current(std::string_view selectedID)
{
    return ThemeCatalog::theme(selectedID);
}

const MorvanePalette &miniaturePalette(const MorvaneTheme &theme, bool prefersDark)
{
    const auto &first = prefersDark ? theme.dark : theme.light;
    const auto &second = prefersDark ? theme.light : theme.dark;
    if (first) {
        return *first;
    }
    if (second) {
        return *second;
    }
    // Reached only by a theme with neither palette.
    return prefersDark ? MorvanePalette::dark() : MorvanePalette::light();
}

bool showsMoon(const MorvaneTheme &theme)
{
    return !theme.light;
}

bool isSelected(const MorvaneTheme &theme, std::string_view selectedID)
{
    return theme.id == selectedID;
}

int columnCount(double width)
{
    // The last column needs no gap after it, so one gap is added to the width first: 352 gives 360
    // / 112, hence 3 columns of 112.
    const double fitting = std::floor((width + gridSpacing) / (minimumColumnWidth + gridSpacing));
    // The cap keeps a huge width within int; a non-finite one gives a single column.
    return std::max(1, static_cast<int>(std::isfinite(fitting) ? std::min(fitting, 1000.0) : 1));
}

double columnWidth(double width)
{
    const int columns = columnCount(width);
    return std::max(0.0, (width - (columns - 1) * gridSpacing) / columns);
}

double gridHeight(std::size_t themes, double width)
{
    const auto columns = static_cast<std::size_t>(columnCount(width));
    const std::size_t rows = (themes + columns - 1) / columns;
    // Without the zero test the unsigned rows - 1 would wrap. Seven themes in 3 columns take 3
    // rows: 204 + 16, plus 20 of padding, is 240.
    const double cards = rows == 0 ? 0 : rows * cardHeight + (rows - 1) * gridSpacing;
    return cards + 2 * gridPadding;
}

} // namespace morvane::ThemePickerRules
