#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "core/codable/RawEnum.hpp"

namespace morvane {

// How long session data is to be retained. Recorded and carried with the policy; no
// duration belongs to the cases.
enum class ClaudeRetentionWindow {
    sevenDays,
    thirtyDays,
    ninetyDays,
    forever,
};

template <> struct RawEnumTraits<ClaudeRetentionWindow> {
    static constexpr std::array cases{
        std::pair{ClaudeRetentionWindow::sevenDays, std::string_view("sevenDays")},
        std::pair{ClaudeRetentionWindow::thirtyDays, std::string_view("thirtyDays")},
        std::pair{ClaudeRetentionWindow::ninetyDays, std::string_view("ninetyDays")},
        std::pair{ClaudeRetentionWindow::forever, std::string_view("forever")},
    };
};

} // namespace morvane
