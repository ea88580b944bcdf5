/*
 * Turns a session's changed state into a model request and passes the parsed answer on to
 * `onSummary`. `consider` works through its reasons to refuse, then either serves a cached summary
 * or calls `request`, which records the attempt and queues a coroutine on the event loop. The
 * answer comes back through `finish`, which frees the session again, and `accept`, which parses,
 * caches and publishes it. `m_history`, `m_cache` and `m_inFlight` link these steps without a
 * lock, so they must all run on one thread.
 */
#include "app/claude/summary/ClaudeSummaryEngine.hpp"

#include <QMetaObject>
#include <QPointer>

#include "app/claude/generate/GenerationAnswer.hpp"
#include "core/claude/summary/ClaudeSummaryParser.hpp"
#include "core/claude/summary/ClaudeSummaryPrompt.hpp"

namespace morvane {

ClaudeSummaryEngine::ClaudeSummaryEngine(std::shared_ptr<ClaudeGenerating> generator,
                                         std::string model, Now clock, QObject *parent)
    : QObject(parent), m_generator(std::move(generator)), m_model(std::move(model)),
      m_clock(std::move(clock))
{
}

// A session never asked for gives an empty history, without adding an entry to the map as
// `operator[]` would.
SummaryTriggerRule::History ClaudeSummaryEngine::history(const ClaudeSessionID &session) const
{
    const auto it = m_history.find(session);
    return it == m_history.end() ? SummaryTriggerRule::History{} : it->second;
}

void ClaudeSummaryEngine::consider(const std::vector<ClaudeEvent> &arriving,
                                   const std::optional<ClaudeSessionState> &before,
                                   const ClaudeSessionState &after, Date now)
{
    const auto &session = after.session.id;
    // Events that arrive while a request runs are not kept for later: the session is weighed again
    // at the first `consider` after `finish`.
    if (m_inFlight.contains(session)) {
        return;
    }
    const auto past = history(session);
    const auto trigger = SummaryTriggerRule::candidate(arriving, before, after, past);
    if (!trigger) {
        return;
    }
    // An ended session gets at most one summary, and only when it never had one.
    if (after.session.endedAt && past.hasSummary()) {
        return;
    }
    ClaudeSummaryFingerprint fingerprint(after);
    if (past.fingerprint == fingerprint) {
        return;
    }
    // With the rule's 90 seconds, a session last asked for 89 seconds ago is turned away and one
    // at exactly 90 goes on. The check comes before the cache, so a summary made earlier waits for
    // the interval too.
    if (past.lastRequestedAt && seconds(now - *past.lastRequestedAt) < m_rule.minimumInterval) {
        return;
    }
    // A hit means the session has gone back to a state summarised before. The old
    // `lastRequestedAt` is kept because no request is made, so handing over a cached summary does
    // not delay the next real one.
    if (const auto cached = m_cache.find({session, fingerprint}); cached != m_cache.end()) {
        m_history[session] = {fingerprint, past.lastRequestedAt};
        if (onSummary) {
            onSummary(cached->second);
        }
        return;
    }
    request(after, std::move(fingerprint), *trigger, now);
}

void ClaudeSummaryEngine::request(const ClaudeSessionState &after,
                                  ClaudeSummaryFingerprint fingerprint,
                                  ClaudeSummaryTrigger trigger, Date now)
{
    const auto session = after.session.id;
    // Written when the request starts, so a failed or refused answer is not asked for
    // again for the same fingerprint.
    m_history[session] = {fingerprint, now};
    // Marked before the call is queued, so that a second `consider` in the same turn of the event
    // loop already finds the session busy.
    m_inFlight.insert(session);
    // The prompt is built now, from the same state as the fingerprint; later changes to the
    // session do not reach this request.
    ClaudeGenerationRequest generation{ClaudeSummaryPrompt::build(after, now), m_model,
                                       claudeGenerationTimeout};
    // Started from the event loop, so that `consider` has returned before any of the
    // request runs, whatever the generator does before its first wait.
    QMetaObject::invokeMethod(
        this,
        [this, session, generation = std::move(generation), fingerprint = std::move(fingerprint),
         trigger]() mutable {
            // The coroutine lambda captures nothing: its parameters live in the coroutine's frame,
            // while captures would be gone once the outer lambda is destroyed. Through the
            // `QPointer`, an answer that arrives after the engine's end is dropped.
            [](QPointer<ClaudeSummaryEngine> self, std::shared_ptr<ClaudeGenerating> generator,
               ClaudeGenerationRequest generation, ClaudeSessionID session,
               ClaudeSummaryFingerprint fingerprint,
               ClaudeSummaryTrigger trigger) -> QCoro::Task<> {
                auto asking = askGenerator(std::move(generator), std::move(generation));
                auto answer = co_await asking;
                if (self) {
                    self->finish(session, std::move(answer.text), std::move(answer.error),
                                 fingerprint, trigger);
                }
            }(QPointer(this), m_generator, std::move(generation), session, std::move(fingerprint),
                                             trigger);
        },
        Qt::QueuedConnection);
}

void ClaudeSummaryEngine::finish(const ClaudeSessionID &session, std::optional<std::string> answer,
                                 std::optional<ClaudeGenerationError> failure,
                                 const ClaudeSummaryFingerprint &fingerprint,
                                 ClaudeSummaryTrigger trigger)
{
    if (answer) {
        accept(*answer, session, fingerprint, trigger);
    } else {
        m_lastFailure = std::move(failure);
    }
    // Erased after `accept` has called `onSummary`, so a `consider` for this session made from
    // inside that callback returns at once.
    m_inFlight.erase(session);
}

void ClaudeSummaryEngine::accept(const std::string &text, const ClaudeSessionID &session,
                                 const ClaudeSummaryFingerprint &fingerprint,
                                 ClaudeSummaryTrigger trigger)
{
    auto fields = ClaudeSummaryParser::parse(text);
    // An answer that cannot be parsed leaves the cache and `m_lastFailure` as they were.
    if (!fields) {
        return;
    }
    ClaudeSummary summary{session,
                          std::move(fields->goal),
                          std::move(fields->progress),
                          std::move(fields->nextStep),
                          std::move(fields->blocker),
                          fingerprint,
                          trigger,
                          m_clock()};
    m_cache[{session, fingerprint}] = summary;
    // Only the fingerprint is written: `lastRequestedAt` stays at the start of the request, so the
    // interval runs from the asking and not from the answer.
    m_history[session].fingerprint = fingerprint;
    m_lastFailure.reset();
    if (onSummary) {
        onSummary(summary);
    }
}

} // namespace morvane
