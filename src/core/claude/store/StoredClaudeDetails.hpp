#pragma once

// The stored forms of a session's details: tasks, context samples, compactions,
// instruction files and clip links. Each record names its session by the identifier's
// text. Only the session store makes, changes and reads them.

#include <cstdint>
#include <optional>
#include <string>

#include "core/claude/domain/ClaudeCompactSummary.hpp"
#include "core/claude/domain/ClaudeContextSnapshot.hpp"
#include "core/claude/domain/ClaudeInstructionSource.hpp"
#include "core/claude/domain/ClaudeTask.hpp"
#include "core/claude/store/ClipSessionLink.hpp"
#include "core/shared/Date.hpp"
#include "core/shared/Uuid.hpp"

namespace morvane {

struct StoredClaudeTask {
    std::string taskID;
    std::string sessionID;
    std::string title;
    std::optional<std::string> detail;
    std::string statusRawValue = "pending";
    std::string relatedFilesData; // a JSON array of texts
    std::optional<std::string> blocker;
    Date createdAt = Date::min(); // the distant past, until filled
    std::optional<Date> startedAt;
    std::optional<Date> completedAt;
    Date lastActivityAt = Date::min();
    std::int64_t confidenceRawValue = 1;

    StoredClaudeTask() = default;
    explicit StoredClaudeTask(const ClaudeTask &task) { apply(task); }

    // Overwrites every field from the task.
    void apply(const ClaudeTask &task);
    // Absent when the status, the confidence or the related files cannot be read.
    std::optional<ClaudeTask> task() const;
};

struct StoredClaudeContextSample {
    Uuid sampleID = Uuid::generate();
    std::string sessionID;
    Date sampledAt = Date::min();
    std::int64_t contextWindowSize = 0;
    std::int64_t totalInputTokens = 0;
    std::int64_t totalOutputTokens = 0;
    std::int64_t cacheCreationTokens = 0;
    std::int64_t cacheReadTokens = 0;
    std::optional<double> costUSD;

    StoredClaudeContextSample() = default;
    // A record being read back, whose identifier the store holds already.
    explicit StoredClaudeContextSample(const Uuid &storedID) : sampleID(storedID) {}
    explicit StoredClaudeContextSample(const ClaudeContextSnapshot &sample);

    ClaudeContextSnapshot sample() const;
};

struct StoredClaudeCompaction {
    Uuid compactionID = Uuid::generate();
    std::string sessionID;
    Date occurredAt = Date::min();
    std::string trigger = "auto";
    std::optional<std::int64_t> preTokens;
    std::optional<std::int64_t> durationMs;
    std::string discoveredToolsData; // a JSON array of texts
    std::int64_t replacedEventCount = 0;

    StoredClaudeCompaction() = default;
    // A record being read back, whose identifier the store holds already.
    explicit StoredClaudeCompaction(const Uuid &storedID) : compactionID(storedID) {}
    explicit StoredClaudeCompaction(const ClaudeCompactSummary &compaction);

    // The bytes `discoveredToolsData` holds for a list of tools (empty when it cannot be
    // encoded): the one field a later write of the same compaction rewrites.
    static std::string discoveredToolsColumn(const ClaudeCompactSummary &compaction);

    // Absent when the discovered tools cannot be read.
    std::optional<ClaudeCompactSummary> compaction() const;
};

struct StoredClaudeInstruction {
    Uuid instructionID = Uuid::generate();
    std::string sessionID;
    std::string path;
    std::string kindRawValue = "project";
    std::string loadReason;
    Date loadedAt = Date::min();
    std::int64_t byteCount = 0;
    std::string contentHash;

    StoredClaudeInstruction() = default;
    // A record being read back, whose identifier the store holds already.
    explicit StoredClaudeInstruction(const Uuid &storedID) : instructionID(storedID) {}
    explicit StoredClaudeInstruction(const ClaudeInstructionSource &instruction);

    // Absent when the kind is not one this version knows.
    std::optional<ClaudeInstructionSource> instruction() const;
};

struct StoredClipSessionLink {
    Uuid clipID = Uuid::generate();
    std::string sessionID;
    Date capturedAt = Date::min();

    StoredClipSessionLink() = default;
    // A record being read back, whose identifier the store holds already.
    explicit StoredClipSessionLink(const Uuid &storedID) : clipID(storedID) {}
    explicit StoredClipSessionLink(const ClipSessionLink &link);

    ClipSessionLink link() const;
};

} // namespace morvane
