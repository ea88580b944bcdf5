#pragma once

#include <optional>
#include <string>
#include <utility>

#include "core/claude/domain/ClaudeSessionID.hpp"
#include "core/claude/domain/Sourced.hpp"
#include "core/codable/JsonFwd.hpp"
#include "core/shared/Date.hpp"

namespace morvane {

// A session's present status; only `ended` carries a value, its reason.
class ClaudeSessionStatus {
public:
    enum class Case { active, waiting, idle, ended, unknown };

    // Nothing is known yet.
    ClaudeSessionStatus() = default;

    static ClaudeSessionStatus active() { return ClaudeSessionStatus(Case::active); }
    static ClaudeSessionStatus waiting() { return ClaudeSessionStatus(Case::waiting); }
    static ClaudeSessionStatus idle() { return ClaudeSessionStatus(Case::idle); }
    static ClaudeSessionStatus ended(std::string reason)
    {
        return ClaudeSessionStatus(Case::ended, std::move(reason));
    }
    static ClaudeSessionStatus unknown() { return ClaudeSessionStatus(Case::unknown); }

    Case tag() const { return m_case; }
    bool is(Case c) const { return m_case == c; }
    // The reason of `ended`; empty for every other case.
    const std::string &reason() const { return m_reason; }

    bool operator==(const ClaudeSessionStatus &) const = default;

    // {"ended":{"reason":"..."}}, {"active":{}}, ...
    Json toJson() const;
    static ClaudeSessionStatus fromJson(const Json &json);

private:
    explicit ClaudeSessionStatus(Case c, std::string reason = {})
        : m_case(c), m_reason(std::move(reason))
    {
    }

    Case m_case = Case::unknown;
    std::string m_reason; // kept empty unless m_case is ended, so == compares by case
};

struct ClaudeWorktree {
    std::string name;
    std::string path;
    std::string branch;
    std::optional<std::string> originalBranch;

    bool operator==(const ClaudeWorktree &) const = default;
    Json toJson() const;
    static ClaudeWorktree fromJson(const Json &json);
};

struct ClaudeRepository {
    std::string host;
    std::string owner;
    std::string name;

    bool operator==(const ClaudeRepository &) const = default;
    Json toJson() const;
    static ClaudeRepository fromJson(const Json &json);
};

struct ClaudeSessionLineage {
    ClaudeSessionID parent;
    std::string reason;

    bool operator==(const ClaudeSessionLineage &) const = default;
    Json toJson() const;
    static ClaudeSessionLineage fromJson(const Json &json);
};

struct ClaudeModel {
    std::string id;
    std::string displayName;

    bool operator==(const ClaudeModel &) const = default;
    Json toJson() const;
    static ClaudeModel fromJson(const Json &json);
};

extern template Json Sourced<ClaudeModel>::toJson() const;
extern template Sourced<ClaudeModel> Sourced<ClaudeModel>::fromJson(const Json &j);

// One Claude Code session as the program knows it.
struct ClaudeSession {
    ClaudeSessionID id;
    std::string projectPath;
    std::optional<std::string> transcriptPath;
    std::optional<std::string> gitBranch;
    std::optional<ClaudeWorktree> worktree;
    std::optional<ClaudeRepository> repository;
    std::optional<Sourced<ClaudeModel>> model;
    std::optional<std::string> entrypoint;
    std::optional<std::string> sessionKind;
    std::optional<std::string> permissionMode;
    Date startedAt;
    Date lastActivityAt;
    std::optional<Date> endedAt;
    std::optional<std::string> endReason;
    std::optional<ClaudeSessionLineage> lineage;
    ClaudeSessionStatus status;

    bool operator==(const ClaudeSession &) const = default;

    // The short name the session is listed under: the last named piece of
    // `projectPath`, else the repository's name, else `projectPath` as it stands.
    std::string projectName() const;

    Json toJson() const;
    static ClaudeSession fromJson(const Json &json);
};

} // namespace morvane
