#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "core/codable/RawEnum.hpp"

namespace morvane {

// Which workspace the main window shows: the clip library or the coding sessions.
enum class WorkspaceMode {
    library,
    sessions,
};

template <> struct RawEnumTraits<WorkspaceMode> {
    static constexpr std::array cases{
        std::pair{WorkspaceMode::library, std::string_view("library")},
        std::pair{WorkspaceMode::sessions, std::string_view("sessions")},
    };
};

} // namespace morvane
