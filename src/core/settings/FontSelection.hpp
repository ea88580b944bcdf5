#pragma once

#include <optional>
#include <string>

namespace morvane {

// The font families of one text role: a Latin family and an optional Hebrew family that
// backs it for the letters the Latin face lacks.
struct FontSelection {
    std::string latin;
    std::optional<std::string> hebrew;

    // Space Grotesk with Google Sans: the defaults of both catalogues.
    static const FontSelection &standard();

    bool operator==(const FontSelection &) const = default;
};

// The nine interface weights, lightest first.
enum class FontWeight {
    ultraLight,
    thin,
    light,
    regular,
    medium,
    semibold,
    bold,
    heavy,
    black,
};

} // namespace morvane
