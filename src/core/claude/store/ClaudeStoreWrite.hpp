#pragma once

#include <optional>
#include <unordered_set>
#include <variant>
#include <vector>

#include "core/claude/domain/ClaudeCompactSummary.hpp"
#include "core/claude/domain/ClaudeContextSnapshot.hpp"
#include "core/claude/domain/ClaudeEvent.hpp"
#include "core/claude/domain/ClaudeInstructionSource.hpp"
#include "core/claude/domain/ClaudeSession.hpp"
#include "core/claude/domain/ClaudeSessionID.hpp"
#include "core/claude/domain/ClaudeTask.hpp"
#include "core/shared/Date.hpp"

namespace morvane {

// One pending change of the session store, performed as the store operation of the
// same name.
struct ClaudeStoreWrite {
    struct UpsertSession {
        ClaudeSession session;
        bool operator==(const UpsertSession &) const = default;
    };
    struct AppendEvents {
        std::vector<ClaudeEvent> events;
        bool operator==(const AppendEvents &) const = default;
    };
    struct UpsertTask {
        ClaudeTask task;
        bool operator==(const UpsertTask &) const = default;
    };
    struct AppendContextSample {
        ClaudeContextSnapshot sample;
        bool operator==(const AppendContextSample &) const = default;
    };
    struct UpsertCompaction {
        ClaudeCompactSummary compaction;
        bool operator==(const UpsertCompaction &) const = default;
    };
    struct UpsertInstruction {
        ClaudeInstructionSource instruction;
        bool operator==(const UpsertInstruction &) const = default;
    };
    struct DeleteSessions {
        std::vector<ClaudeSessionID> ids;
        bool operator==(const DeleteSessions &) const = default;
    };
    struct PruneBefore {
        Date date;
        bool operator==(const PruneBefore &) const = default;
    };
    struct DeleteAllSessions {
        bool operator==(const DeleteAllSessions &) const = default;
    };

    std::variant<UpsertSession, AppendEvents, UpsertTask, AppendContextSample, UpsertCompaction,
                 UpsertInstruction, DeleteSessions, PruneBefore, DeleteAllSessions>
        value;

    static ClaudeStoreWrite upsertSession(ClaudeSession session);
    static ClaudeStoreWrite appendEvents(std::vector<ClaudeEvent> events);
    static ClaudeStoreWrite upsertTask(ClaudeTask task);
    static ClaudeStoreWrite appendContextSample(ClaudeContextSnapshot sample);
    static ClaudeStoreWrite upsertCompaction(ClaudeCompactSummary compaction);
    static ClaudeStoreWrite upsertInstruction(ClaudeInstructionSource instruction);
    static ClaudeStoreWrite deleteSessions(std::vector<ClaudeSessionID> ids);
    static ClaudeStoreWrite pruneBefore(Date date);
    static ClaudeStoreWrite deleteAllSessions();

    template <typename Case> bool is() const { return std::holds_alternative<Case>(value); }
    template <typename Case> const Case *as() const { return std::get_if<Case>(&value); }
    template <typename Case> Case *as() { return std::get_if<Case>(&value); }

    // The sessions the write changes; absent for a prune and a full clear, which change
    // no session in particular.
    std::optional<std::unordered_set<ClaudeSessionID>> affectedSessions() const;

    bool operator==(const ClaudeStoreWrite &) const = default;
};

// The writes waiting for the store, in the order they will be performed. A new write
// is merged into the waiting ones so that the store does no work a later write repeats
// or undoes: one upsert per session, consecutive event batches joined, and nothing left
// waiting for sessions a deletion removes.
struct ClaudeWriteQueue {
    std::vector<ClaudeStoreWrite> pending;

    void append(ClaudeStoreWrite write);

    // The write as the smallest writes that together make it, in order: a batch of events
    // as one write per event, any other write as itself.
    static std::vector<ClaudeStoreWrite> separated(ClaudeStoreWrite write);

    bool operator==(const ClaudeWriteQueue &) const = default;

private:
    void appendDeletion(std::vector<ClaudeSessionID> ids);
    void appendDeleteAll(ClaudeStoreWrite write);
};

} // namespace morvane
