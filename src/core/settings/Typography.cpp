#include "core/settings/Typography.hpp"

#include <algorithm>
#include <cmath>

#include "core/settings/AppFontCatalog.hpp"

namespace morvane {

const Typography &Typography::standard()
{
    // Built by a function rather than in place: g++ 12 at -O3 mistakes the in-place
    // construction of the nested strings for a read of uninitialised memory.
    static const Typography value = [] { return Typography{}; }();
    return value;
}

double Typography::roundedToHalfPoint(double size)
{
    return std::round(size * 2) / 2;
}

double Typography::headingFactor(int level)
{
    switch (level) {
    case 1:
        return 1.62;
    case 2:
        return 1.34;
    case 3:
        return 1.16;
    default:
        return 1.04;
    }
}

double Typography::leadingFactor(TypeLeading leading)
{
    // Kept as the subtractions so the factors are exactly those doubles (0.35 is
    // 0.3500000000000001 here, and that changes how 5.25 rounds).
    switch (leading) {
    case TypeLeading::tight:
        return 1.35 - 1;
    case TypeLeading::normal:
        return 1.6 - 1;
    case TypeLeading::relaxed:
        return 1.75 - 1;
    case TypeLeading::loose:
        return 1.9 - 1;
    }
    return 1.6 - 1;
}

double Typography::headingSize(int level) const
{
    return roundedToHalfPoint(roundedToHalfPoint(typeset.size * headingFactor(level)) *
                              scale.multiplier());
}

double Typography::bodyLineSpacing() const
{
    return roundedToHalfPoint(std::max(0.0, typeset.size * leadingFactor(typeset.leading)) *
                              scale.multiplier());
}

double Typography::bodySize(double ratio) const
{
    return roundedToHalfPoint(ratio * typeset.size * scale.multiplier());
}

double Typography::monoSize(double ratio) const
{
    return ratio * roundedToHalfPoint(roundedToHalfPoint(typeset.size * codeSizeRatio) *
                                      scale.multiplier());
}

FontSelection Typography::selection(TypeRole role) const
{
    const std::string &latinID = typeset.fontID(role);
    return FontSelection{AppFontCatalog::font(latinID).family,
                         HebrewPairing::resolvedFamily(typeset.hebrew(role), latinID, role)};
}

} // namespace morvane
