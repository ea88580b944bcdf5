/*
 * Folds the events of one session into its state: activity times, tasks, loaded instructions,
 * compactions, context samples and a status. New events go through a filter on the session id and
 * through deduplication, which also puts them in ingest order, before step applies them one at a
 * time. When a batch can't simply be appended, the fold starts over from the kept events plus the
 * new ones. The stored state does not depend on the current time; a snapshot adds what does, on a
 * copy.
 */
#include "core/claude/reduce/ClaudeSessionReducer.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "core/claude/reduce/ClaudeEventOrdering.hpp"

namespace morvane {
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
    // The size check keeps a lone "/" from being stripped to nothing.
    while (path.size() > 1 && path.back() == '/') {
        path.remove_suffix(1);
    }
    const auto slash = path.rfind('/');
    if (slash == std::string_view::npos) {
        return {};
    }
    auto folder = path.substr(0, slash);
    // Doubled separators leave slashes behind: "a//b" cuts to "a/" and ends as "a".
    while (!folder.empty() && folder.back() == '/') {
        folder.remove_suffix(1);
    }
    return folder.empty() ? "/"sv : folder;
}

// The first match wins, so the order matters: a skill below the home folder is a skill, not
// userGlobal.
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
    // The rest after the home folder must begin with "/", so homeFolder comes without a trailing
    // slash. With "/home/a", the path "/home/ab/.claude/x" leaves "b/.claude/x" and does not
    // match.
    if (path.starts_with(homeFolder) && path.substr(homeFolder.size()).starts_with("/.claude/")) {
        return ClaudeInstructionKind::userGlobal;
    }
    if (projectPath.empty()) {
        return ClaudeInstructionKind::project;
    }
    // folderOf yields "/work/app" for "/work/app/CLAUDE.md", so a project path given as
    // "/work/app/" has to lose its slash to compare equal.
    if (projectPath.back() == '/') {
        projectPath.remove_suffix(1);
    }
    return folderOf(path) == projectPath ? ClaudeInstructionKind::project
                                         : ClaudeInstructionKind::nested;
}

// Checked from strongest to weakest: an end time outranks open attention, which outranks recent
// activity.
ClaudeSessionStatus statusOf(const ClaudeSession &session, bool hasEvents, std::int64_t attention,
                             Date now)
{
    if (session.endedAt) {
        return ClaudeSessionStatus::ended(session.endReason.value_or("other"));
    }
    if (attention > 0) {
        return ClaudeSessionStatus::waiting();
    }
    if (!hasEvents) {
        return ClaudeSessionStatus::unknown();
    }
    // The limit is inclusive: 120 seconds after the last activity is still active, 121 is idle.
    if (seconds(now - session.lastActivityAt) <= 120.0) {
        return ClaudeSessionStatus::active();
    }
    return ClaudeSessionStatus::idle();
}

std::vector<ClaudeEvent> onlyOf(const ClaudeSessionID &sessionID, std::vector<ClaudeEvent> events)
{
    std::erase_if(events, [&](const ClaudeEvent &event) { return event.sessionID != sessionID; });
    return events;
}

} // namespace

ClaudeSessionFold::ClaudeSessionFold(ClaudeSessionID sessionID, std::string homeFolder)
    : m_sessionID(std::move(sessionID)), m_homeFolder(std::move(homeFolder))
{
    reset();
}

// Clears everything derived from events; the session id and home folder stay, so the same fold can
// be replayed.
void ClaudeSessionFold::reset()
{
    m_state = {};
    m_state.session.id = m_sessionID;
    m_state.session.status = ClaudeSessionStatus::unknown();
    m_attention = 0;
    m_projectPath.clear();
    m_taskIndex.clear();
    m_taskFiles.clear();
    m_keptRanks.clear();
}

void ClaudeSessionFold::replay(std::vector<ClaudeEvent> events)
{
    reset();
    auto survivors = ClaudeEventOrdering::deduplicated(onlyOf(m_sessionID, std::move(events)));
    m_keptRanks.reserve(survivors.size());
    for (auto &event : survivors) {
        // The key and origin are read before step takes the event by move.
        m_keptRanks.emplace(event.dedupeKey, ClaudeEventOrdering::originRank(event.origin));
        step(std::move(event));
    }
}

