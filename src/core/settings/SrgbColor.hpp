#pragma once

#include <cstdint>

namespace morvane {

// An sRGB colour given by three bytes (each component is exactly n/255) and an opacity
// in 0...1.
struct SrgbColor {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    double opacity = 1.0;

    // 0xRRGGBB at opacity 1.
    static constexpr SrgbColor hex(std::uint32_t rgb)
    {
        return SrgbColor{static_cast<std::uint8_t>((rgb >> 16) & 0xFF),
                         static_cast<std::uint8_t>((rgb >> 8) & 0xFF),
                         static_cast<std::uint8_t>(rgb & 0xFF), 1.0};
    }

    double redComponent() const { return red / 255.0; }
    double greenComponent() const { return green / 255.0; }
    double blueComponent() const { return blue / 255.0; }

    // The same colour with its opacity multiplied by `factor`.
    constexpr SrgbColor withOpacity(double factor) const
    {
        return SrgbColor{red, green, blue, opacity * factor};
    }

    bool operator==(const SrgbColor &) const = default;
};

} // namespace morvane
