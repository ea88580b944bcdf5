#pragma once

// The observable model behind every place the user sees or changes the Claude Code
// integration: the user's two choices, the verdict on the installation, and the phase of
// the last action with its sentence. Main thread only. Looking at settings.json (refresh,
// preview) reads it on a worker thread and reports through the signals; installing and
// removing run to their end before they return, and a look still under way then is dropped.

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QObject>
#include <QThreadPool>

#include "core/claude/install/ClaudeInstallManifest.hpp"
#include "core/claude/install/ClaudeIntegrationRequest.hpp"
#include "core/shared/Date.hpp"
#include "platform/claude/install/ClaudeIntegrationInstaller.hpp"

namespace morvane {

class ClaudeIntegrationModel final : public QObject {
    Q_OBJECT

public:
    class Phase {
    public:
        enum class Case { previewing, installed, failed, idle, working };

        static Phase previewing(std::string diff, bool changes)
        {
            return Phase(Case::previewing, std::move(diff), changes);
        }
        static Phase installed(std::string summary)
        {
            return Phase(Case::installed, std::move(summary));
        }
        static Phase failed(std::string message) { return Phase(Case::failed, std::move(message)); }
        static Phase idle() { return Phase(Case::idle); }
        static Phase working() { return Phase(Case::working); }

        Case tag() const { return m_case; }
        bool is(Case c) const { return m_case == c; }
        // The diff of `previewing`, the summary of `installed`, the sentence of `failed`.
        const std::string &text() const { return m_text; }
        // Whether installing would change settings.json (`previewing` only).
        bool changes() const { return m_changes; }

        bool operator==(const Phase &) const = default;

    private:
        explicit Phase(Case c, std::string text = {}, bool changes = false)
            : m_case(c), m_text(std::move(text)), m_changes(changes)
        {
        }
        Case m_case;
        std::string m_text;
        bool m_changes;
    };

    struct IntegrationError {
        enum class Kind { bridgeMissing };
        Kind kind = Kind::bridgeMissing;
        std::string description() const;
    };

    using Now = std::function<Date()>;

    // `bridgeSource` is the bridge program the application carries, none when it has none.
    ClaudeIntegrationModel(ClaudeIntegrationInstaller installer,
                           std::optional<std::filesystem::path> bridgeSource, Now now,
                           QObject *parent = nullptr);
    ~ClaudeIntegrationModel() override;

    // The model for the configured Claude Code folder name (CLAUDE_CONFIG_DIR first), the
    // support folder and the bridge beside the running program; its first look is under way.
    static std::unique_ptr<ClaudeIntegrationModel> standard(const std::string &claudeDirectoryName,
                                                            QObject *parent = nullptr);
    // The installer `standard` uses, with the locations taken from the environment.
    static ClaudeIntegrationInstaller standardInstaller(const std::string &claudeDirectoryName);

    const Phase &phase() const { return m_phase; }
    void setPhase(Phase phase);
    const ClaudeIntegrationState &state() const { return m_state; }
    ClaudeToolCoverage coverage() const { return m_coverage; }
    void setCoverage(ClaudeToolCoverage coverage);
    bool wrapsStatusLine() const { return m_wrapsStatusLine; }
    void setWrapsStatusLine(bool wraps);
    const ClaudeIntegrationInstaller &installer() const { return m_installer; }
    const std::optional<std::filesystem::path> &bridgeSource() const { return m_bridgeSource; }

    void refresh();
    void preview();
    void install();
    void uninstall();
    // Whether a look at settings.json has not reported yet; waitForIdle() waits for every
    // one to report (for tests).
    bool isBusy() const { return m_pending > 0; }
    void waitForIdle();

signals:
    void phaseChanged();
    void stateChanged();
    void coverageChanged();
    void wrapsStatusLineChanged();

private:
    void setState(ClaudeIntegrationState state);
    void applyPhase(Phase phase);
    // The state read on this thread, for the end of an install or a removal.
    void refreshNow();
    void placeBridge() const;
    static std::string message(const std::exception_ptr &error);
    // What a removal did, in one or two sentences.
    static std::string removalSummary(const ClaudeInstallReport &report);

    Phase m_phase = Phase::idle();
    ClaudeIntegrationState m_state = ClaudeIntegrationState::notInstalled();
    ClaudeToolCoverage m_coverage = ClaudeToolCoverage::curated;
    bool m_wrapsStatusLine = true;
    ClaudeIntegrationInstaller m_installer;
    std::optional<std::filesystem::path> m_bridgeSource;
    Now m_now;
    // Each look is numbered: only the latest one's answer is taken, and installing,
    // removing or setting a phase takes a new number so that an older look cannot undo it.
    std::uint64_t m_stateLook = 0;
    std::uint64_t m_phaseLook = 0;
    int m_pending = 0;
    QThreadPool m_worker;
};

} // namespace morvane