// Takes a further batch, by appending where that gives the same result as a replay, otherwise by
// replaying.
void ClaudeSessionFold::add(std::vector<ClaudeEvent> events)
{
    // The survivors among the new events are those a full replay could keep: an event
    // they beat would lose to the same survivor among all the events.
    auto survivors = ClaudeEventOrdering::deduplicated(onlyOf(m_sessionID, std::move(events)));
    // canFoldOn reads the first survivor, so an empty batch must stop here.
    if (survivors.empty()) {
        return;
    }
    if (!canFoldOn(survivors)) {
        // The kept events are copied out first, because replay resets the state that holds them.
        auto all = m_state.events.toVector();
        all.insert(all.end(), std::make_move_iterator(survivors.begin()),
                   std::make_move_iterator(survivors.end()));
        replay(std::move(all));
        return;
    }
    for (auto &event : survivors) {
        // The earlier event of a key wins on an equal rank.
        if (m_keptRanks.try_emplace(event.dedupeKey, ClaudeEventOrdering::originRank(event.origin))
                .second) {
            step(std::move(event));
        }
    }
}

// True when stepping through the survivors gives what a replay would. They must be in ingest
// order.
bool ClaudeSessionFold::canFoldOn(const std::vector<ClaudeEvent> &survivors) const
{
    // As the survivors are sorted, checking the first is enough: if the kept events end at
    // sequence 9, a batch starting at 7 needs a replay.
    if (!m_state.events.empty() &&
        ClaudeEventOrdering::precedes(survivors.front(), m_state.events.back())) {
        return false;
    }
    // A lower rank displaces an event whose effects are already folded in, and step can't undo
    // them. A hook event (1) arriving for a key kept from a transcript (3) therefore forces a
    // replay; the reverse is just skipped by add.
    return std::none_of(survivors.begin(), survivors.end(), [&](const ClaudeEvent &event) {
        const auto kept = m_keptRanks.find(event.dedupeKey);
        return kept != m_keptRanks.end() &&
               ClaudeEventOrdering::originRank(event.origin) < kept->second;
    });
}

