/*
 * Normalises type settings that come from storage or the user, and looks up the faces of a role.
 * Out-of-range numbers are pulled to a usable value rather than rejected. A role's Hebrew choice
 * and its Latin face id meet in resolvedFamily, which asks automaticCompanion only when the choice
 * is automatic.
 */
#include "core/settings/Typeset.hpp"

#include <algorithm>
#include <cmath>

#include "core/settings/AppFontCatalog.hpp"

namespace morvane {

TypeMeasure TypeMeasure::clamped(long long characters)
{
    // Clamped as long long before the cast: narrowing to int first would turn 4294967346 into 50
    // instead of 110.
    return TypeMeasure{static_cast<int>(std::clamp<long long>(characters, minimum, maximum))};
}

HebrewChoice HebrewChoice::fromStored(std::string_view text)
{
    if (text == "auto" || text.empty()) {
        return automatic();
    }
    if (text == "none") {
        return none();
    }
    return family(std::string(text));
}

std::string HebrewChoice::stored() const
{
    switch (kind) {
    case Kind::family:
        // Returned as it stands, so a family whose id is "auto" or "none" would be read back by
        // fromStored as that choice.
        return id;
    case Kind::automatic:
        return "auto";
    case Kind::none:
        return "none";
    }
    return "auto";
}

double Typeset::clampedSize(double size)
{
    // NaN fails every comparison and would pass through the clamp, hence the finite test. 5 gives
    // 12 and 30 gives 22, but 0 and -3 give 15.
    if (!std::isfinite(size) || size <= 0) {
        return defaultSize;
    }
    return std::clamp(size, minimumSize, maximumSize);
}

const std::string &Typeset::fontID(TypeRole role) const
{
    switch (role) {
    case TypeRole::heading:
        return headingFontID;
    case TypeRole::mono:
        return monoFontID;
    case TypeRole::body:
        break;
    }
    return bodyFontID;
}

const HebrewChoice &Typeset::hebrew(TypeRole role) const
{
    switch (role) {
    case TypeRole::heading:
        return headingHebrew;
    case TypeRole::mono:
        return monoHebrew;
    case TypeRole::body:
        break;
    }
    return bodyHebrew;
}

std::optional<std::string> HebrewPairing::automaticCompanion(std::string_view latinID,
                                                             TypeRole role)
{
    // Decided before the catalogue lookup, so the Latin id has no effect for code.
    if (role == TypeRole::mono) {
        return std::nullopt;
    }
    if (AppFontCatalog::font(latinID).category == AppFont::Category::serif) {
        return "frank-ruhl-libre";
    }
    return "heebo";
}

std::optional<std::string> HebrewPairing::resolvedFamily(const HebrewChoice &choice,
                                                         std::string_view latinID, TypeRole role)
{
    switch (choice.kind) {
    case HebrewChoice::Kind::family:
        return HebrewFontCatalog::font(choice.id).family;
    case HebrewChoice::Kind::automatic:
        // Empty for the mono role, which then resolves to no Hebrew family.
        if (const auto companion = automaticCompanion(latinID, role)) {
            return HebrewFontCatalog::font(*companion).family;
        }
        return std::nullopt;
    case HebrewChoice::Kind::none:
        break;
    }
    return std::nullopt;
}

} // namespace morvane
