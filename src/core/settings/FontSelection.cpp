/*
 * Joins the default Latin and Hebrew families into one selection, built on first call and shared
 * by reference.
 */
#include "core/settings/FontSelection.hpp"

#include "core/settings/AppFontCatalog.hpp"

namespace morvane {

const FontSelection &FontSelection::standard()
{
    static const FontSelection value{AppFontCatalog::defaultFont().family,
                                     HebrewFontCatalog::defaultFont().family};
    return value;
}

} // namespace morvane