ClaudeSessionState ClaudeSessionFold::state(Date now) const
{
    ClaudeSessionState state = m_state;
    auto &session = state.session;
    if (state.events.empty()) {
        session.startedAt = now;
        session.lastActivityAt = now;
    }
    session.status = statusOf(session, !state.events.empty(), m_attention, now);
    // Only the copy is sorted: m_taskIndex holds positions in m_state.tasks, which reordering
    // would break. Tasks equal in rank and creation time stay in the order they were first seen.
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

// Updates the task named by the event, or creates it on first mention. Without a task id, nothing
// changes.
void ClaudeSessionFold::applyToTask(const ClaudeEvent &event, ClaudeTaskStatus proposed)
{
    const auto &payload = event.payload;
    if (!payload.taskID) {
        return;
    }
    if (const auto found = m_taskIndex.find(*payload.taskID); found != m_taskIndex.end()) {
        ClaudeTask &task = m_state.tasks[found->second];
        task.status = ClaudeTaskTransition::resolve(task.status, proposed);
        // Ingest order ignores time, so a later event may carry an earlier timestamp; the maximum
        // keeps activity from moving backwards.
        task.lastActivityAt = std::max(task.lastActivityAt, event.occurredAt);
        if (!payload.label.empty()) {
            task.title = payload.label;
        }
        // The set insert succeeds only for a path new to this task, so relatedFiles lists each
        // path once, in order of first mention.
        if (payload.path && m_taskFiles[task.id].insert(*payload.path).second) {
            task.relatedFiles.push_back(*payload.path);
        }
        // Tests the resolved status, which may differ from the proposed one. The first completion
        // time is kept.
        if (task.status == ClaudeTaskStatus::blocked) {
            task.blocker = payload.errorMessage;
        } else if (task.status == ClaudeTaskStatus::completed && !task.completedAt) {
            task.completedAt = event.occurredAt;
        }
        return;
    }
    ClaudeTask task;
    task.id = *payload.taskID;
    task.sessionID = m_sessionID;
    task.title = payload.label;
    task.status = proposed;
    if (payload.path) {
        task.relatedFiles.push_back(*payload.path);
        m_taskFiles[task.id].insert(*payload.path);
    }
    task.createdAt = event.occurredAt;
    if (proposed == ClaudeTaskStatus::completed) {
        task.completedAt = event.occurredAt;
    }
    task.lastActivityAt = event.occurredAt;
    // Set from the event that creates the task; later events leave it alone.
    task.confidence = event.origin.is(ClaudeEventOrigin::Case::derived)
                          ? ClaudeConfidence::inferred
                          : ClaudeConfidence::observed;
    // The size before push_back is the new task's position. The id has to be read before the task
    // is moved.
    m_taskIndex.emplace(task.id, m_state.tasks.size());
    m_state.tasks.push_back(std::move(task));
}

// Applies one event. Callers pass events in ingest order, each dedupe key once.
void ClaudeSessionFold::step(ClaudeEvent event)
{
    ClaudeSession &session = m_state.session;
    const auto &payload = event.payload;
    if (m_state.events.empty()) {
        session.startedAt = event.occurredAt;
        session.lastActivityAt = event.occurredAt;
    }
    // Guards against timestamps that run backwards, as in applyToTask.
    session.lastActivityAt = std::max(session.lastActivityAt, event.occurredAt);
    switch (event.kind) {
    case ClaudeEventKind::sessionStarted:
        // Replaces the time taken from the first event, which need not be the session start.
        session.startedAt = event.occurredAt;
        [[fallthrough]];
    case ClaudeEventKind::cwdChanged:
        if (payload.path) {
            session.projectPath = *payload.path;
            // Used to classify instructions loaded from here on; entries already recorded keep
            // their kind.
            m_projectPath = *payload.path;
        }
        break;
    case ClaudeEventKind::sessionEnded:
        session.endedAt = event.occurredAt;
        session.endReason = payload.trigger.value_or("other");
        break;
    case ClaudeEventKind::promptSubmitted:
    case ClaudeEventKind::turnEnded:
        // A prompt or the end of a turn settles all open requests at once, however many were
        // counted.
        m_attention = 0;
        break;
    case ClaudeEventKind::notification:
    case ClaudeEventKind::permissionRequested:
        ++m_attention;
        break;
    case ClaudeEventKind::taskCreated:
        applyToTask(event, ClaudeTaskStatus::inProgress);
        break;
    case ClaudeEventKind::taskUpdated:
        applyToTask(event, payload.taskStatus.value_or(ClaudeTaskStatus::inProgress));
        break;
    case ClaudeEventKind::taskCompleted:
        applyToTask(event, ClaudeTaskStatus::completed);
        break;
    case ClaudeEventKind::instructionsLoaded:
        if (payload.path) {
            m_state.instructions.push_back({
                .id = event.id,
                .sessionID = m_sessionID,
                .path = *payload.path,
                .kind = instructionKind(*payload.path, m_projectPath, m_homeFolder),
                .loadReason = payload.trigger.value_or("session_start"),
                .loadedAt = event.occurredAt,
                .byteCount = payload.instructionByteCount().value_or(0),
                .contentHash = event.dedupeKey,
            });
        }
        break;
    case ClaudeEventKind::compactFinished:
        m_state.compactions.push_back({
            .id = event.id,
            .sessionID = m_sessionID,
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
            m_state.contextSamples.push_back({
                .id = event.id,
                .sessionID = m_sessionID,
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
    // Other kinds still count as activity and are kept in the event list.
    default:
        break;
    }
    // Must come last: payload refers into event, and the check for the first event relies on the
    // list not yet holding it.
    m_state.events.push_back(std::move(event));
}

// One-off form of the fold: a single replay and a snapshot at now.
ClaudeSessionState ClaudeSessionReducer::reduce(const ClaudeSessionID &sessionID,
                                                std::vector<ClaudeEvent> events, Date now,
                                                std::string_view homeFolder)
{
    ClaudeSessionFold fold(sessionID, std::string(homeFolder));
    fold.replay(std::move(events));
    return fold.state(now);
}

} // namespace morvane
