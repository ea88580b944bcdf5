#pragma once

#include "core/settings/SrgbColor.hpp"

namespace morvane {

// The eighteen colour roles every view takes its colours from. Sixteen are given; the two
// soft roles are the accent at a fixed opacity that depends on the palette's polarity.
struct MorvanePalette {
    enum class Polarity {
        light,
        dark,
    };

    // The sixteen given colours, in role order without the two derived roles.
    struct Base {
        SrgbColor canvas, surface, surfaceRaised, surfaceSunken, border, borderStrong;
        SrgbColor textPrimary, textSecondary, textTertiary, accent;
        SrgbColor branch, path, hash, command, positive, negative;
    };

    SrgbColor canvas;
    SrgbColor surface;
    SrgbColor surfaceRaised;
    SrgbColor surfaceSunken;
    SrgbColor border;
    SrgbColor borderStrong;
    SrgbColor textPrimary;
    SrgbColor textSecondary;
    SrgbColor textTertiary;
    SrgbColor accent;
    SrgbColor accentSoft;
    SrgbColor selection;
    SrgbColor branch;
    SrgbColor path;
    SrgbColor hash;
    SrgbColor command;
    SrgbColor positive;
    SrgbColor negative;

    static constexpr double accentSoftOpacity(Polarity polarity)
    {
        return polarity == Polarity::dark ? 0.16 : 0.12;
    }
    static constexpr double selectionOpacity(Polarity polarity)
    {
        return polarity == Polarity::dark ? 0.13 : 0.10;
    }

    // A palette from its sixteen colours, deriving `accentSoft` and `selection`.
    static MorvanePalette make(Polarity polarity, const Base &base);

    // The app's own palettes.
    static const MorvanePalette &dark();
    static const MorvanePalette &light();

    bool operator==(const MorvanePalette &) const = default;
};

} // namespace morvane
