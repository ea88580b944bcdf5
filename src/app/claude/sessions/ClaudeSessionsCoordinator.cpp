/*
 * Carries hook events from a live source and from spool files into the store and the sessions
 * model. Both routes meet in admit(), which ties a batch to the spool claims holding its lines;
 * process() then numbers, filters and queues its events, and reduce() folds them onto the session
 * states and publishes those. Batches wait in `m_unstored` until the writer has committed their
 * writes, and only then are their claims released. start() has to load the store before the first
 * drain, because loading sets the next sequence number and the folds that new events build on.
 */
#include "app/claude/sessions/ClaudeSessionsCoordinator.hpp"

#include <algorithm>
#include <set>
#include <variant>

#include <qcoro/qcorofuture.h>

#include "app/claude/sessions/ClaudeSessionsModel.hpp"
#include "app/claude/summary/ClaudeSummaryEngine.hpp"
#include "app/persistence/StoreFlush.hpp"
#include "app/settings/SettingsStore.hpp"
#include "app/shared/Actor.hpp"
#include "app/shared/TakenResult.hpp"
#include "core/claude/ingest/ClaudeEventDecoder.hpp"
#include "core/claude/ingest/ClaudeSpoolReader.hpp"
#include "core/claude/ingest/GenerationRunRule.hpp"
#include "core/claude/store/ClaudeSessionStoreError.hpp"
#include "core/shared/Error.hpp"
#include "platform/claude/generate/ClaudeCLIGenerator.hpp"
#include "platform/claude/ingest/ClaudeSpoolClaim.hpp"

namespace morvane {

namespace {

constexpr auto oneDay = std::chrono::hours(24);

// An empty result means no pruning at all. `forever` and any value outside the switch reach the
// same final return, so an unexpected window deletes nothing.
std::optional<std::chrono::hours> retentionSpan(ClaudeRetentionWindow window)
{
    switch (window) {
    case ClaudeRetentionWindow::sevenDays:
        return 7 * oneDay;
    case ClaudeRetentionWindow::thirtyDays:
        return 30 * oneDay;
    case ClaudeRetentionWindow::ninetyDays:
        return 90 * oneDay;
    case ClaudeRetentionWindow::forever:
        break;
    }
    return std::nullopt;
}

// The value already in `mine` wins, even when it is an empty string; only a missing optional is
// filled. With "main" in `mine` and "dev" stored, "main" stays.
template <typename T> void fillAbsent(std::optional<T> &mine, const std::optional<T> &stored)
{
    if (!mine && stored) {
        mine = stored;
    }
}

} // namespace

// `m_writer` is built from the member `m_store`, as the parameter has been moved from by then, so
// `m_store` has to be declared before `m_writer`.
ClaudeSessionsCoordinator::ClaudeSessionsCoordinator(ClaudeSessionsModel &model,
                                                     std::shared_ptr<ClaudeSessionStore> store,
                                                     ClaudeIngestPolicy policy,
                                                     std::shared_ptr<ClaudeSummaryEngine> summaries,
                                                     Now clock, QObject *parent)
    : QObject(parent), m_model(model), m_store(std::move(store)),
      m_writer(std::make_unique<ClaudeStoreWriter>(m_store)), m_policy(std::move(policy)),
      m_summaries(std::move(summaries)), m_clock(std::move(clock))
{
    // The engine is shared and can outlive the model, so the callback holds a guarded pointer and
    // drops a summary that arrives after the model is gone.
    m_summaries->onSummary =
        [target = QPointer<ClaudeSessionsModel>(&model)](const ClaudeSummary &summary) {
            if (target) {
                target->present(summary);
            }
        };
    // The timer is only configured here and starts in start(), after loading. A day is 86,400,000
    // ms, which fits the int a QTimer takes, and second precision is plenty for a daily prune.
    m_retentionTimer.setInterval(std::chrono::duration_cast<std::chrono::milliseconds>(oneDay));
    m_retentionTimer.setTimerType(Qt::VeryCoarseTimer);
    connect(&m_retentionTimer, &QTimer::timeout, this, [this] { applyRetention(); });
    // Only a store failure carries the `lasting` flag; an exception of any other type counts as
    // not lasting.
    m_writer->isLasting = [](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const Failure<ClaudeSessionStoreError> &failure) {
            return failure.error().lasting;
        } catch (...) {
            return false;
        }
    };
    m_writer->onRefused = [this](const std::vector<ClaudeStoreWrite> &refused,
                                 std::exception_ptr rejection, std::uint64_t) {
        setAsideRefused(refused, rejection);
    };
    // Claims are released first, then the recovery handler runs. The handler is looked up at call
    // time, so it may be set after construction.
    m_writer->onSaved = [this](bool recovered) {
        releaseStored();
        if (recovered && m_onRecovered) {
            m_onRecovered();
        }
    };
}

