#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "core/codable/RawEnum.hpp"

namespace morvane {

// Whether the windows follow the system's light or dark appearance or force one.
enum class AppearanceMode {
    system,
    light,
    dark,
};

template <> struct RawEnumTraits<AppearanceMode> {
    static constexpr std::array cases{
        std::pair{AppearanceMode::system, std::string_view("system")},
        std::pair{AppearanceMode::light, std::string_view("light")},
        std::pair{AppearanceMode::dark, std::string_view("dark")},
    };
};

} // namespace morvane
