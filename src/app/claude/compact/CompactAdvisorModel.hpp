#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QPromise>
#include <QString>

#include "app/claude/generate/InsightStatus.hpp"
#include "core/claude/compact/CompactAdvice.hpp"
#include "core/claude/compact/CompactAdviceTrigger.hpp"
#include "core/claude/compact/CompactPromptRules.hpp"
#include "core/claude/domain/ClaudeSessionID.hpp"
#include "core/claude/generate/ClaudeGenerationError.hpp"
#include "core/claude/narrative/ContextNarrativeManifest.hpp"
#include "core/claude/privacy/ClaudePrivacyMode.hpp"
#include "core/claude/reduce/ClaudeSessionState.hpp"
#include "core/shared/Date.hpp"
#include "platform/claude/generate/ClaudeGenerating.hpp"

namespace morvane {

// The compaction advice the sessions workspace shows for a session whose context window is
// filling: per session the latest advice and a status. Considering a session lets the
// trigger decide; a run asks the model, reads the answer strictly, holds it to the rules,
// retries once with the reasons and falls back to a plain compaction when all that fails.
// Everything lives in memory. Main thread only; the generator does its work elsewhere
// while a run awaits it.
class CompactAdvisorModel : public QObject {
    Q_OBJECT

public:
    // Non-held statuses carry the hold `unchanged`, which no caller reads.
    using Status = InsightStatus<CompactAdviceTrigger::Hold>;

    using Privacy = std::function<ClaudePrivacyMode()>;
    using IsEnabled = std::function<bool()>;

    // `privacy` and `isEnabled` read the settings on the main thread at every use.
    CompactAdvisorModel(std::shared_ptr<ClaudeGenerating> generator, Privacy privacy,
                        IsEnabled isEnabled, QObject *parent = nullptr);

    // Lets the trigger decide for the session; returns the run it started, which finishes
    // when the run has stored its outcome, or nothing when it held. The run begins from the
    // event loop, after this returns.
    std::optional<QFuture<void>> consider(const ClaudeSessionState &state, Date now);
    // Drops everything kept for a closed session; a run still under way for it stores
    // nothing when it ends.
    void forget(const ClaudeSessionID &id);

    std::vector<CompactOption> options(const ClaudeSessionState &state) const;
    // `idle` for a session never considered.
    Status status(const ClaudeSessionID &id) const;
    std::optional<CompactAdvice> advice(const ClaudeSessionID &id) const;
    bool isRunning(const ClaudeSessionID &id) const { return m_running.contains(id); }
    // The mode in force now; tells which setting forbids a held(notPermitted).
    ClaudePrivacyMode privacyMode() const { return m_privacy(); }

    // The plain compaction shown whenever no verified advice exists.
    static const std::vector<CompactOption> &fallbackOptions();
    // The sentence shown for a failed run.
    static std::string message(const ClaudeGenerationError &error);
    // Why the first answer failed, for the retry: each option's broken rule, then one
    // duplicate per repeated strategy. Empty when too few options were valid to say more.
    static std::vector<CompactPromptRejection> reasons(const std::vector<CompactOption> &options,
                                                       const CompactPromptRules::IsKnown &isKnown);

signals:
    void adviceChanged(const QString &sessionID);
    void statusChanged(const QString &sessionID);
    void runningChanged(const QString &sessionID);

private:
    struct Run {
        std::uint64_t token = 0;
        QFuture<void> finished;
    };
    // What a run leaves: the options to keep and the status to show.
    struct Outcome {
        std::vector<CompactOption> options;
        Status status;
    };

    static QCoro::Task<> run(QPointer<CompactAdvisorModel> self, ClaudeSessionID id,
                             ContextNarrativeManifest manifest, CompactUrgency urgency, Date now,
                             std::uint64_t token, std::shared_ptr<QPromise<void>> done);
    // Whether the run still owns the session's entry (it was not forgotten since).
    bool isCurrent(const ClaudeSessionID &id, std::uint64_t token) const;
    bool isPermitted() const;
    std::shared_ptr<ClaudeGenerating> generatorForAttempt() const;
    void setStatus(const ClaudeSessionID &id, Status status);
    void setAdvice(const ClaudeSessionID &id, CompactAdvice advice);

    std::shared_ptr<ClaudeGenerating> m_generator;
    std::shared_ptr<ClaudeGenerating> m_refusing;
    Privacy m_privacy;
    IsEnabled m_isEnabled;
    std::unordered_map<ClaudeSessionID, CompactAdvice> m_advice;
    std::unordered_map<ClaudeSessionID, Status> m_statuses;
    std::unordered_map<ClaudeSessionID, Run> m_running;
    std::uint64_t m_nextToken = 1;
};

} // namespace morvane
