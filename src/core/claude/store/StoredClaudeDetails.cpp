/*
 * Converts tasks, context samples, compactions, instruction sources and clip links between their
 * domain types and flat records. On the way in, session identifiers become plain text,
 * enumerations become raw values and lists of texts become JSON. On the way out, a record with a
 * raw value or JSON column that may fail to read returns an optional, and one bad column makes the
 * whole record absent; context samples and clip links have no such column and convert directly.
 */
#include "core/claude/store/StoredClaudeDetails.hpp"

#include <vector>

#include "core/claude/store/StoredColumns.hpp"

namespace morvane {

namespace {

// The encoder refuses only numbers that are not finite, which a list of texts does not contain, so
// the empty fallback mainly satisfies the optional result. Empty bytes are not the same as an
// empty list: they are not JSON, so a record holding them does not read back.
std::string textListColumn(const std::vector<std::string> &texts)
{
    return StoredColumns::encode(texts).value_or(std::string());
}

} // namespace

// Unlike the other records here, a task can be refilled in place, and its converting constructor
// goes through this same method. A field added to the record must be set here, or an update would
// leave its old value behind.
void StoredClaudeTask::apply(const ClaudeTask &task)
{
    taskID = task.id;
    sessionID = task.sessionID.rawValue;
    title = task.title;
    detail = task.detail;
    statusRawValue = std::string(rawValue(task.status));
    relatedFilesData = textListColumn(task.relatedFiles);
    blocker = task.blocker;
    createdAt = task.createdAt;
    startedAt = task.startedAt;
    completedAt = task.completedAt;
    lastActivityAt = task.lastActivityAt;
    confidenceRawValue = rawValue(task.confidence);
}

std::optional<ClaudeTask> StoredClaudeTask::task() const
{
    const auto status = fromRawValue<ClaudeTaskStatus>(statusRawValue);
    const auto confidence = claudeConfidenceFromRawValue(confidenceRawValue);
    auto relatedFiles = StoredColumns::decode<std::vector<std::string>>(relatedFilesData);
    // All three columns must read. A task with a known status and confidence but damaged
    // relatedFilesData is absent as a whole, not returned with an empty list.
    if (!status || !confidence || !relatedFiles) {
        return std::nullopt;
    }
    // The values are positional. Swapping neighbours of one type, such as startedAt and
    // completedAt, would still compile and silently exchange them.
    return ClaudeTask{taskID,         ClaudeSessionID{sessionID},
                      title,          detail,
                      *status,        std::move(*relatedFiles),
                      blocker,        createdAt,
                      startedAt,      completedAt,
                      lastActivityAt, *confidence};
}

StoredClaudeContextSample::StoredClaudeContextSample(const ClaudeContextSnapshot &sample)
    : sampleID(sample.id), sessionID(sample.sessionID.rawValue), sampledAt(sample.sampledAt),
      contextWindowSize(sample.contextWindowSize), totalInputTokens(sample.totalInputTokens),
      totalOutputTokens(sample.totalOutputTokens), cacheCreationTokens(sample.cacheCreationTokens),
      cacheReadTokens(sample.cacheReadTokens), costUSD(sample.costUSD)
{
}

ClaudeContextSnapshot StoredClaudeContextSample::sample() const
{
    // Also positional, with a run of token counts of the same type, so their order here needs
    // care.
    return ClaudeContextSnapshot{
        sampleID,         ClaudeSessionID{sessionID}, sampledAt,           contextWindowSize,
        totalInputTokens, totalOutputTokens,          cacheCreationTokens, cacheReadTokens,
        costUSD};
}

StoredClaudeCompaction::StoredClaudeCompaction(const ClaudeCompactSummary &compaction)
    : compactionID(compaction.id), sessionID(compaction.sessionID.rawValue),
      occurredAt(compaction.occurredAt), trigger(compaction.trigger),
      preTokens(compaction.preTokens), durationMs(compaction.durationMs),
      discoveredToolsData(discoveredToolsColumn(compaction)),
      replacedEventCount(compaction.replacedEventCount)
{
}

// Static, so the constructor can call it while the members are still being initialised, and a
// caller can get the column's bytes without building a record.
std::string StoredClaudeCompaction::discoveredToolsColumn(const ClaudeCompactSummary &compaction)
{
    return textListColumn(compaction.discoveredTools);
}

std::optional<ClaudeCompactSummary> StoredClaudeCompaction::compaction() const
{
    auto tools = StoredColumns::decode<std::vector<std::string>>(discoveredToolsData);
    // An unreadable tools column rejects the compaction, while preTokens and durationMs may be
    // absent without harm.
    if (!tools) {
        return std::nullopt;
    }
    return ClaudeCompactSummary{
        compactionID, ClaudeSessionID{sessionID}, occurredAt,        trigger, preTokens,
        durationMs,   std::move(*tools),          replacedEventCount};
}

StoredClaudeInstruction::StoredClaudeInstruction(const ClaudeInstructionSource &instruction)
    : instructionID(instruction.id), sessionID(instruction.sessionID.rawValue),
      path(instruction.path), kindRawValue(rawValue(instruction.kind)),
      loadReason(instruction.loadReason), loadedAt(instruction.loadedAt),
      byteCount(instruction.byteCount), contentHash(instruction.contentHash)
{
}

std::optional<ClaudeInstructionSource> StoredClaudeInstruction::instruction() const
{
    // The stored text is matched against the known kinds, and unknown text makes the instruction
    // absent instead of falling back to a default kind.
    const auto kind = fromRawValue<ClaudeInstructionKind>(kindRawValue);
    if (!kind) {
        return std::nullopt;
    }
    return ClaudeInstructionSource{
        instructionID, ClaudeSessionID{sessionID}, path, *kind, loadReason, loadedAt, byteCount,
        contentHash};
}

StoredClipSessionLink::StoredClipSessionLink(const ClipSessionLink &link)
    : clipID(link.clipID), sessionID(link.sessionID.rawValue), capturedAt(link.capturedAt)
{
}

ClipSessionLink StoredClipSessionLink::link() const
{
    return ClipSessionLink{clipID, ClaudeSessionID{sessionID}, capturedAt};
}

} // namespace morvane
