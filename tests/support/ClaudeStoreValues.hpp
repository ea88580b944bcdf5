/*
 * Builds predictable values from a session name and a number, so that a test can make the same
 * value again and compare it with what a store returns. Dates are offsets from one base in
 * storeDate, and identifiers come from storeUuid. Events use their sequence as the identifier's
 * number, while samples, compactions and instructions add 1000, 2000 and 3000, which keeps small
 * numbers of different kinds apart.
 */
#pragma once

// Session values for the session-store tests: one of each kind, with every optional
// field filled (or left out), in one of the given sessions.

#include <cstdint>
#include <string>

#include "core/claude/domain/ClaudeCompactSummary.hpp"
#include "core/claude/domain/ClaudeContextSnapshot.hpp"
#include "core/claude/domain/ClaudeEvent.hpp"
#include "core/claude/domain/ClaudeInstructionSource.hpp"
#include "core/claude/domain/ClaudeSession.hpp"
#include "core/claude/domain/ClaudeTask.hpp"
#include "core/shared/Date.hpp"
#include "core/shared/Uuid.hpp"

namespace morvane::test {

// Whole and half seconds, so that dates also come back exactly through JSON seconds.
inline Date storeDate(double secondsAfter)
{
    // A sum such as 800000001.5 is exact in a double, whereas an offset of 0.1 would be rounded.
    return dateFromReferenceSecondsUnchecked(800'000'000.0 + secondsAfter);
}

// Writes n into the last four bytes, highest byte first, so different numbers give different
// identifiers. For 1001, which is 0x3E9, byte 14 becomes 0x03 and byte 15 becomes 0xE9.
inline Uuid storeUuid(std::uint32_t n)
{
    std::array<std::uint8_t, 16> bytes{};
    bytes[12] = static_cast<std::uint8_t>(n >> 24);
    bytes[13] = static_cast<std::uint8_t>(n >> 16);
    bytes[14] = static_cast<std::uint8_t>(n >> 8);
    bytes[15] = static_cast<std::uint8_t>(n);
    // A fixed first byte keeps the identifier for number 0 from being all zeros.
    bytes[0] = 0xab;
    return Uuid(bytes);
}

// The case with optional fields left out: whatever is not set here keeps the default of
// ClaudeSession. The last activity is given in seconds after the start.
inline ClaudeSession bareSession(const std::string &id, double lastActivity = 10)
{
    ClaudeSession session;
    session.id = {id};
    session.projectPath = "/work/" + id;
    session.startedAt = storeDate(0);
    session.lastActivityAt = storeDate(lastActivity);
    session.status = ClaudeSessionStatus::active();
    return session;
}

inline ClaudeSession fullSession(const std::string &id)
{
    auto session = bareSession(id);
    session.transcriptPath = "/home/u/.claude/projects/x/" + id + ".jsonl";
    session.gitBranch = "main";
    session.worktree = ClaudeWorktree{"wt", "/work/wt", "feature", "main"};
    session.repository = ClaudeRepository{"github.com", "owner", "repo"};
    session.model = Sourced<ClaudeModel>{ClaudeModel{"claude-opus-4-1", "Opus 4.1"},
                                         ClaudeEventOrigin::hook("SessionStart"), storeDate(1.5)};
    session.entrypoint = "cli";
    session.sessionKind = "interactive";
    session.permissionMode = "default";
    // Ten seconds after the last activity that bareSession sets by default, so the dates stay in
    // order.
    session.endedAt = storeDate(20);
    session.endReason = "logout";
    session.lineage = ClaudeSessionLineage{{"parent-session"}, "resume"};
    // Replaces the active status from bareSession; its reason matches endReason above.
    session.status = ClaudeSessionStatus::ended("logout");
    return session;
}

// The identifier depends on the sequence alone, so events of two sessions with the same sequence
// share it. Tests that keep both together need different sequences.
inline ClaudeEvent storeEvent(const std::string &sessionID, std::int64_t sequence,
                              std::string dedupeKey = {})
{
    ClaudeEvent event;
    event.id = storeUuid(static_cast<std::uint32_t>(sequence));
    event.sessionID = {sessionID};
    event.sequence = sequence;
    event.occurredAt = storeDate(static_cast<double>(sequence));
    event.kind = ClaudeEventKind::fileEdited;
    event.payload.label = "Edited main.cpp";
    event.payload.path = "/work/main.cpp";
    event.origin = ClaudeEventOrigin::hook("PostToolUse");
    // Without a given key, session "s1" and sequence 3 give "s1|3". Passing a key lets two events
    // with different sequences count as duplicates.
    event.dedupeKey =
        dedupeKey.empty() ? sessionID + "|" + std::to_string(sequence) : std::move(dedupeKey);
    return event;
}

inline ClaudeTask storeTask(const std::string &sessionID, const std::string &id,
                            std::string title = "Write the parser")
{
    ClaudeTask task;
    task.id = id;
    task.sessionID = {sessionID};
    task.title = std::move(title);
    task.detail = "with tests";
    task.status = ClaudeTaskStatus::inProgress;
    task.relatedFiles = {"a.cpp", "b.hpp"};
    task.blocker = "review";
    // The four dates differ, so a mix-up between two of them shows in a comparison.
    task.createdAt = storeDate(1);
    task.startedAt = storeDate(2);
    task.completedAt = storeDate(3);
    task.lastActivityAt = storeDate(4);
    task.confidence = ClaudeConfidence::exact;
    return task;
}

// For n = 1 the identifier's number is 1001 and the fifth value 50001. From n = 1000 on, the
// identifiers run into those of storeCompaction.
inline ClaudeContextSnapshot storeSample(const std::string &sessionID, std::uint32_t n)
{
    return ClaudeContextSnapshot{storeUuid(1000 + n),
                                 {sessionID},
                                 storeDate(n),
                                 200'000,
                                 50'000 + n,
                                 1'200,
                                 300,
                                 40'000,
                                 0.25};
}

// Only the identifier and the date change with n.
inline ClaudeCompactSummary storeCompaction(const std::string &sessionID, std::uint32_t n)
{
    return ClaudeCompactSummary{
        storeUuid(2000 + n), {sessionID}, storeDate(n), "manual", 150'000, 4'200,
        {"Read", "Edit"},    37};
}

// The path stays the same while the hash follows n, so two numbers give two states of one file.
inline ClaudeInstructionSource storeInstruction(const std::string &sessionID, std::uint32_t n)
{
    return ClaudeInstructionSource{storeUuid(3000 + n),
                                   {sessionID},
                                   "/work/CLAUDE.md",
                                   ClaudeInstructionKind::pathScopedRule,
                                   "session_start",
                                   storeDate(n),
                                   2048,
                                   "hash-" + std::to_string(n)};
}

} // namespace morvane::test
