#pragma once

// What an install asks for, and the hooks each coverage installs.

#include <array>
#include <optional>
#include <string>
#include <utility>

#include "core/codable/RawEnum.hpp"

namespace morvane {

// How much of Claude Code's tool use the hooks report.
enum class ClaudeToolCoverage { curated, everything };

template <> struct RawEnumTraits<ClaudeToolCoverage> {
    static constexpr std::array cases{
        std::pair{ClaudeToolCoverage::curated, "curated"},
        std::pair{ClaudeToolCoverage::everything, "everything"},
    };
};

struct ClaudeHookInstallation {
    std::string event;
    std::optional<std::string> matcher; // Claude Code's tool-name pattern, for tool events

    bool operator==(const ClaudeHookInstallation &) const = default;
};

struct ClaudeIntegrationRequest {
    std::string bridgePath;  // the bridge copy the hook commands run
    std::string wrapperPath; // the status-line wrapper script
    ClaudeToolCoverage coverage = ClaudeToolCoverage::curated;
    bool wrapsStatusLine = true;
};

} // namespace morvane