ClaudeSessionsCoordinator::~ClaudeSessionsCoordinator()
{
    // Stops the source; the pump, waiting for its next batch, returns at once.
    m_events.cancel();
    // Whatever the store has not committed is left for a later start. A batch held only in `raw`
    // has no claim to abandon; flushBeforeQuitting() is the step that writes such lines to the
    // spool, so it belongs before destruction.
    for (const auto &claim : unstoredClaims()) {
        ClaudeSpoolClaim::abandon(claim);
    }
}

// The handler lives on the writer, but this class calls it too: when the source fails to start,
// when the store refuses writes and when the last flush is incomplete.
void ClaudeSessionsCoordinator::setOnStoreError(std::function<void(std::exception_ptr)> onError)
{
    m_writer->onError = std::move(onError);
}

void ClaudeSessionsCoordinator::setOnStoreRecovered(std::function<void()> onRecovered)
{
    m_onRecovered = std::move(onRecovered);
}

// Takes effect from the next admitted batch. If no folder was set by the first batch, admit()
// fills in the generator's own.
void ClaudeSessionsCoordinator::setGenerationFolder(std::filesystem::path folder)
{
    m_generationFolder = folder.string();
}

// Filters the batches that arrive from now on; events already queued or folded are not gone
// through again.
void ClaudeSessionsCoordinator::setPolicy(ClaudeIngestPolicy policy)
{
    m_policy = std::move(policy);
}

// Leaves `homeFolder` at its default, since the settings do not supply it here. A caller replacing
// a live policy has to carry that field over, as followSettings() does.
ClaudeIngestPolicy ClaudeSessionsCoordinator::policyFrom(const SettingsStore &settings)
{
    ClaudeIngestPolicy policy;
    policy.privacy = settings.claudePrivacyMode();
    policy.retention = settings.claudeRetentionPolicy();
    return policy;
}

void ClaudeSessionsCoordinator::followSettings(SettingsStore &settings)
{
    // Capturing `settings` by reference holds up because the later calls come from its own
    // signals, and the connections end with either object.
    const auto refresh = [this, &settings] {
        auto policy = policyFrom(settings);
        policy.homeFolder = m_policy.homeFolder;
        setPolicy(std::move(policy));
    };
    refresh();
    connect(&settings, &SettingsStore::claudePrivacyModeChanged, this, refresh);
    connect(&settings, &SettingsStore::claudeExcludedProjectGlobsChanged, this, refresh);
    // Refreshes first so that applyRetention() reads the new window, then prunes at once instead
    // of waiting up to a day for the timer. Going from ninety days to seven queues a prune for
    // everything older than 168 hours.
    connect(&settings, &SettingsStore::claudeRetentionWindowChanged, this, [this, refresh] {
        refresh();
        applyRetention();
    });
}

// --- start-up ------------------------------------------------------------------------

QCoro::Task<> ClaudeSessionsCoordinator::start(ClaudeEventSource &source,
                                               std::filesystem::path spoolDirectory)
{
    // The coroutine can resume after the coordinator is destroyed, so `self` is checked after each
    // await before a member is touched.
    const QPointer<ClaudeSessionsCoordinator> self(this);
    // Set before the first await: while this path is empty, admit() can hold socket lines only in
    // memory.
    m_spoolFolder = spoolDirectory;
    // Named tasks: GCC 12 mishandles non-trivial temporaries inside co_await.
    auto loading = loadFromStore();
    co_await std::move(loading);
    if (!self) {
        co_return;
    }
    // These steps rely on loading being over: drained events need numbers above the stored ones,
    // and their folds must already hold the session's history.
    applyRetention();
    m_retentionTimer.start();
    drainSpool(spoolDirectory);

    ClaudeEventStream stream;
    try {
        auto starting = source.start();
        stream = co_await std::move(starting);
    } catch (...) {
        // A source that fails to start is reported through the store error handler. The loaded
        // sessions and the retention timer stay in place; only the pump is not started.
        if (self && m_writer->onError) {
            m_writer->onError(std::current_exception());
        }
        co_return;
    }
    if (!self) {
        co_return;
    }
    // Hooks that ran while we started found no listener and spooled their lines; they are
    // older than anything the socket delivers, so they go first.
    drainSpool(spoolDirectory);
    // The stream has to be in the member before pump() runs, because pump() reads from `m_events`.
    m_events = std::move(stream);
    m_pumping = true;
    // Not awaited: a QCoro task runs at once up to its first suspension and goes on after its
    // handle is dropped, so start() finishes while batches keep coming.
    pump(self);
}

