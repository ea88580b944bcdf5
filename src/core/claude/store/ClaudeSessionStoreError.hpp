#pragma once

#include <string>

namespace morvane {

// The failure of the session store, as the user reads it in the main window's banner.
struct ClaudeSessionStoreError {
    enum class Kind {
        containerUnavailable, // the store could not be opened
        operationFailed,      // one operation failed; `operation` names it
    };

    Kind kind = Kind::operationFailed;
    std::string operation;  // one of ClaudeSessionStoreOperation's phrases
    std::string underlying; // the description of the error underneath
    // The store refused the write itself (a constraint, a value it cannot hold): trying the
    // same write again cannot succeed. Otherwise the failure may pass (a full disk, a busy
    // or read-only file the user can repair).
    bool lasting = false;

    static ClaudeSessionStoreError containerUnavailable(std::string underlying);
    static ClaudeSessionStoreError operationFailed(std::string operation, std::string underlying);
    // An operation failed in a way that trying it again cannot change.
    static ClaudeSessionStoreError lastingRefusal(std::string operation, std::string underlying);

    // "Morvane could not open the sessions store: …" or "Morvane could not <operation>: …".
    std::string description() const;

    bool operator==(const ClaudeSessionStoreError &) const = default;
};

// The operation phrases, one per store operation that can fail.
namespace ClaudeSessionStoreOperation {
inline constexpr const char *loadSessions = "read sessions";
inline constexpr const char *loadEvents = "read events";
inline constexpr const char *loadTasks = "read tasks";
inline constexpr const char *loadContextSamples = "read context samples";
inline constexpr const char *loadCompactions = "read compactions";
inline constexpr const char *loadInstructions = "read instructions";
inline constexpr const char *loadClipLinks = "read clip links";
inline constexpr const char *upsertSession = "save a session";
inline constexpr const char *appendEvents = "save events";
inline constexpr const char *upsertTask = "save a task";
inline constexpr const char *appendContextSample = "save a context sample";
inline constexpr const char *upsertCompaction = "save a compaction";
inline constexpr const char *upsertInstruction = "save an instruction";
inline constexpr const char *deleteSessions = "delete sessions";
inline constexpr const char *deleteAllSessions = "clear session data";
inline constexpr const char *pruneEvents = "prune old events";
} // namespace ClaudeSessionStoreOperation

} // namespace morvane
