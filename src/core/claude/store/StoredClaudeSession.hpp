#pragma once

#include <optional>
#include <string>

#include "core/claude/domain/ClaudeSession.hpp"
#include "core/shared/Date.hpp"

namespace morvane {

// The stored form of one session: its simple fields as they are and its worktree,
// repository, model and status as JSON bytes. Only the session store makes, changes and
// reads these records.
struct StoredClaudeSession {
    std::string sessionID;
    std::string projectPath;
    std::optional<std::string> transcriptPath;
    std::optional<std::string> gitBranch;
    // JSON of the optional values themselves: `null` for a session without one; absent
    // only when the value could not be encoded.
    std::optional<std::string> worktreeData;
    std::optional<std::string> repositoryData;
    std::optional<std::string> modelData;
    std::optional<std::string> entrypoint;
    std::optional<std::string> sessionKind;
    std::optional<std::string> permissionMode;
    Date startedAt = Date::min(); // the distant past, until filled
    Date lastActivityAt = Date::min();
    std::optional<Date> endedAt;
    std::optional<std::string> endReason;
    std::optional<std::string> lineageParentID;
    std::optional<std::string> lineageReason;
    std::string statusData;

    StoredClaudeSession() = default;
    explicit StoredClaudeSession(const ClaudeSession &session) { apply(session); }

    // Overwrites every field from the session; an absent value clears what was held.
    void apply(const ClaudeSession &session);
    // The session the fields describe; absent when the status cannot be read. A worktree,
    // repository or model that cannot be read is left out and the rest kept.
    std::optional<ClaudeSession> session() const;
};

} // namespace morvane
