/*
 * Holds two fixed lists of typefaces, Latin and Hebrew, and answers lookups by id or by category
 * from them. Each list is built on first use and then lives until the program ends, so the spans
 * and references handed out stay valid. Both catalogues share one lookup, which falls back to the
 * first face of the list it is given. The order of the lists therefore matters: it is the
 * catalogue order, and it settles the default.
 */
#include "core/settings/AppFontCatalog.hpp"

#include <algorithm>

namespace morvane {
namespace {

using Category = AppFont::Category;

const std::vector<AppFont> &latinFonts()
{
    // Space Grotesk must stay first, since `defaultFont()` and every failed lookup take the front
    // element. An id is matched as written here, so changing one sends a lookup by the old id to
    // the default.
    static const std::vector<AppFont> fonts{
        {"space-grotesk", "Space Grotesk", Category::sans},
        {"geist", "Geist", Category::sans},
        {"inter", "Inter", Category::sans},
        {"noto-sans", "Noto Sans", Category::sans},
        {"nunito-sans", "Nunito Sans", Category::sans},
        {"figtree", "Figtree", Category::sans},
        {"roboto", "Roboto", Category::sans},
        {"raleway", "Raleway", Category::sans},
        {"dm-sans", "DM Sans", Category::sans},
        {"public-sans", "Public Sans", Category::sans},
        {"outfit", "Outfit", Category::sans},
        {"oxanium", "Oxanium", Category::sans},
        {"manrope", "Manrope", Category::sans},
        {"montserrat", "Montserrat", Category::sans},
        {"ibm-plex-sans", "IBM Plex Sans", Category::sans},
        {"source-sans-3", "Source Sans 3", Category::sans},
        {"instrument-sans", "Instrument Sans", Category::sans},
        {"geist-mono", "Geist Mono", Category::mono},
        {"jetbrains-mono", "JetBrains Mono", Category::mono},
        {"noto-serif", "Noto Serif", Category::serif},
        {"roboto-slab", "Roboto Slab", Category::serif},
        {"merriweather", "Merriweather", Category::serif},
        {"lora", "Lora", Category::serif},
        {"playfair-display", "Playfair Display", Category::serif},
        {"eb-garamond", "EB Garamond", Category::serif},
        {"instrument-serif", "Instrument Serif", Category::serif},
    };
    return fonts;
}

const std::vector<AppFont> &hebrewFonts()
{
    static const std::vector<AppFont> fonts{
        {"google-sans", "Google Sans", Category::sans},
        {"heebo", "Heebo", Category::sans},
        {"rubik", "Rubik", Category::sans},
        {"assistant", "Assistant", Category::sans},
        {"open-sans", "Open Sans", Category::sans},
        {"noto-sans-hebrew", "Noto Sans Hebrew", Category::sans},
        {"alef", "Alef", Category::sans},
        {"varela-round", "Varela Round", Category::sans},
        {"miriam-libre", "Miriam Libre", Category::sans},
        {"secular-one", "Secular One", Category::sans},
        {"frank-ruhl-libre", "Frank Ruhl Libre", Category::serif},
        {"david-libre", "David Libre", Category::serif},
        {"bellefair", "Bellefair", Category::serif},
    };
    return fonts;
}

// Returns a reference into `fonts`, so the list must outlive the result, and it must not be empty
// because a miss reads `front()`. The match is exact and case-sensitive: in the Latin list "inter"
// finds Inter, while "Inter" gives Space Grotesk.
const AppFont &lookUp(const std::vector<AppFont> &fonts, std::string_view id)
{
    const auto it = std::find_if(fonts.begin(), fonts.end(),
                                 [id](const AppFont &font) { return font.id == id; });
    return it != fonts.end() ? *it : fonts.front();
}

} // namespace

std::span<const AppFont> AppFontCatalog::fonts()
{
    return latinFonts();
}

const AppFont &AppFontCatalog::defaultFont()
{
    return latinFonts().front();
}

const AppFont &AppFontCatalog::font(std::string_view id)
{
    return lookUp(latinFonts(), id);
}

std::vector<AppFont> AppFontCatalog::fonts(AppFont::Category category)
{
    // The matches are copies the caller owns, unlike the span from the overload without arguments.
    // `copy_if` keeps list order, so `mono` gives Geist Mono, then JetBrains Mono.
    std::vector<AppFont> out;
    std::copy_if(latinFonts().begin(), latinFonts().end(), std::back_inserter(out),
                 [category](const AppFont &font) { return font.category == category; });
    return out;
}

std::span<const AppFont> HebrewFontCatalog::fonts()
{
    return hebrewFonts();
}

const AppFont &HebrewFontCatalog::defaultFont()
{
    return hebrewFonts().front();
}

const AppFont &HebrewFontCatalog::font(std::string_view id)
{
    // Only the Hebrew list is searched, so a Latin id such as "inter" yields Google Sans.
    return lookUp(hebrewFonts(), id);
}

} // namespace morvane
