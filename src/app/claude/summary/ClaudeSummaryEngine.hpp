#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <QObject>

#include "core/claude/domain/ClaudeEvent.hpp"
#include "core/claude/generate/ClaudeGenerationError.hpp"
#include "core/claude/reduce/ClaudeSessionState.hpp"
#include "core/claude/summary/ClaudeSummary.hpp"
#include "core/claude/summary/SummaryTriggerRule.hpp"
#include "core/shared/Date.hpp"
#include "platform/claude/generate/ClaudeGenerating.hpp"

namespace morvane {

// Decides when a session deserves a new summary, asks the model for it and hands every
// accepted summary to `onSummary`. At most one request per session runs at a time;
// nothing is asked while the fingerprint is unchanged or within 90 seconds of the last
// request, and a summary already made for a fingerprint is handed over again instead of
// being asked for anew. Everything lives in memory. Main thread only.
class ClaudeSummaryEngine : public QObject {
    Q_OBJECT

public:
    using Now = std::function<Date()>;

    // `clock` gives the time an answer is accepted at.
    ClaudeSummaryEngine(
        std::shared_ptr<ClaudeGenerating> generator, std::string model,
        Now clock = [] { return Clock::now(); }, QObject *parent = nullptr);

    // Called with every accepted or re-used summary; set once by the owner.
    std::function<void(const ClaudeSummary &)> onSummary;

    // Weighs the events just added to one session (`after` is its state now, `before`
    // its state before them, absent for a new session). A request it starts runs later,
    // after this returns.
    void consider(const std::vector<ClaudeEvent> &arriving,
                  const std::optional<ClaudeSessionState> &before, const ClaudeSessionState &after,
                  Date now);

    const SummaryTriggerRule &rule() const { return m_rule; }
    // The latest failure of any session's request; cleared by the next accepted answer.
    const std::optional<ClaudeGenerationError> &lastFailure() const { return m_lastFailure; }
    SummaryTriggerRule::History history(const ClaudeSessionID &session) const;
    bool isInFlight(const ClaudeSessionID &session) const { return m_inFlight.contains(session); }

private:
    using CacheKey = std::pair<ClaudeSessionID, ClaudeSummaryFingerprint>;

    void request(const ClaudeSessionState &after, ClaudeSummaryFingerprint fingerprint,
                 ClaudeSummaryTrigger trigger, Date now);
    void finish(const ClaudeSessionID &session, std::optional<std::string> answer,
                std::optional<ClaudeGenerationError> failure,
                const ClaudeSummaryFingerprint &fingerprint, ClaudeSummaryTrigger trigger);
    void accept(const std::string &text, const ClaudeSessionID &session,
                const ClaudeSummaryFingerprint &fingerprint, ClaudeSummaryTrigger trigger);

    std::shared_ptr<ClaudeGenerating> m_generator;
    std::string m_model;
    Now m_clock;
    SummaryTriggerRule m_rule{90};
    std::map<CacheKey, ClaudeSummary> m_cache;
    std::unordered_map<ClaudeSessionID, SummaryTriggerRule::History> m_history;
    std::set<ClaudeSessionID> m_inFlight;
    std::optional<ClaudeGenerationError> m_lastFailure;
};

} // namespace morvane
