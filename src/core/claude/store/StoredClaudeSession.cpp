/*
 * Flattens a session into columns and rebuilds it. Nested values travel as JSON and the lineage as
 * two separate columns. Reading treats the status as essential and the other nested values as
 * optional, so damage to those costs only the value concerned.
 */
#include "core/claude/store/StoredClaudeSession.hpp"

#include "core/claude/store/StoredColumns.hpp"

namespace morvane {

void StoredClaudeSession::apply(const ClaudeSession &session)
{
    sessionID = session.id.rawValue;
    projectPath = session.projectPath;
    transcriptPath = session.transcriptPath;
    gitBranch = session.gitBranch;
    worktreeData = StoredColumns::encode(session.worktree);
    repositoryData = StoredColumns::encode(session.repository);
    modelData = StoredColumns::encode(session.model);
    entrypoint = session.entrypoint;
    sessionKind = session.sessionKind;
    permissionMode = session.permissionMode;
    startedAt = session.startedAt;
    lastActivityAt = session.lastActivityAt;
    endedAt = session.endedAt;
    endReason = session.endReason;
    // Both lineage columns are filled or cleared together, so a session without lineage leaves no
    // stale half from an earlier apply.
    lineageParentID =
        session.lineage ? std::optional(session.lineage->parent.rawValue) : std::nullopt;
    lineageReason = session.lineage ? std::optional(session.lineage->reason) : std::nullopt;
    // If the status cannot be encoded, the column gets empty bytes, and session() then finds no
    // status and returns nothing.
    statusData = StoredColumns::encode(session.status).value_or(std::string());
}

namespace {

// The optional value a column holds; absent for `null`, a missing column or bytes that
// do not read.
template <typename T> std::optional<T> optionalValue(const std::optional<std::string> &column)
{
    if (!column) {
        return std::nullopt;
    }
    // Decoding yields an optional inside an optional: the outer one is absent for unreadable
    // bytes, the inner one for a stored null. Falling back to nullopt merges the two, so the
    // caller sees no value in either case.
    return StoredColumns::decode<std::optional<T>>(*column).value_or(std::nullopt);
}

} // namespace

std::optional<ClaudeSession> StoredClaudeSession::session() const
{
    auto status = StoredColumns::decode<ClaudeSessionStatus>(statusData);
    if (!status) {
        return std::nullopt;
    }
    ClaudeSession session;
    session.id = ClaudeSessionID{sessionID};
    session.projectPath = projectPath;
    session.startedAt = startedAt;
    session.lastActivityAt = lastActivityAt;
    session.status = std::move(*status);
    session.transcriptPath = transcriptPath;
    session.gitBranch = gitBranch;
    session.worktree = optionalValue<ClaudeWorktree>(worktreeData);
    session.repository = optionalValue<ClaudeRepository>(repositoryData);
    session.model = optionalValue<Sourced<ClaudeModel>>(modelData);
    session.entrypoint = entrypoint;
    session.sessionKind = sessionKind;
    session.permissionMode = permissionMode;
    session.endedAt = endedAt;
    session.endReason = endReason;
    // Lineage needs both halves; a record with a parent but no reason reads back as a session
    // without lineage.
    if (lineageParentID && lineageReason) {
        session.lineage = ClaudeSessionLineage{ClaudeSessionID{*lineageParentID}, *lineageReason};
    }
    return session;
}

} // namespace morvane
