/*
 * Decides when a session's narrative is due, has the model write it and keeps the result per
 * session. consider() gathers the trigger's inputs, records the attempt and queues run(), which
 * builds the full manifest, asks up to twice and stores what passed the checks. Disk reads and
 * checking go to pool threads, while the maps are touched only between awaits on the model's
 * thread. After each await the code must test `self` again, and a token in m_running tells whether
 * the run may still store anything.
 */
#include "app/claude/narrative/ContextNarrativeModel.hpp"

#include <algorithm>
#include <set>

#include <QMetaObject>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

#include "app/claude/generate/GenerationAnswer.hpp"
#include "core/claude/generate/ClaudeGenerationRequest.hpp"
#include "core/claude/narrative/ContextNarrativePrompt.hpp"
#include "core/claude/narrative/ContextNarrativeSchema.hpp"
#include "core/claude/narrative/ContextNarrativeValidator.hpp"
#include "core/claude/narrative/InstructionFileText.hpp"
#include "core/shared/Error.hpp"
#include "core/text/Text.hpp"

namespace morvane {
namespace {

using Hold = ContextNarrativeTrigger::Hold;

QString sessionIDText(const ClaudeSessionID &id)
{
    return QString::fromStdString(id.rawValue);
}

// Only the schema's own failure means an unreadable answer; any other exception passes through to
// the caller.
std::optional<std::vector<ClaudeNarrativeLine>> parsed(const std::string &answer)
{
    try {
        return ContextNarrativeSchema::parse(answer);
    } catch (const Failure<ContextNarrativeSchema::Failure> &) {
        return std::nullopt;
    }
}

// What an answer came to: the lines that passed, or the reasons against them (none for an
// answer that cannot be read at all).
struct Checked {
    std::optional<std::vector<ClaudeNarrativeLine>> passed;
    std::vector<ContextNarrativeValidator::Rejection> reasons;
};

// Uses nothing but its arguments, so run() can call it on a pool thread. For an unreadable answer
// both fields stay empty, which still counts as not passed.
Checked checked(const std::string &answer, const ContextNarrativeManifest &manifest,
                const std::string &home)
{
    Checked out;
    if (const auto lines = parsed(answer)) {
        auto verdict = ContextNarrativeValidator::validate(*lines, manifest, home);
        if (verdict.isAccepted()) {
            out.passed = std::move(verdict.lines);
        } else {
            out.reasons = std::move(verdict.rejections);
        }
    }
    return out;
}

bool sawTurnEndAfter(const ClaudeSessionState &state, std::optional<Date> since)
{
    // Without a `since`, any ended turn counts. With one the comparison is strict, so a turn that
    // ended at that very moment is not new.
    return std::any_of(state.events.begin(), state.events.end(), [&](const ClaudeEvent &event) {
        return event.kind == ClaudeEventKind::turnEnded && (!since || event.occurredAt > *since);
    });
}

} // namespace

ContextNarrativeModel::ContextNarrativeModel(std::shared_ptr<ClaudeGenerating> generator,
                                             Privacy privacy, IsEnabled isEnabled, std::string home,
                                             QObject *parent)
    : QObject(parent), m_generator(std::move(generator)),
      m_refusing(std::make_shared<RefusingClaudeGenerator>()), m_privacy(std::move(privacy)),
      m_isEnabled(std::move(isEnabled)), m_home(std::move(home))
{
}

bool ContextNarrativeModel::isPermitted() const
{
    // Both settings are read again at each call, so a change takes effect at the next decision or
    // attempt.
    return m_privacy() != ClaudePrivacyMode::metadataOnly && m_isEnabled();
}

std::shared_ptr<ClaudeGenerating> ContextNarrativeModel::generatorForAttempt() const
{
    // Permission withdrawn after the decision takes the ordinary failure path.
    return isPermitted() ? m_generator : m_refusing;
}

std::optional<QFuture<void>> ContextNarrativeModel::consider(const ClaudeSessionState &state,
                                                             bool userRequested, Date now)
{
    const auto &id = state.session.id;
    // Quick: no project files and no instruction texts, so nothing is read from disk; the
    // hash is the full manifest's all the same.
    const auto manifest = ContextNarrativeManifest::make(state, {}, {});
    const auto previous = narrative(id);
    const auto since = previous ? std::optional(previous->generatedAt) : std::nullopt;

    // A clock that stepped back leaves the last attempt in the future; the wait then counts
    // from now rather than from a moment that has not come yet.
    std::optional<Date> lastAttempt;
    if (const auto attempt = m_attempts.find(id); attempt != m_attempts.end()) {
        // The lowered time is written back: an attempt at 12:00 seen when the clock says 11:00
        // becomes 11:00, and later calls measure from there.
        attempt->second = std::min(attempt->second, now);
        lastAttempt = attempt->second;
    }

    ContextNarrativeTrigger::Inputs inputs;
    inputs.now = now;
    if (previous) {
        ContextNarrativeTrigger::Previous held{previous->generatedAt, previous->manifestHash,
                                               previous->basedOnTokens};
        if (lastAttempt) {
            // The narrative's time is pulled back along with the attempt. With a narrative from
            // 10:00 and an attempt at 10:20 it stays 10:00; once the clock falls to 9:00 both
            // become 9:00.
            held.generatedAt = std::min(held.generatedAt, *lastAttempt);
        }
        inputs.previous = held;
    }
    inputs.lastAttemptAt = lastAttempt;
    inputs.manifestHash = manifest.hash();
    inputs.contextTokens = manifest.contextTokens;
    inputs.contextWindowSize = manifest.contextWindowSize;
    // For a session without a narrative everything in the manifest is new, so the full counts are
    // used here and for the files.
    inputs.compactionsSincePrevious = static_cast<std::int64_t>(
        since ? manifest.compactionsSince(*since).size() : manifest.compactions.size());
    inputs.newFilesSincePrevious = static_cast<std::int64_t>(
        since ? manifest.filesEntered(*since).size() : manifest.files.size());
    inputs.sawTurnEndSincePrevious = sawTurnEndAfter(state, since);
    inputs.userRequested = userRequested;
    inputs.isGenerating = m_running.contains(id);
    inputs.sessionHasEnded = state.session.endedAt.has_value();
    inputs.hasMaterial = !manifest.instructions.empty() || !manifest.files.empty() ||
                         !manifest.skills.empty() || !manifest.toolNames.empty();
    inputs.isPermitted = isPermitted();

    const auto decision = ContextNarrativeTrigger::decide(inputs);
    if (decision.held) {
        // Rejected answers stay explained until a run replaces them or generation is
        // forbidden.
        if (status(id).is(Status::Case::unverified) &&
            !decision.held->is(Hold::Case::notPermitted)) {
            return std::nullopt;
        }
        setStatus(id, Status::held(*decision.held));
        return std::nullopt;
    }

    setStatus(id, Status::generating());
    // Recorded at the start, so a run that fails or is rejected also counts as the last attempt.
    m_attempts.insert_or_assign(id, now);
    // Tells apart runs of the same session: if run 1 is forgotten and run 2 starts, run 1 finds
    // token 2 in m_running and stores nothing.
    const auto token = m_nextToken++;
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    auto finished = done->future();
    // Entered before the signal, so a listener already finds the session running, and before the
    // queued start, because run() gives up when its token is not there.
    m_running.insert_or_assign(id, Run{token, finished});
    emit runningChanged(sessionIDText(id));

    // Started from the event loop, so the run begins after `consider` has returned; a model
    // destroyed before then drops the call.
    QMetaObject::invokeMethod(
        this,
        [this, state, now, token, done]() mutable {
            // The lambda shares ownership of the promise. If the call is dropped, the promise is
            // destroyed unfinished, which cancels the future instead of leaving a waiter hanging.
            run(QPointer(this), std::move(state), now, token, std::move(done));
        },
        Qt::QueuedConnection);
    return finished;
}

std::map<std::string, std::string>
ContextNarrativeModel::readInstructions(const std::vector<ClaudeInstructionSource> &sources)
{
    std::map<std::string, std::string> texts;
    // Sources past the limit are not read at all, so the order of the list decides which texts are
    // used.
    const auto count = std::min(sources.size(), instructionFileLimit);
    for (std::size_t i = 0; i < count; ++i) {
        const auto &source = sources[i];
        // The paths come from hook payloads; only the user's own global instructions, which
        // people often keep elsewhere and link, are followed through a link.
        const auto links = source.kind == ClaudeInstructionKind::userGlobal
                               ? InstructionFileText::Links::follow
                               : InstructionFileText::Links::refuse;
        auto text = InstructionFileText::read(source.path, links);
        // A file that cannot be read or is not valid UTF-8 is left out without an error. If a path
        // is listed twice, the later successful read replaces the earlier one.
        if (text && text::isValidUtf8(*text)) {
            texts.insert_or_assign(source.path, std::move(*text));
        }
    }
    return texts;
}

// Static, with a guarded pointer and its own copy of the state, because the model may be destroyed
// during either await. Gives nullopt only when that has happened; a missing listing or text merely
// makes the manifest poorer.
QCoro::Task<std::optional<ContextNarrativeManifest>>
ContextNarrativeModel::fullManifest(QPointer<ContextNarrativeModel> self, ClaudeSessionState state,
                                    Date now)
{
    if (!self) {
        co_return std::nullopt;
    }
    const auto root = state.session.projectPath;
    if (!root.empty()) {
        const auto taken = self->m_treeTimes.find(root);
        // A listing is stale after its time-out, and also when the clock went back past it.
        const bool stale = taken == self->m_treeTimes.end() ||
                           seconds(now - taken->second) >= treeTimeout || taken->second > now;
        if (stale) {
            auto scanning =
                QtConcurrent::run([root] { return ProjectFileTree::scan(root, projectFileLimit); });
            auto reading = co_await scanning;
            if (!self) {
                co_return std::nullopt;
            }
            self->m_trees.insert_or_assign(root, std::move(reading));
            // Stamped with the run's `now` rather than the time the scan ended, so the age is
            // measured on the same clock that callers pass to consider().
            self->m_treeTimes.insert_or_assign(root, now);
            emit self->treesChanged();
        }
    }

    auto reading =
        QtConcurrent::run([sources = state.instructions] { return readInstructions(sources); });
    const auto texts = co_await reading;
    if (!self) {
        co_return std::nullopt;
    }
    std::vector<std::string> projectFiles;
    // The listing may be gone although it was fresh above, since retainOnly() can run during the
    // await; the manifest is then made without project files.
    if (const auto tree = self->m_trees.find(root); !root.empty() && tree != self->m_trees.end()) {
        projectFiles = tree->second.paths;
    }
    co_return ContextNarrativeManifest::make(state, std::move(projectFiles), texts);
}

// The coroutine owns copies of all it needs and reaches the model only through `self`, so it can
// outlive both the model and the caller's state.
QCoro::Task<> ContextNarrativeModel::run(QPointer<ContextNarrativeModel> self,
                                         ClaudeSessionState state, Date now, std::uint64_t token,
                                         std::shared_ptr<QPromise<void>> done)
{
    const auto id = state.session.id;
    // Copied before the first await, so both attempts build on the same earlier narrative.
    const auto previous = self ? self->narrative(id) : std::nullopt;
    auto building = fullManifest(self, state, now);
    const auto manifest = co_await building;

    // Stays empty when the run is cut short because the model or its session entry is gone; no
    // status is written then.
    std::optional<Status> outcome;
    std::optional<ClaudeContextNarrative> accepted;
    if (manifest) {
        auto prompt = ContextNarrativePrompt::text(*manifest, previous, now);
        for (int attempt = 1; attempt <= 2 && !outcome; ++attempt) {
            // A destroyed model or a forgotten session receives nothing and is not asked for.
            if (!self || !self->isCurrent(id, token)) {
                break;
            }
            // The generator is chosen anew for each attempt, so permission withdrawn after the
            // first answer also stops the retry.
            auto asking = askGenerator(
                self->generatorForAttempt(),
                ClaudeGenerationRequest{prompt, claudeGenerationModel, claudeGenerationTimeout});
            const auto answer = co_await asking;
            // A failed generation ends the run at once; the second attempt is only for answers
            // that arrived but did not pass.
            if (!answer.text) {
                outcome = Status::failed(answer.failure);
                break;
            }
            if (!self) {
                break;
            }
            // An answer may be megabytes long: it is read and checked off the main thread.
            // One that cannot be read at all is retried without reasons.
            auto checking = QtConcurrent::run(
                [text = *answer.text, manifest = *manifest, home = self->m_home] {
                    return checked(text, manifest, home);
                });
            auto [passed, reasons] = co_await checking;
            if (!self) {
                break;
            }
            if (passed) {
                ClaudeContextNarrative narrative;
                narrative.sessionID = id;
                narrative.lines = std::move(*passed);
                // A stable sort groups the lines by kind and keeps the order the answer gave them
                // within each kind.
                std::stable_sort(narrative.lines.begin(), narrative.lines.end(),
                                 [](const auto &a, const auto &b) { return a.kind < b.kind; });
                // The time of the decision, not of the answer: whatever happens in the session
                // while the model writes is later than this and counts as new next time.
                narrative.generatedAt = now;
                narrative.basedOnTokens = manifest->contextTokens;
                narrative.contextWindowSize = manifest->contextWindowSize;
                narrative.manifestHash = manifest->hash();
                accepted = std::move(narrative);
                outcome = Status::idle();
            } else if (attempt == 1) {
                // The reasons are appended to the full first prompt, so the second request still
                // carries all the material.
                prompt += "\n\n" + ContextNarrativePrompt::retry(reasons);
            } else {
                // After the second rejection `accepted` stays empty, so an earlier narrative is
                // kept and only the status changes.
                outcome = Status::unverified();
            }
        }
    }

    if (self && self->isCurrent(id, token)) {
        if (accepted) {
            // Stored before the status, so a listener that reacts to idle already finds the new
            // lines.
            self->setNarrative(id, std::move(*accepted));
        }
        if (outcome) {
            self->setStatus(id, std::move(*outcome));
        }
        self->finishRun(id);
    }
    // Reached whether or not the outcome was stored, so whoever waits on the future is released
    // even after forget() or the model's destruction.
    done->finish();
}

bool ContextNarrativeModel::isCurrent(const ClaudeSessionID &id, std::uint64_t token) const
{
    const auto run = m_running.find(id);
    return run != m_running.end() && run->second.token == token;
}

// Signals only when an entry was really removed, so forget() can call it for a session that has no
// run.
void ContextNarrativeModel::finishRun(const ClaudeSessionID &id)
{
    if (m_running.erase(id) > 0) {
        emit runningChanged(sessionIDText(id));
    }
}

void ContextNarrativeModel::forget(const ClaudeSessionID &id)
{
    m_attempts.erase(id);
    if (m_narratives.erase(id) > 0) {
        emit narrativeChanged(sessionIDText(id));
    }
    if (m_statuses.erase(id) > 0) {
        emit statusChanged(sessionIDText(id));
    }
    // Removing the entry is what disowns a run under way: its next isCurrent() check fails. The
    // generator's work itself is not cancelled here.
    finishRun(id);
}

void ContextNarrativeModel::retainOnly(const std::vector<ClaudeSessionState> &states)
{
    std::set<ClaudeSessionID> live;
    std::set<std::string> projects;
    for (const auto &state : states) {
        live.insert(state.session.id);
        projects.insert(state.session.projectPath);
    }
    // The ids are collected first because forget() erases from these same maps, which would
    // invalidate an iterator in a loop over them. All four are needed, as a session may be present
    // in just one.
    std::set<ClaudeSessionID> known;
    for (const auto &[id, value] : m_narratives) {
        known.insert(id);
    }
    for (const auto &[id, value] : m_statuses) {
        known.insert(id);
    }
    for (const auto &[id, value] : m_running) {
        known.insert(id);
    }
    for (const auto &[id, value] : m_attempts) {
        known.insert(id);
    }
    for (const auto &id : known) {
        if (!live.contains(id)) {
            forget(id);
        }
    }
    // Listings are kept per project, so one stays as long as any remaining session names its path.
    const auto dropped =
        std::erase_if(m_trees, [&](const auto &entry) { return !projects.contains(entry.first); });
    // The times must go with the listings: a time left behind would make fullManifest() take the
    // missing listing for fresh and skip the scan.
    std::erase_if(m_treeTimes, [&](const auto &entry) { return !projects.contains(entry.first); });
    if (dropped > 0) {
        emit treesChanged();
    }
}

std::optional<ClaudeContextNarrative>
ContextNarrativeModel::narrative(const ClaudeSessionID &id) const
{
    const auto it = m_narratives.find(id);
    return it == m_narratives.end() ? std::nullopt : std::optional(it->second);
}

ContextNarrativeModel::Status ContextNarrativeModel::status(const ClaudeSessionID &id) const
{
    const auto it = m_statuses.find(id);
    return it == m_statuses.end() ? Status::idle() : it->second;
}

void ContextNarrativeModel::setStatus(const ClaudeSessionID &id, Status status)
{
    // Compared with the stored entry, not with status(): a first idle for an unknown session is
    // still stored and signalled, although status() gave idle before.
    const auto it = m_statuses.find(id);
    if (it != m_statuses.end() && it->second == status) {
        return;
    }
    m_statuses.insert_or_assign(id, std::move(status));
    emit statusChanged(sessionIDText(id));
}

void ContextNarrativeModel::setNarrative(const ClaudeSessionID &id,
                                         ClaudeContextNarrative narrative)
{
    m_narratives.insert_or_assign(id, std::move(narrative));
    emit narrativeChanged(sessionIDText(id));
}

} // namespace morvane