// Asks for the next batch only after the previous one is fully ingested, which keeps sequence
// numbers in arrival order. An empty result marks the end of the stream.
QCoro::Task<> ClaudeSessionsCoordinator::pump(QPointer<ClaudeSessionsCoordinator> self)
{
    while (self) {
        // The stream's read holds its channel, even if the coordinator goes meanwhile.
        auto next = self->m_events.next();
        auto batch = co_await std::move(next);
        if (!batch || !self) {
            break;
        }
        self->ingest(std::move(*batch));
    }
    if (self) {
        self->m_pumping = false;
    }
}

// Rebuilds each stored session by replaying its events, then hands the model all states in one
// replace. With no sessions, or a failed session load, the model is left as it is, though the
// sequence number has been moved on by then.
QCoro::Task<> ClaudeSessionsCoordinator::loadFromStore()
{
    const QPointer<ClaudeSessionsCoordinator> self(this);
    // A reference of its own keeps the store alive across the awaits, even if the coordinator goes
    // meanwhile.
    const auto store = m_store;
    std::vector<ClaudeSession> sessions;
    bool loaded = true;
    try {
        auto loading = takeResult(store->loadSessions());
        sessions = co_await loading;
    } catch (...) {
        loaded = false;
    }
    // Also past events that no longer read back, and after a failed load: a number
    // handed out twice would let a new event take an old one's place in the order.
    try {
        auto asking = store->largestSequence();
        if (const auto largest = co_await asking) {
            if (self) {
                // If the largest stored number is 41, the next event gets 42. Taking the maximum
                // keeps the counter from ever moving back.
                m_nextSequence = std::max(m_nextSequence, *largest + 1);
            }
        }
    } catch (...) {
    }
    if (!self || !loaded || sessions.empty()) {
        co_return;
    }

    const Date now = m_clock();
    // process() passes these paths to the policy, so those of stored sessions have to be known
    // before the first drain.
    m_projectPaths.seed(sessions);
    std::vector<ClaudeSessionState> states;
    for (const auto &stored : sessions) {
        std::vector<ClaudeEvent> events;
        try {
            auto loadingEvents = takeResult(store->loadEvents(stored.id));
            events = co_await loadingEvents;
        } catch (...) {
            // Unreadable events do not hide the session: it is still shown, from its stored record
            // and an empty fold.
            events.clear();
        }
        if (!self) {
            co_return;
        }
        // With no events this stays -1, so the maximum below is taken with 0 and the counter keeps
        // its value.
        std::int64_t largest = -1;
        for (const auto &event : events) {
            largest = std::max(largest, event.sequence);
        }
        m_nextSequence = std::max(m_nextSequence, largest + 1);
        // reduce() merges later states against this record, so what only the store knew is not
        // lost with the next write.
        m_storedSessions.insert_or_assign(stored.id, stored);
        auto &fold = foldOf(stored.id);
        fold.replay(std::move(events));
        auto state = fold.state(now);
        state.session = merging(stored, std::move(state.session));
        states.push_back(std::move(state));
    }
    m_model.replace(std::move(states));
}

