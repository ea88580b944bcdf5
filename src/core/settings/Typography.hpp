#pragma once

// The sizes and role faces that views set text in, derived from the user's type settings
// and text scale. Interface text takes the size the view asks for; reading text is sized
// from the typeset's base size and scaled by the text scale. The fonts themselves are
// made by the platform layer (platform/settings/TypographyFonts).

#include "core/settings/FontSelection.hpp"
#include "core/settings/TextScale.hpp"
#include "core/settings/Typeset.hpp"

namespace morvane {

struct Typography {
    static constexpr double codeSizeRatio = 0.92;

    Typeset typeset{};
    TextScale scale = TextScale::standard();

    // The default typeset at the standard text scale.
    static const Typography &standard();

    // Half-point rounding: 2x rounded to the nearest integer, halves away from zero, ÷ 2.
    static double roundedToHalfPoint(double size);
    static double headingFactor(int level);
    // The extra space between lines as a fraction of the size (line-height ratio less one).
    static double leadingFactor(TypeLeading leading);

    double headingSize(int level) const;
    // The extra space between the lines of body text.
    double bodyLineSpacing() const;
    // Reading body text at `ratio` of the base size, scaled.
    double bodySize(double ratio = 1.0) const;
    // Code in reading text: the ratio applies after rounding and is not rounded again.
    double monoSize(double ratio = 1.0) const;

    // The Latin family and resolved Hebrew family of a role; an unknown Latin id gives the
    // catalogue's default face.
    FontSelection selection(TypeRole role) const;

    bool operator==(const Typography &) const = default;
};

} // namespace morvane
