/*
 * Builds complete palettes from sixteen given colours and defines the app's own dark and light
 * ones. Both go through `make`, which copies the given colours and derives the two soft roles from
 * the accent, so a changed accent carries into them. Each of the two palettes is made on first
 * call and then returned by reference to the same constant object.
 */
#include "core/settings/MorvanePalette.hpp"

namespace morvane {

MorvanePalette MorvanePalette::make(Polarity polarity, const Base &base)
{
    // The values are matched to the palette's fields by position, not by name. Because every field
    // is an `SrgbColor`, two swapped lines would still compile and give views the wrong colours,
    // so this order must follow the struct's declaration, with the derived pair right after
    // `accent`. A dark palette takes its accent at opacity 0.16 for `accentSoft` and 0.13 for
    // `selection`; a light one uses 0.12 and 0.10.
    return MorvanePalette{
        base.canvas,
        base.surface,
        base.surfaceRaised,
        base.surfaceSunken,
        base.border,
        base.borderStrong,
        base.textPrimary,
        base.textSecondary,
        base.textTertiary,
        base.accent,
        base.accent.withOpacity(accentSoftOpacity(polarity)),
        base.accent.withOpacity(selectionOpacity(polarity)),
        base.branch,
        base.path,
        base.hash,
        base.command,
        base.positive,
        base.negative,
    };
}

const MorvanePalette &MorvanePalette::dark()
{
    using C = SrgbColor;
    // The named initialisers must keep the order in which `Base` declares its fields, or the code
    // does not compile. Here the backgrounds grow lighter from `surfaceSunken` through `canvas`
    // and `surface` to `surfaceRaised`.
    static const MorvanePalette value = make(Polarity::dark, {
                                                                 .canvas = C::hex(0x171310),
                                                                 .surface = C::hex(0x1E1815),
                                                                 .surfaceRaised = C::hex(0x261F19),
                                                                 .surfaceSunken = C::hex(0x120F0C),
                                                                 .border = C::hex(0x33291F),
                                                                 .borderStrong = C::hex(0x4A3B2C),
                                                                 .textPrimary = C::hex(0xF5EDE4),
                                                                 .textSecondary = C::hex(0xBCA894),
                                                                 .textTertiary = C::hex(0x8B7867),
                                                                 .accent = C::hex(0xE8875A),
                                                                 .branch = C::hex(0xE0A469),
                                                                 .path = C::hex(0xA8BE8F),
                                                                 .hash = C::hex(0xC79BD6),
                                                                 .command = C::hex(0x8FB9D6),
                                                                 .positive = C::hex(0x86B97F),
                                                                 .negative = C::hex(0xE0705F),
                                                             });
    return value;
}

const MorvanePalette &MorvanePalette::light()
{
    using C = SrgbColor;
    // The background steps differ from the dark palette's: `surface` is pure white and the
    // lightest, followed by `canvas`, `surfaceRaised` and `surfaceSunken`, so a raised surface is
    // darker than a plain one. The accent and the roles from `branch` to `negative` are darker
    // than their dark-palette counterparts, to stand out on these pale backgrounds.
    static const MorvanePalette value = make(Polarity::light, {
                                                                  .canvas = C::hex(0xFAF6F1),
                                                                  .surface = C::hex(0xFFFFFF),
                                                                  .surfaceRaised = C::hex(0xF3EDE4),
                                                                  .surfaceSunken = C::hex(0xEFE7DC),
                                                                  .border = C::hex(0xE3D9CB),
                                                                  .borderStrong = C::hex(0xC9B9A5),
                                                                  .textPrimary = C::hex(0x2A2119),
                                                                  .textSecondary = C::hex(0x6B5B4A),
                                                                  .textTertiary = C::hex(0x93826E),
                                                                  .accent = C::hex(0xC25F31),
                                                                  .branch = C::hex(0x9A5F16),
                                                                  .path = C::hex(0x4C6B37),
                                                                  .hash = C::hex(0x7A4C8C),
                                                                  .command = C::hex(0x2F5F80),
                                                                  .positive = C::hex(0x3F7D46),
                                                                  .negative = C::hex(0xB2412F),
                                                              });
    return value;
}

} // namespace morvane