// The rebuilt session wins and the stored one only fills gaps. An empty project path counts as a
// gap, while the optional fields are filled only when they hold no value.
ClaudeSession ClaudeSessionsCoordinator::merging(const ClaudeSession &stored, ClaudeSession rebuilt)
{
    if (rebuilt.projectPath.empty()) {
        rebuilt.projectPath = stored.projectPath;
    }
    fillAbsent(rebuilt.transcriptPath, stored.transcriptPath);
    fillAbsent(rebuilt.gitBranch, stored.gitBranch);
    fillAbsent(rebuilt.worktree, stored.worktree);
    fillAbsent(rebuilt.repository, stored.repository);
    fillAbsent(rebuilt.model, stored.model);
    fillAbsent(rebuilt.entrypoint, stored.entrypoint);
    fillAbsent(rebuilt.sessionKind, stored.sessionKind);
    fillAbsent(rebuilt.permissionMode, stored.permissionMode);
    fillAbsent(rebuilt.lineage, stored.lineage);
    // End time, reason and status are taken over together, so that they agree with each other. A
    // stored end without a reason becomes "other" in the status, while `endReason` itself stays
    // empty.
    if (!rebuilt.endedAt && stored.endedAt) {
        rebuilt.endedAt = stored.endedAt;
        rebuilt.endReason = stored.endReason;
        rebuilt.status = ClaudeSessionStatus::ended(stored.endReason.value_or("other"));
    }
    return rebuilt;
}

// Each file is admitted together with its claim, so it stays on disk until the store has committed
// its events.
void ClaudeSessionsCoordinator::drainSpool(const std::filesystem::path &folder)
{
    const Date now = m_clock();
    // start() drains twice, and batches of the first pass may still be uncommitted at the second.
    // Admitting one of their files again would number its events twice.
    const auto held = unstoredClaims();
    ClaudeSpoolClaim::drainFolder(folder,
                                  [&](const std::filesystem::path &claim, std::string_view bytes) {
                                      // Lines that cannot be read are counted and set aside with
                                      // their claim.
                                      admit(ClaudeSpoolReader::read(bytes, now).events, claim);
                                  },
                                  {held.begin(), held.end()});
}

std::vector<std::filesystem::path> ClaudeSessionsCoordinator::unstoredClaims() const
{
    std::vector<std::filesystem::path> claims;
    for (const auto &batch : m_unstored) {
        claims.insert(claims.end(), batch.claims.begin(), batch.claims.end());
    }
    return claims;
}

// Batches are queued in the order of their marks, so the walk can stop at the first one not yet
// committed. With marks 5, 9 and 9, a committed count of 7 releases the first batch only, and 9
// releases the others.
void ClaudeSessionsCoordinator::releaseStored()
{
    const auto committed = m_writer->committedCount();
    while (!m_unstored.empty() && m_unstored.front().mark <= committed) {
        for (const auto &claim : m_unstored.front().claims) {
            ClaudeSpoolClaim::release(claim);
        }
        m_unstored.pop_front();
    }
}

