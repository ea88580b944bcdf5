#pragma once

#include <cstdint>
#include <functional>
#include <map>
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

#include <QCoro/QCoroTask>

#include "app/claude/generate/InsightStatus.hpp"
#include "core/claude/domain/ClaudeSessionID.hpp"
#include "core/claude/narrative/ClaudeContextNarrative.hpp"
#include "core/claude/narrative/ContextNarrativeManifest.hpp"
#include "core/claude/narrative/ContextNarrativeTrigger.hpp"
#include "core/claude/narrative/ProjectFileTree.hpp"
#include "core/claude/privacy/ClaudePrivacyMode.hpp"
#include "core/claude/reduce/ClaudeSessionState.hpp"
#include "core/shared/Date.hpp"
#include "platform/claude/generate/ClaudeGenerating.hpp"

namespace morvane {

// The context narrative of every session: the latest accepted narrative and the state of its
// generation. Considering a session lets the trigger decide; a run lists the project and
// reads the instruction heads off the main thread, asks the model, reads and checks the
// answer against the manifest, retries once with the reasons and keeps what passes.
// Everything lives in memory. Main thread only; the generator, the project listing and the
// file reads do their work elsewhere while a run awaits them.
class ContextNarrativeModel : public QObject {
    Q_OBJECT

public:
    using Status = InsightStatus<ContextNarrativeTrigger::Hold>;

    using Privacy = std::function<ClaudePrivacyMode()>;
    using IsEnabled = std::function<bool()>;

    // Files listed per project, instruction files read per run and bytes read of each.
    static constexpr std::int64_t projectFileLimit = 3000;
    static constexpr std::size_t instructionFileLimit = 12;
    // A project listing older than this is taken again by the next run, so files created
    // meanwhile reach the narrative.
    static constexpr double treeTimeout = 600;

    // `privacy` and `isEnabled` read the settings on the main thread at every use; `home` is
    // the user's home folder, which a narrative may abbreviate as "~".
    ContextNarrativeModel(std::shared_ptr<ClaudeGenerating> generator, Privacy privacy,
                          IsEnabled isEnabled, std::string home, QObject *parent = nullptr);

    // Lets the trigger decide for the session; returns the run it started, which finishes
    // when the run has stored its outcome, or nothing when it held. The run begins from the
    // event loop, after this returns.
    std::optional<QFuture<void>> consider(const ClaudeSessionState &state, bool userRequested,
                                          Date now);
    // Drops everything kept for a deleted session; a run still under way for it stores
    // nothing when it ends.
    void forget(const ClaudeSessionID &id);
    // Forgets every session not among `states`, and the project listings none of them uses.
    void retainOnly(const std::vector<ClaudeSessionState> &states);

    std::optional<ClaudeContextNarrative> narrative(const ClaudeSessionID &id) const;
    // `idle` for a session never considered.
    Status status(const ClaudeSessionID &id) const;
    bool isRunning(const ClaudeSessionID &id) const { return m_running.contains(id); }
    // The project listings kept, by project path.
    const std::map<std::string, ProjectFileTree::Reading> &trees() const { return m_trees; }
    // The settings as they stand now; the narrative card asks whether generation is open.
    ClaudePrivacyMode privacyMode() const { return m_privacy(); }
    bool isEnabled() const { return m_isEnabled(); }

    // The instruction heads a run reads: the first `instructionFileLimit` sources, each
    // at most 65,536 bytes ending on a whole character. Only the user's own global
    // instructions are read through a symbolic link.
    static std::map<std::string, std::string>
    readInstructions(const std::vector<ClaudeInstructionSource> &sources);

signals:
    void narrativeChanged(const QString &sessionID);
    void statusChanged(const QString &sessionID);
    void runningChanged(const QString &sessionID);
    void treesChanged();

private:
    struct Run {
        std::uint64_t token = 0;
        QFuture<void> finished;
    };

    static QCoro::Task<> run(QPointer<ContextNarrativeModel> self, ClaudeSessionState state,
                             Date now, std::uint64_t token, std::shared_ptr<QPromise<void>> done);
    // The manifest with the project's files and the instruction headings; empty of both when
    // the model went away meanwhile.
    static QCoro::Task<std::optional<ContextNarrativeManifest>>
    fullManifest(QPointer<ContextNarrativeModel> self, ClaudeSessionState state, Date now);

    bool isCurrent(const ClaudeSessionID &id, std::uint64_t token) const;
    bool isPermitted() const;
    std::shared_ptr<ClaudeGenerating> generatorForAttempt() const;
    void setStatus(const ClaudeSessionID &id, Status status);
    void setNarrative(const ClaudeSessionID &id, ClaudeContextNarrative narrative);
    void finishRun(const ClaudeSessionID &id);

    std::shared_ptr<ClaudeGenerating> m_generator;
    std::shared_ptr<ClaudeGenerating> m_refusing;
    Privacy m_privacy;
    IsEnabled m_isEnabled;
    std::string m_home;
    std::unordered_map<ClaudeSessionID, ClaudeContextNarrative> m_narratives;
    std::unordered_map<ClaudeSessionID, Status> m_statuses;
    std::unordered_map<ClaudeSessionID, Run> m_running;
    // When each session's last run started, failed or not: every run is spaced from it.
    std::unordered_map<ClaudeSessionID, Date> m_attempts;
    std::map<std::string, ProjectFileTree::Reading> m_trees;
    std::map<std::string, Date> m_treeTimes; // when each listing was taken
    std::uint64_t m_nextToken = 1;
};

} // namespace morvane
