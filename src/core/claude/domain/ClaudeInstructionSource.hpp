#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "core/claude/domain/ClaudeSessionID.hpp"
#include "core/codable/JsonFwd.hpp"
#include "core/codable/RawEnum.hpp"
#include "core/shared/Date.hpp"
#include "core/shared/Uuid.hpp"

namespace morvane {

// Where an instruction file comes from.
enum class ClaudeInstructionKind {
    userGlobal,
    project,
    nested,
    pathScopedRule,
    skill,
    memory,
};

template <> struct RawEnumTraits<ClaudeInstructionKind> {
    static constexpr std::array cases{
        std::pair{ClaudeInstructionKind::userGlobal, std::string_view("userGlobal")},
        std::pair{ClaudeInstructionKind::project, std::string_view("project")},
        std::pair{ClaudeInstructionKind::nested, std::string_view("nested")},
        std::pair{ClaudeInstructionKind::pathScopedRule, std::string_view("pathScopedRule")},
        std::pair{ClaudeInstructionKind::skill, std::string_view("skill")},
        std::pair{ClaudeInstructionKind::memory, std::string_view("memory")},
    };
};

// One instruction file that Claude Code loaded into a session.
struct ClaudeInstructionSource {
    Uuid id;
    ClaudeSessionID sessionID;
    std::string path;
    ClaudeInstructionKind kind{};
    std::string loadReason;
    Date loadedAt;
    std::int64_t byteCount = 0;
    // Tells this load apart from others (the loading event's dedupe key).
    std::string contentHash;

    bool operator==(const ClaudeInstructionSource &) const = default;

    Json toJson() const;
    static ClaudeInstructionSource fromJson(const Json &json);
};

} // namespace morvane