// Moves the lines of refused events out of the waiting batches and into a spool file set aside,
// then reports the rejection with a note on what became of them. Refused writes other than event
// appends contribute no lines, only the report.
void ClaudeSessionsCoordinator::setAsideRefused(const std::vector<ClaudeStoreWrite> &refused,
                                                std::exception_ptr rejection)
{
    // A set, so an event that appears in several refused writes is counted once.
    std::set<std::int64_t> numbers;
    for (const auto &write : refused) {
        if (const auto *batch = write.as<ClaudeStoreWrite::AppendEvents>()) {
            for (const auto &event : batch->events) {
                numbers.insert(event.sequence);
            }
        }
    }
    const std::size_t events = numbers.size();
    // The refused events' own lines, oldest first. The other events of their batches are
    // stored (or still on their way): the batches' claims go once those are, as usual.
    std::string lines;
    std::size_t found = 0;
    // Remembers by position which batches lost a line. `m_unstored` keeps its size and order until
    // the fallback below has used these flags.
    std::vector<bool> holding(m_unstored.size(), false);
    for (std::size_t index = 0; index < m_unstored.size(); ++index) {
        auto &batch = m_unstored[index];
        for (auto line = batch.lines.begin(); line != batch.lines.end();) {
            if (numbers.contains(line->first)) {
                lines += ClaudeSpoolReader::line(line->second);
                ++found;
                holding[index] = true;
                // Taken out of the batch, the line is not written a second time if another refusal
                // names the same event.
                line = batch.lines.erase(line);
            } else {
                ++line;
            }
        }
    }
    // Stays true only if each refused event's line was found and then set aside. Three refused
    // events with two lines found make it false, and the report then does not claim that the lines
    // were kept.
    bool keptAll = found == events;
    if (!lines.empty()) {
        std::optional<std::filesystem::path> kept;
        if (!m_spoolFolder.empty()) {
            kept = ClaudeSpoolClaim::keep(m_spoolFolder, lines);
        }
        if (kept) {
            // Not moved aside, the claim is abandoned: the next start tries its lines again.
            keptAll = ClaudeSpoolClaim::setAside(*kept).has_value() && keptAll;
        } else {
            // The lines cannot be written apart: each batch that held a refused event is set
            // aside whole, so that nothing is lost; events of it that are in the store too
            // are merged by their keys if the lines are ever brought back.
            std::deque<Unstored> waiting;
            // The remaining batches are moved over in their old order, which releaseStored()
            // depends on.
            for (std::size_t index = 0; index < m_unstored.size(); ++index) {
                auto &batch = m_unstored[index];
                if (!holding[index]) {
                    waiting.push_back(std::move(batch));
                    continue;
                }
                if (batch.claims.empty()) {
                    // Held in memory only, it waits as it was: a quit whose flush fails
                    // tries once more to write it back to the spool.
                    keptAll = false;
                    waiting.push_back(std::move(batch));
                    continue;
                }
                for (const auto &claim : batch.claims) {
                    if (!ClaudeSpoolClaim::setAside(claim)) {
                        keptAll = false; // abandoned: the next start tries it again
                    }
                }
            }
            m_unstored = std::move(waiting);
        }
    }
    // By now the lines are dealt with; without a handler only the report is skipped.
    if (!m_writer->onError) {
        return;
    }
    try {
        std::rethrow_exception(rejection);
    } catch (const Failure<ClaudeSessionStoreError> &failure) {
        // Works on a copy, so the text can be extended. For two events with all lines kept, it
        // gains "; 2 events were not saved, and the lines that brought them are set aside in" and
        // the folder.
        auto error = failure.error();
        if (events > 0) {
            error.underlying += "; " + std::to_string(events) +
                                (events == 1 ? " event was" : " events were") + " not saved";
            if (keptAll) {
                error.underlying += ", and the lines that brought " +
                                    std::string(events == 1 ? "it" : "them") + " are set aside in " +
                                    m_spoolFolder.string();
            }
        }
        m_writer->onError(std::make_exception_ptr(Failure(std::move(error))));
    } catch (...) {
        m_writer->onError(rejection);
    }
}

// The cutoff is counted in hours back from now, not in calendar days: thirty days are exactly 720
// hours.
void ClaudeSessionsCoordinator::applyRetention()
{
    const auto span = retentionSpan(m_policy.retention.window);
    if (!span) {
        return;
    }
    m_writer->enqueue(ClaudeStoreWrite::pruneBefore(m_clock() - *span));
}

// Takes the unfinished writes back from the writer, applies them within `timeout` and returns how
// many are left; zero means that everything was saved.
std::size_t ClaudeSessionsCoordinator::flushBeforeQuitting(std::chrono::milliseconds timeout)
{
    auto writes = m_writer->reclaimUnfinishedWrites();
    const auto unapplied = StoreFlush::applyWithin(*m_store, std::move(writes), timeout);
    if (unapplied.empty()) {
        // Every write is in the store, so all claims go without comparing marks. Clearing the
        // queue also keeps the destructor from abandoning claims that were just released.
        for (const auto &batch : m_unstored) {
            for (const auto &claim : batch.claims) {
                ClaudeSpoolClaim::release(claim);
            }
        }
        m_unstored.clear();
    } else {
        // Back to the spool with what is not there yet; the claims already are, and the
        // next start takes them back, as this process will have ended.
        for (auto &batch : m_unstored) {
            // Only batches that never got a claim still have `raw`. It is cleared once the lines
            // are on disk, so a second call does not write them again; if keeping fails, it stays
            // for another try.
            if (!batch.raw.empty() && !m_spoolFolder.empty()) {
                std::string lines;
                for (const auto &event : batch.raw) {
                    lines += ClaudeSpoolReader::line(event);
                }
                if (auto kept = ClaudeSpoolClaim::keep(m_spoolFolder, lines)) {
                    batch.claims.push_back(std::move(*kept));
                    batch.raw.clear();
                }
            }
        }
    }
    if (!unapplied.empty() && m_writer->onError) {
        m_writer->onError(std::make_exception_ptr(Failure(ClaudeSessionStoreError::operationFailed(
            "save " + std::to_string(unapplied.size()) + " session changes before quitting",
            "the store did not finish in time"))));
    }
    return unapplied.size();
}

