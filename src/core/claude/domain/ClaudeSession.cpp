/*
 * Codes a session and the values nested in it to and from JSON, and works out the short name a
 * session is listed under. Each type writes its own object, and the session's pair of methods
 * reaches the nested types through the codable helpers. Keys written with putOptional are read
 * back with optional, and the rest are required, so both sides of a pair must change together. The
 * status alone is coded as a named case instead of a flat object.
 */
#include "core/claude/domain/ClaudeSession.hpp"

#include <array>
#include <string_view>

#include "core/codable/Codable.hpp"

namespace morvane {
namespace {

// Must stay in the order of ClaudeSessionStatus::Case, because toJson uses the enumerator as an
// index: Case::ended is 3 and picks "ended". The array is also the list of names handed to
// decodeCase.
constexpr std::array<std::string_view, 5> statusNames{"active", "waiting", "idle", "ended",
                                                      "unknown"};

} // namespace

// Defined here and not in the header, so other source files can link only against the
// instantiations listed below.
template <typename T> Json Sourced<T>::toJson() const
{
    Json j = Json::object();
    codable::put(j, "value", value);
    codable::put(j, "origin", origin);
    codable::put(j, "observedAt", observedAt);
    return j;
}

template <typename T> Sourced<T> Sourced<T>::fromJson(const Json &j)
{
    return {codable::required<T>(j, "value"), codable::required<ClaudeEventOrigin>(j, "origin"),
            codable::required<Date>(j, "observedAt")};
}

// These two lines emit the code that the header's extern template declarations promise. Holding
// another type in a Sourced value needs its own pair, here and in the header.
template Json Sourced<ClaudeModel>::toJson() const;
template Sourced<ClaudeModel> Sourced<ClaudeModel>::fromJson(const Json &j);

Json ClaudeSessionStatus::toJson() const
{
    const auto name = statusNames[static_cast<std::size_t>(m_case)];
    // Only ended has a value to write; the other cases are encoded by name alone.
    if (m_case == Case::ended) {
        Json values = Json::object();
        codable::put(values, "reason", m_reason);
        return codable::encodeCase(name, std::move(values));
    }
    return codable::encodeCase(name);
}

ClaudeSessionStatus ClaudeSessionStatus::fromJson(const Json &json)
{
    const auto decoded = codable::decodeCase(json, statusNames);
    if (decoded.name == "ended") {
        return ended(codable::required<std::string>(decoded.values, "reason"));
    }
    if (decoded.name == "active") {
        return active();
    }
    if (decoded.name == "waiting") {
        return waiting();
    }
    if (decoded.name == "idle") {
        return idle();
    }
    // Takes "unknown" itself and any other name without a branch above. A case added to
    // statusNames but not here would be read back as unknown.
    return unknown();
}

Json ClaudeWorktree::toJson() const
{
    Json j = Json::object();
    codable::put(j, "name", name);
    codable::put(j, "path", path);
    codable::put(j, "branch", branch);
    codable::putOptional(j, "originalBranch", originalBranch);
    return j;
}

ClaudeWorktree ClaudeWorktree::fromJson(const Json &j)
{
    // Filled by position: name, path and branch are all strings, so the compiler would not notice
    // a changed order.
    return {codable::required<std::string>(j, "name"), codable::required<std::string>(j, "path"),
            codable::required<std::string>(j, "branch"),
            codable::optional<std::string>(j, "originalBranch")};
}

Json ClaudeRepository::toJson() const
{
    Json j = Json::object();
    codable::put(j, "host", host);
    codable::put(j, "owner", owner);
    codable::put(j, "name", name);
    return j;
}

ClaudeRepository ClaudeRepository::fromJson(const Json &j)
{
    return {codable::required<std::string>(j, "host"), codable::required<std::string>(j, "owner"),
            codable::required<std::string>(j, "name")};
}

Json ClaudeSessionLineage::toJson() const
{
    Json j = Json::object();
    codable::put(j, "parent", parent);
    codable::put(j, "reason", reason);
    return j;
}

ClaudeSessionLineage ClaudeSessionLineage::fromJson(const Json &j)
{
    return {codable::required<ClaudeSessionID>(j, "parent"),
            codable::required<std::string>(j, "reason")};
}

Json ClaudeModel::toJson() const
{
    Json j = Json::object();
    codable::put(j, "id", id);
    codable::put(j, "displayName", displayName);
    return j;
}

ClaudeModel ClaudeModel::fromJson(const Json &j)
{
    return {codable::required<std::string>(j, "id"),
            codable::required<std::string>(j, "displayName")};
}

std::string ClaudeSession::projectName() const
{
    // A view over projectPath, so the trimming below copies nothing; only the piece returned
    // becomes a new string.
    std::string_view path = projectPath;
    if (path.ends_with('/')) {
        path.remove_suffix(1);
    }
    // The last non-empty piece between slashes.
    while (!path.empty()) {
        // Works from the end: "/work/app//" loses one slash above, then gives an empty piece after
        // the last slash, is cut to "/work/app" and yields "app". A path without a slash is its
        // own piece.
        const auto slash = path.rfind('/');
        const auto piece = slash == std::string_view::npos ? path : path.substr(slash + 1);
        if (!piece.empty()) {
            return std::string(piece);
        }
        // Here slash is a real position, since a non-empty path without one has already returned.
        // Each pass therefore shortens the path, and the loop ends.
        path = path.substr(0, slash);
    }
    // Reached only when projectPath is empty or made of slashes alone.
    if (repository) {
        return repository->name;
    }
    return projectPath;
}

Json ClaudeSession::toJson() const
{
    Json j = Json::object();
    codable::put(j, "id", id);
    codable::put(j, "projectPath", projectPath);
    codable::putOptional(j, "transcriptPath", transcriptPath);
    codable::putOptional(j, "gitBranch", gitBranch);
    codable::putOptional(j, "worktree", worktree);
    codable::putOptional(j, "repository", repository);
    codable::putOptional(j, "model", model);
    codable::putOptional(j, "entrypoint", entrypoint);
    codable::putOptional(j, "sessionKind", sessionKind);
    codable::putOptional(j, "permissionMode", permissionMode);
    codable::put(j, "startedAt", startedAt);
    codable::put(j, "lastActivityAt", lastActivityAt);
    codable::putOptional(j, "endedAt", endedAt);
    // Written beside the reason held inside an ended status; each is coded as it stands, without
    // comparing the two.
    codable::putOptional(j, "endReason", endReason);
    codable::putOptional(j, "lineage", lineage);
    codable::put(j, "status", status);
    return j;
}

ClaudeSession ClaudeSession::fromJson(const Json &j)
{
    // Filled by position in the header's member order. entrypoint, sessionKind and permissionMode
    // share one type, so a swap among them would compile and mix up the values.
    return {
        codable::required<ClaudeSessionID>(j, "id"),
        codable::required<std::string>(j, "projectPath"),
        codable::optional<std::string>(j, "transcriptPath"),
        codable::optional<std::string>(j, "gitBranch"),
        codable::optional<ClaudeWorktree>(j, "worktree"),
        codable::optional<ClaudeRepository>(j, "repository"),
        codable::optional<Sourced<ClaudeModel>>(j, "model"),
        codable::optional<std::string>(j, "entrypoint"),
        codable::optional<std::string>(j, "sessionKind"),
        codable::optional<std::string>(j, "permissionMode"),
        codable::required<Date>(j, "startedAt"),
        codable::required<Date>(j, "lastActivityAt"),
        codable::optional<Date>(j, "endedAt"),
        codable::optional<std::string>(j, "endReason"),
        codable::optional<ClaudeSessionLineage>(j, "lineage"),
        codable::required<ClaudeSessionStatus>(j, "status"),
    };
}

} // namespace morvane
