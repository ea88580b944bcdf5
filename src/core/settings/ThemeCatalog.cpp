/*
 * Keeps one list of themes and serves it whole, by id, or as the default. The public functions
 * read the same function-local list, built on first use, so the span and references they return
 * point into it and copy nothing.
 */
#include "core/settings/ThemeCatalog.hpp"

#include <algorithm>
#include <vector>

#include "core/settings/ThemePalettes.hpp"

namespace morvane {
namespace {

const std::vector<MorvaneTheme> &allThemes()
{
    namespace P = ThemePalettes;
    // Fields go in declaration order, the light palette before the dark one. Each palette is
    // copied into its theme, and std::nullopt marks the half that a theme lacks.
    static const std::vector<MorvaneTheme> themes{
        {"morvane", "Morvane", "Morvane", MorvanePalette::light(), MorvanePalette::dark()},
        {"tokyo-night", "Tokyo Night", "folke", P::tokyoNightDay(), P::tokyoNight()},
        {"github", "GitHub", "GitHub Primer", P::githubLight(), P::githubDark()},
        {"catppuccin", "Catppuccin", "Catppuccin", P::catppuccinLatte(), P::catppuccinMocha()},
        {"dracula", "Dracula", "Zeno Rocha", std::nullopt, P::dracula()},
        {"nord", "Nord", "Arctic Ice Studio", std::nullopt, P::nord()},
        {"gruvbox", "Gruvbox", "Pavel Pertsev", P::gruvboxLight(), P::gruvboxDark()},
        {"solarized", "Solarized", "Ethan Schoonover", P::solarizedLight(), P::solarizedDark()},
        {"one", "One", "Atom", P::oneLight(), P::oneDark()},
        {"rose-pine", "Rosé Pine", "Rosé Pine", P::rosePineDawn(), P::rosePineMoon()},
        {"everforest", "Everforest", "sainnhe", P::everforestLight(), P::everforestDark()},
    };
    return themes;
}

} // namespace

std::span<const MorvaneTheme> ThemeCatalog::themes()
{
    return allThemes();
}

const MorvaneTheme &ThemeCatalog::defaultTheme()
{
    static const MorvaneTheme &value = []() -> const MorvaneTheme & {
        const auto &list = allThemes();
        const auto it = std::find_if(list.begin(), list.end(),
                                     [](const MorvaneTheme &t) { return t.id == "morvane"; });
        // The fallback to front() needs a list with at least one entry.
        return it != list.end() ? *it : list.front();
    }();
    return value;
}

const MorvaneTheme &ThemeCatalog::theme(std::string_view id)
{
    const auto &list = allThemes();
    const auto it =
        std::find_if(list.begin(), list.end(), [id](const MorvaneTheme &t) { return t.id == id; });
    // An unknown id, such as "Nord" with a capital, ends at the default theme.
    return it != list.end() ? *it : defaultTheme();
}

} // namespace morvane