// --- ingest --------------------------------------------------------------------------

void ClaudeSessionsCoordinator::ingest(std::vector<ClaudeRawEvent> raw)
{
    // Live batches come without a claim of their own, but single envelopes may name one in
    // `keptIn`.
    admit(std::move(raw), std::nullopt);
}

// Makes sure that a line is held somewhere, in a claim or in `raw`, before its event is queued for
// the store. The batch then waits in `m_unstored` until the writer catches up.
void ClaudeSessionsCoordinator::admit(std::vector<ClaudeRawEvent> raw,
                                      std::optional<std::filesystem::path> claim)
{
    if (!m_generationFolder) {
        m_generationFolder = ClaudeCLIGenerator::generationFolder().string();
    }
    Unstored batch;
    if (claim) {
        batch.claims.push_back(*claim);
    }
    // The claims the listener kept the lines in go with the batch, dropped lines or not.
    for (const auto &envelope : raw) {
        // Several envelopes can share one file; it is listed once so that it is released once.
        if (!envelope.keptIn.empty() && std::find(batch.claims.begin(), batch.claims.end(),
                                                  envelope.keptIn) == batch.claims.end()) {
            batch.claims.emplace_back(envelope.keptIn);
        }
    }
    // Socket batches and spool files alike: a summary run's hooks are never a session.
    raw = GenerationRunRule::droppingGenerationRuns(std::move(raw), *m_generationFolder);
    const Date now = m_clock();
    std::vector<ClaudeRawEvent> unkept;
    for (auto &envelope : raw) {
        // A clock set ahead on the sending side must not place an event after all the
        // ones still to come. Kept so, the lines read back with the same times.
        envelope.receivedAt = std::min(envelope.receivedAt, now);
        // Lines from a spool file or with `keptIn` set are already on disk. The others are copied
        // here, because process() consumes the envelopes.
        if (!claim && envelope.keptIn.empty()) {
            unkept.push_back(envelope);
        }
    }
    if (!unkept.empty()) {
        std::optional<std::filesystem::path> kept;
        if (!m_spoolFolder.empty()) {
            std::string lines;
            for (const auto &envelope : unkept) {
                lines += ClaudeSpoolReader::line(envelope);
            }
            kept = ClaudeSpoolClaim::keep(m_spoolFolder, lines);
        }
        if (kept) {
            batch.claims.push_back(std::move(*kept));
        } else {
            // With no spool folder, or after a failed write, memory is the only place left for
            // these lines until the store has the events.
            batch.raw = std::move(unkept);
        }
    }
    batch.lines = process(std::move(raw));
    if (!batch.claims.empty() || !batch.raw.empty()) {
        // Read after process() so that the mark covers the batch's own writes. If 10 writes were
        // queued before and the batch adds 3, the mark is 13.
        batch.mark = m_writer->enqueuedCount();
        m_unstored.push_back(std::move(batch));
        // A batch whose lines were all dropped queues nothing, so its mark may be reached already
        // and its claims can go at once.
        releaseStored();
    }
}

