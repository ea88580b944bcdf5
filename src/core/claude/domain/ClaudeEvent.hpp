#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/claude/domain/ClaudeEventOrigin.hpp"
#include "core/claude/domain/ClaudeSessionID.hpp"
#include "core/claude/domain/ClaudeTask.hpp"
#include "core/codable/JsonFwd.hpp"
#include "core/codable/RawEnum.hpp"
#include "core/shared/Date.hpp"
#include "core/shared/Uuid.hpp"

namespace morvane {

// What happened in a session. The declaration order is the order of every list of kinds.
enum class ClaudeEventKind {
    sessionStarted,
    sessionEnded,
    cwdChanged,
    promptSubmitted,
    turnEnded,
    turnFailed,
    toolStarted,
    toolSucceeded,
    toolFailed,
    fileRead,
    fileEdited,
    fileWritten,
    commandRun,
    testsRan,
    taskCreated,
    taskUpdated,
    taskCompleted,
    instructionsLoaded,
    compactStarted,
    compactFinished,
    subagentStarted,
    subagentFinished,
    notification,
    permissionRequested,
    contextSampled,
    cacheMissed,
    clipKept,
    apiError,
};

template <> struct RawEnumTraits<ClaudeEventKind> {
    using K = ClaudeEventKind;
    static constexpr std::array cases{
        std::pair{K::sessionStarted, std::string_view("sessionStarted")},
        std::pair{K::sessionEnded, std::string_view("sessionEnded")},
        std::pair{K::cwdChanged, std::string_view("cwdChanged")},
        std::pair{K::promptSubmitted, std::string_view("promptSubmitted")},
        std::pair{K::turnEnded, std::string_view("turnEnded")},
        std::pair{K::turnFailed, std::string_view("turnFailed")},
        std::pair{K::toolStarted, std::string_view("toolStarted")},
        std::pair{K::toolSucceeded, std::string_view("toolSucceeded")},
        std::pair{K::toolFailed, std::string_view("toolFailed")},
        std::pair{K::fileRead, std::string_view("fileRead")},
        std::pair{K::fileEdited, std::string_view("fileEdited")},
        std::pair{K::fileWritten, std::string_view("fileWritten")},
        std::pair{K::commandRun, std::string_view("commandRun")},
        std::pair{K::testsRan, std::string_view("testsRan")},
        std::pair{K::taskCreated, std::string_view("taskCreated")},
        std::pair{K::taskUpdated, std::string_view("taskUpdated")},
        std::pair{K::taskCompleted, std::string_view("taskCompleted")},
        std::pair{K::instructionsLoaded, std::string_view("instructionsLoaded")},
        std::pair{K::compactStarted, std::string_view("compactStarted")},
        std::pair{K::compactFinished, std::string_view("compactFinished")},
        std::pair{K::subagentStarted, std::string_view("subagentStarted")},
        std::pair{K::subagentFinished, std::string_view("subagentFinished")},
        std::pair{K::notification, std::string_view("notification")},
        std::pair{K::permissionRequested, std::string_view("permissionRequested")},
        std::pair{K::contextSampled, std::string_view("contextSampled")},
        std::pair{K::cacheMissed, std::string_view("cacheMissed")},
        std::pair{K::clipKept, std::string_view("clipKept")},
        std::pair{K::apiError, std::string_view("apiError")},
    };
};

// The optional details of an event. `durationMs` and `tokens` carry two meanings each,
// told apart by the event's kind (for `contextSampled`: window size and input tokens).
struct ClaudeEventPayload {
    std::string label;
    std::optional<std::string> toolName;
    std::optional<std::string> path;
    std::optional<std::string> command;
    std::optional<std::string> taskID;
    std::optional<ClaudeTaskStatus> taskStatus;
    std::optional<std::string> errorMessage;
    std::optional<std::int64_t> durationMs;
    std::optional<std::int64_t> tokens;
    std::optional<std::string> trigger;
    std::optional<Uuid> clipID;
    std::optional<std::int64_t> outputTokens;
    std::optional<std::int64_t> cacheReadTokens;
    std::optional<std::int64_t> cacheCreationTokens;
    std::optional<double> costUSD;

    // Fields that some kinds use for another quantity, named for what they hold there. The
    // stored field names stay, since stored events are written with them.
    // A context sample's window size, in `durationMs`.
    std::optional<std::int64_t> &contextWindowSize() { return durationMs; }
    const std::optional<std::int64_t> &contextWindowSize() const { return durationMs; }
    // In `tokens`: a context sample's total input tokens, a compaction's tokens before it,
    // and the byte count of a loaded instruction file.
    std::optional<std::int64_t> &totalInputTokens() { return tokens; }
    const std::optional<std::int64_t> &totalInputTokens() const { return tokens; }
    std::optional<std::int64_t> &preCompactTokens() { return tokens; }
    const std::optional<std::int64_t> &preCompactTokens() const { return tokens; }
    std::optional<std::int64_t> &instructionByteCount() { return tokens; }
    const std::optional<std::int64_t> &instructionByteCount() const { return tokens; }

    bool operator==(const ClaudeEventPayload &) const = default;

    Json toJson() const;
    static ClaudeEventPayload fromJson(const Json &json);
};

// One normalised happening of a session.
struct ClaudeEvent {
    Uuid id;
    ClaudeSessionID sessionID;
    std::optional<std::string> promptID;
    std::int64_t sequence = 0;
    Date occurredAt;
    ClaudeEventKind kind{};
    ClaudeEventPayload payload;
    ClaudeEventOrigin origin;
    std::optional<std::string> agentID;
    std::optional<std::string> agentType;
    std::string dedupeKey;

    bool operator==(const ClaudeEvent &) const = default;

    // The time-form key: session, kind, whole seconds since 1970 (rounded down) and a
    // discriminator, the first present of the payload's task id, path, command and label.
    // A command or label is free text (a prompt, an answer, a shell command), so it
    // enters the key as its SHA-256 hex rather than in the clear; an empty one stays
    // empty. Keys are equal exactly when the discriminating texts are.
    static std::string makeDedupeKey(const ClaudeSessionID &sessionID, ClaudeEventKind kind,
                                     Date occurredAt, const ClaudeEventPayload &payload);
    // The tool-use form: session, kind and tool use id; independent of the time, so every
    // delivery of one tool call for one kind collapses.
    static std::string makeToolUseDedupeKey(const ClaudeSessionID &sessionID, ClaudeEventKind kind,
                                            std::string_view toolUseID);

    Json toJson() const;
    static ClaudeEvent fromJson(const Json &json);
};

// A run of events shown as one row.
struct ClaudeEventGroup {
    Uuid id;
    ClaudeEventKind kind{};
    std::string label;
    std::vector<ClaudeEvent> events;
    std::optional<std::int64_t> totalDurationMs;

    bool operator==(const ClaudeEventGroup &) const = default;

    // The first event's time; the earliest representable date for a group without events.
    Date occurredAt() const;
};

} // namespace morvane
