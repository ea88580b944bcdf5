#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/claude/domain/ClaudeConfidence.hpp"
#include "core/claude/domain/ClaudeSessionID.hpp"
#include "core/codable/JsonFwd.hpp"
#include "core/codable/RawEnum.hpp"
#include "core/shared/Date.hpp"

namespace morvane {

enum class ClaudeTaskStatus {
    pending,
    inProgress,
    blocked,
    completed,
    abandoned,
    inferred,
};

template <> struct RawEnumTraits<ClaudeTaskStatus> {
    static constexpr std::array cases{
        std::pair{ClaudeTaskStatus::pending, std::string_view("pending")},
        std::pair{ClaudeTaskStatus::inProgress, std::string_view("inProgress")},
        std::pair{ClaudeTaskStatus::blocked, std::string_view("blocked")},
        std::pair{ClaudeTaskStatus::completed, std::string_view("completed")},
        std::pair{ClaudeTaskStatus::abandoned, std::string_view("abandoned")},
        std::pair{ClaudeTaskStatus::inferred, std::string_view("inferred")},
    };
};

// A task's place in task order by its status: in progress first, then blocked, pending,
// inferred, completed and abandoned last.
int statusRank(ClaudeTaskStatus status);

// Decides a task's next status when an event proposes one, so that a late or repeated
// update never reopens a finished task.
namespace ClaudeTaskTransition {

ClaudeTaskStatus resolve(ClaudeTaskStatus current, ClaudeTaskStatus proposed);

} // namespace ClaudeTaskTransition

// One task of a session as its task events describe it.
struct ClaudeTask {
    std::string id;
    ClaudeSessionID sessionID;
    std::string title;
    std::optional<std::string> detail;
    ClaudeTaskStatus status{};
    std::vector<std::string> relatedFiles;
    std::optional<std::string> blocker;
    Date createdAt;
    std::optional<Date> startedAt;
    std::optional<Date> completedAt;
    Date lastActivityAt;
    ClaudeConfidence confidence{};

    bool operator==(const ClaudeTask &) const = default;

    Json toJson() const;
    static ClaudeTask fromJson(const Json &json);
};

} // namespace morvane