// Returns the raw lines of the events sent to the store, keyed by sequence number;
// setAsideRefused() finds a refused event's line by that key.
std::map<std::int64_t, ClaudeRawEvent>
ClaudeSessionsCoordinator::process(std::vector<ClaudeRawEvent> raw)
{
    std::map<std::int64_t, ClaudeRawEvent> lines;
    if (raw.empty()) {
        return lines;
    }
    std::vector<ClaudeEvent> decoded;
    decoded.reserve(raw.size());
    for (auto &envelope : raw) {
        // A number is used up only by a decoded event. Starting at 7, an event, an unknown hook
        // and another event yield 7 and 8.
        auto outcome = ClaudeEventDecoder::decode(envelope, m_nextSequence);
        if (auto *event = std::get_if<ClaudeEvent>(&outcome)) {
            ++m_nextSequence;
            // The order matters: the path is learned while envelope and event are intact, then the
            // envelope is moved away, and the event last, after its number has been read.
            m_projectPaths.learn(envelope, *event);
            lines.emplace(event->sequence, std::move(envelope));
            decoded.push_back(std::move(*event));
        } else if (const auto *unknown = std::get_if<ClaudeEventDecoder::UnknownHook>(&outcome)) {
            ++m_unknownHookCounts[unknown->name];
        }
    }

    // Applied to the whole batch after decoding, so a project path learned from a later event
    // counts for the earlier ones too.
    auto kept = m_policy.apply(std::move(decoded), m_projectPaths.paths());
    m_droppedByPolicy += kept.excludedCount + kept.withheldCount;
    // Only the lines of events that go to the store.
    std::map<std::int64_t, ClaudeRawEvent> stored;
    for (const auto &event : kept.events) {
        if (auto line = lines.extract(event.sequence)) {
            stored.insert(std::move(line));
        }
    }
    if (kept.events.empty()) {
        return stored;
    }
    // Has to come before the loop below, which moves the events out of `kept`.
    m_writer->enqueue(ClaudeStoreWrite::appendEvents(kept.events));

    // In order of first appearance in the batch, so that the writes are predictable.
    std::vector<std::pair<ClaudeSessionID, std::vector<ClaudeEvent>>> touched;
    for (auto &event : kept.events) {
        auto entry = std::find_if(touched.begin(), touched.end(),
                                  [&](const auto &pair) { return pair.first == event.sessionID; });
        if (entry == touched.end()) {
            touched.emplace_back(event.sessionID, std::vector<ClaudeEvent>{});
            entry = std::prev(touched.end());
        }
        entry->second.push_back(std::move(event));
    }
    reduce(touched);
    return stored;
}

// Works on a copy of the model's states and puts it back in one replace, so the model is not
// updated session by session.
void ClaudeSessionsCoordinator::reduce(
    const std::vector<std::pair<ClaudeSessionID, std::vector<ClaudeEvent>>> &touched)
{
    const Date now = m_clock();
    auto states = m_model.states();
    for (const auto &[id, arriving] : touched) {
        const auto found = std::find_if(states.begin(), states.end(),
                                        [&](const auto &state) { return state.session.id == id; });
        std::optional<ClaudeSessionState> before;
        if (found != states.end()) {
            // Copied before the entry is overwritten, since the summary engine is given the state
            // on both sides of the change. It stays empty for a session the model has not seen.
            before = *found;
        }
        // Folded onto the session's last state: a batch costs its own events, not the
        // session's whole history.
        auto &fold = foldOf(id);
        fold.add(arriving);
        auto after = fold.state(now);
        // What only the stored record knows (an end, a branch) must survive new events
        // that do not carry it, or the next write would erase it from the store too.
        if (const auto stored = m_storedSessions.find(id); stored != m_storedSessions.end()) {
            after.session = merging(stored->second, std::move(after.session));
        }
        if (found != states.end()) {
            *found = after;
        } else {
            states.push_back(after);
        }
        persist(after);
        m_summaries->consider(arriving, before, after, now);
    }
    m_model.replace(std::move(states));
}

// Creates the fold on first use. The first `id` is the map key, the second goes to the fold's
// constructor; for an existing fold both arguments are ignored, so a later change of home folder
// does not reach it.
ClaudeSessionFold &ClaudeSessionsCoordinator::foldOf(const ClaudeSessionID &id)
{
    return m_folds.try_emplace(id, id, m_policy.homeFolder).first->second;
}

// Queues the session first, then what belongs to it. Tasks, compactions and instructions are
// written in full each time, but only the newest context sample is appended: two tasks, five
// samples, one compaction and three instructions make 1 + 2 + 1 + 1 + 3 = 8 writes.
void ClaudeSessionsCoordinator::persist(const ClaudeSessionState &state)
{
    m_writer->enqueue(ClaudeStoreWrite::upsertSession(state.session));
    for (const auto &task : state.tasks) {
        m_writer->enqueue(ClaudeStoreWrite::upsertTask(task));
    }
    if (!state.contextSamples.empty()) {
        m_writer->enqueue(ClaudeStoreWrite::appendContextSample(state.contextSamples.back()));
    }
    for (const auto &compaction : state.compactions) {
        m_writer->enqueue(ClaudeStoreWrite::upsertCompaction(compaction));
    }
    for (const auto &instruction : state.instructions) {
        m_writer->enqueue(ClaudeStoreWrite::upsertInstruction(instruction));
    }
}

} // namespace morvane
