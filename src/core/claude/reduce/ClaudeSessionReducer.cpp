#include "core/claude/reduce/ClaudeSessionReducer.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "core/claude/reduce/ClaudeEventOrdering.hpp"

namespace morvane::ClaudeSessionReducer {
namespace {

using namespace std::string_view_literals;

bool contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

// The folder of a path, the way the platform's path functions drop a last component: a
// trailing "/" is ignored, a path without "/" has no folder, a file at the root lies in "/".
std::string_view folderOf(std::string_view path)
{
    while (path.size() > 1 && path.back() == '/') {
        path.remove_suffix(1);
    }
    const auto slash = path.rfind('/');
    if (slash == std::string_view::npos) {
        return {};
    }
    auto folder = path.substr(0, slash);
    while (!folder.empty() && folder.back() == '/') {
        folder.remove_suffix(1);
    }
    return folder.empty() ? "/"sv : folder;
}

ClaudeInstructionKind instructionKind(std::string_view path, std::string_view projectPath,
                                      std::string_view homeFolder)
{
    if (contains(path, "/.claude/skills/")) {
        return ClaudeInstructionKind::skill;
    }
    if (path.ends_with("MEMORY.md")) {
        return ClaudeInstructionKind::memory;
    }
    if (contains(path, "/.claude/rules/")) {
        return ClaudeInstructionKind::pathScopedRule;
    }
    if (path.starts_with(homeFolder) && path.substr(homeFolder.size()).starts_with("/.claude/")) {
        return ClaudeInstructionKind::userGlobal;
    }
    if (projectPath.empty()) {
        return ClaudeInstructionKind::project;
    }
    if (projectPath.back() == '/') {
        projectPath.remove_suffix(1);
    }
    return folderOf(path) == projectPath ? ClaudeInstructionKind::project
                                         : ClaudeInstructionKind::nested;
}

// The files each task has named so far, so that a task touching many files is not
// searched through its list on every event.
using TaskFiles = std::unordered_map<std::string, std::unordered_set<std::string>>;

void apply(const ClaudeEvent &event, ClaudeSessionState &state, TaskFiles &taskFiles,
           ClaudeTaskStatus proposed)
{
    const auto &payload = event.payload;
    if (!payload.taskID) {
        return;
    }
    // A linear search: a session holds few tasks, and the first one created wins on a
    // (never expected) duplicate identifier.
    const auto found =
        std::find_if(state.tasks.begin(), state.tasks.end(),
                     [&](const ClaudeTask &task) { return task.id == *payload.taskID; });
    if (found != state.tasks.end()) {
        ClaudeTask &task = *found;
        task.status = ClaudeTaskTransition::resolve(task.status, proposed);
        task.lastActivityAt = std::max(task.lastActivityAt, event.occurredAt);
        if (!payload.label.empty()) {
            task.title = payload.label;
        }
        if (payload.path && taskFiles[task.id].insert(*payload.path).second) {
            task.relatedFiles.push_back(*payload.path);
        }
        if (task.status == ClaudeTaskStatus::blocked) {
            task.blocker = payload.errorMessage;
        } else if (task.status == ClaudeTaskStatus::completed && !task.completedAt) {
            task.completedAt = event.occurredAt;
        }
        return;
    }
    ClaudeTask task;
    task.id = *payload.taskID;
    task.sessionID = state.session.id;
    task.title = payload.label;
    task.status = proposed;
    if (payload.path) {
        task.relatedFiles.push_back(*payload.path);
        taskFiles[task.id].insert(*payload.path);
    }
    task.createdAt = event.occurredAt;
    if (proposed == ClaudeTaskStatus::completed) {
        task.completedAt = event.occurredAt;
    }
    task.lastActivityAt = event.occurredAt;
    task.confidence = event.origin.is(ClaudeEventOrigin::Case::derived)
                          ? ClaudeConfidence::inferred
                          : ClaudeConfidence::observed;
    state.tasks.push_back(std::move(task));
}

ClaudeSessionStatus statusOf(const ClaudeSessionState &state, std::int64_t attention, Date now)
{
    const auto &session = state.session;
    if (session.endedAt) {
        return ClaudeSessionStatus::ended(session.endReason.value_or("other"));
    }
    if (attention > 0) {
        return ClaudeSessionStatus::waiting();
    }
    if (state.events.empty()) {
        return ClaudeSessionStatus::unknown();
    }
    if (seconds(now - session.lastActivityAt) <= 120.0) {
        return ClaudeSessionStatus::active();
    }
    return ClaudeSessionStatus::idle();
}

} // namespace

ClaudeSessionState reduce(const ClaudeSessionID &sessionID, std::vector<ClaudeEvent> events,
                          Date now, std::string_view homeFolder)
{
    std::erase_if(events, [&](const ClaudeEvent &event) { return event.sessionID != sessionID; });

    ClaudeSessionState state;
    state.events = ClaudeEventOrdering::deduplicated(std::move(events));
    ClaudeSession &session = state.session;
    session.id = sessionID;
    session.startedAt = state.events.empty() ? now : state.events.front().occurredAt;
    session.lastActivityAt = session.startedAt;
    session.status = ClaudeSessionStatus::unknown();

    std::int64_t attention = 0;
    std::string projectPath;
    TaskFiles taskFiles;
    for (const ClaudeEvent &event : state.events) {
        const auto &payload = event.payload;
        session.lastActivityAt = std::max(session.lastActivityAt, event.occurredAt);
        switch (event.kind) {
        case ClaudeEventKind::sessionStarted:
            session.startedAt = event.occurredAt;
            [[fallthrough]];
        case ClaudeEventKind::cwdChanged:
            if (payload.path) {
                session.projectPath = *payload.path;
                projectPath = *payload.path;
            }
            break;
        case ClaudeEventKind::sessionEnded:
            session.endedAt = event.occurredAt;
            session.endReason = payload.trigger.value_or("other");
            break;
        case ClaudeEventKind::promptSubmitted:
        case ClaudeEventKind::turnEnded:
            attention = 0;
            break;
        case ClaudeEventKind::notification:
        case ClaudeEventKind::permissionRequested:
            ++attention;
            break;
        case ClaudeEventKind::taskCreated:
            apply(event, state, taskFiles, ClaudeTaskStatus::inProgress);
            break;
        case ClaudeEventKind::taskUpdated:
            apply(event, state, taskFiles,
                  payload.taskStatus.value_or(ClaudeTaskStatus::inProgress));
            break;
        case ClaudeEventKind::taskCompleted:
            apply(event, state, taskFiles, ClaudeTaskStatus::completed);
            break;
        case ClaudeEventKind::instructionsLoaded:
            if (payload.path) {
                state.instructions.push_back({
                    .id = event.id,
                    .sessionID = sessionID,
                    .path = *payload.path,
                    .kind = instructionKind(*payload.path, projectPath, homeFolder),
                    .loadReason = payload.trigger.value_or("session_start"),
                    .loadedAt = event.occurredAt,
                    .byteCount = payload.instructionByteCount().value_or(0),
                    .contentHash = event.dedupeKey,
                });
            }
            break;
        case ClaudeEventKind::compactFinished:
            state.compactions.push_back({
                .id = event.id,
                .sessionID = sessionID,
                .occurredAt = event.occurredAt,
                .trigger = payload.trigger.value_or("auto"),
                .preTokens = payload.preCompactTokens(),
                .durationMs = payload.durationMs,
                .discoveredTools = {},
                .replacedEventCount = 0,
            });
            break;
        case ClaudeEventKind::contextSampled:
            // A sample without a window cannot be graded and is left out.
            if (const auto &window = payload.contextWindowSize(); window && *window >= 1) {
                state.contextSamples.push_back({
                    .id = event.id,
                    .sessionID = sessionID,
                    .sampledAt = event.occurredAt,
                    .contextWindowSize = *window,
                    .totalInputTokens = payload.totalInputTokens().value_or(0),
                    .totalOutputTokens = payload.outputTokens.value_or(0),
                    .cacheCreationTokens = payload.cacheCreationTokens.value_or(0),
                    .cacheReadTokens = payload.cacheReadTokens.value_or(0),
                    .costUSD = payload.costUSD,
                });
            }
            break;
        default:
            break;
        }
    }

    session.status = statusOf(state, attention, now);
    std::stable_sort(state.tasks.begin(), state.tasks.end(),
                     [](const ClaudeTask &a, const ClaudeTask &b) {
                         const int rankA = statusRank(a.status);
                         const int rankB = statusRank(b.status);
                         if (rankA != rankB) {
                             return rankA < rankB;
                         }
                         return a.createdAt < b.createdAt;
                     });
    return state;
}

} // namespace morvane::ClaudeSessionReducer
