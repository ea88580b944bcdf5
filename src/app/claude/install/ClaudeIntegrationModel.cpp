/*
 * Runs the installer and turns its results and exceptions into a phase, a state and signals.
 * refresh() and preview() hand copies to m_worker and take the answer back on the model's thread,
 * where a number drawn beforehand decides whether it still counts. install() places the bridge,
 * changes the settings, rereads the state and then publishes the closing phase; uninstall()
 * follows the same path without the bridge. The counters are touched only on the model's thread,
 * so they need no lock.
 */
#include "app/claude/install/ClaudeIntegrationModel.hpp"

#include <cctype>
#include <cstdlib>
#include <vector>

#include <QCoreApplication>
#include <QtConcurrent/QtConcurrentRun>

#include "app/shared/Actor.hpp"
#include "core/claude/install/ClaudeConfigDiff.hpp"
#include "core/claude/install/ClaudeConfigLocation.hpp"
#include "core/shared/Error.hpp"
#include "core/shared/HomeFolder.hpp"
#include "platform/claude/install/ClaudeSettingsFile.hpp"
#include "platform/claude/install/InstallFiles.hpp"
#include "platform/shared/QtText.hpp"
#include "platform/shared/SupportFolder.hpp"

namespace morvane {
namespace {

// The bridge is run by Claude Code's hooks under the user's account.
constexpr mode_t bridgeMode = 0755;

} // namespace

std::string ClaudeIntegrationModel::IntegrationError::description() const
{
    return "Morvane could not find its bridge helper inside the app bundle. Nothing was changed.";
}

ClaudeIntegrationModel::ClaudeIntegrationModel(ClaudeIntegrationInstaller installer,
                                               std::optional<std::filesystem::path> bridgeSource,
                                               Now now, QObject *parent)
    : QObject(parent), m_installer(std::move(installer)), m_bridgeSource(std::move(bridgeSource)),
      m_now(std::move(now))
{
    configureSerialPool(m_worker);
    // The answer arrives through the event loop, so until then state() still gives the initial
    // notInstalled.
    refresh();
}

ClaudeIntegrationModel::~ClaudeIntegrationModel()
{
    // The jobs work on copies and never touch the model; their continuations have it as context
    // and do not run once it is gone.
    m_worker.waitForDone();
}

void ClaudeIntegrationModel::waitForIdle()
{
    // m_pending falls only in the continuations on this thread, so an empty worker is not enough:
    // the answers must be delivered as well before the loop can end.
    while (m_pending > 0) {
        m_worker.waitForDone();
        // The answers come back as queued calls to this object.
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
        if (m_pending > 0) {
            QCoreApplication::processEvents();
        }
    }
}

ClaudeIntegrationInstaller
ClaudeIntegrationModel::standardInstaller(const std::string &claudeDirectoryName)
{
    std::optional<std::string> configDir;
    // A variable that is set but empty is passed on as an empty string, which differs from the
    // nullopt of an unset one.
    if (const char *value = std::getenv("CLAUDE_CONFIG_DIR")) {
        configDir = value;
    }
    const auto claudeDirectory =
        ClaudeConfigLocation::claudeDirectory(configDir, currentHomeFolder(), claudeDirectoryName);
    return ClaudeIntegrationInstaller::standard(claudeDirectory, applicationSupportFolder());
}

std::unique_ptr<ClaudeIntegrationModel>
ClaudeIntegrationModel::standard(const std::string &claudeDirectoryName, QObject *parent)
{
    // The bridge ships beside the program: the build's bin/ folder, or the installed
    // program's folder.
    std::optional<std::filesystem::path> bridge;
    // applicationDirPath() needs an application object. Without one the bridge stays unset, and a
    // later install() ends in the failed phase.
    if (QCoreApplication::instance() != nullptr) {
        const auto candidate =
            std::filesystem::path(fromQString(QCoreApplication::applicationDirPath())) /
            "morvane-bridge";
        // With the error_code overload, a path that cannot be examined counts as no bridge instead
        // of throwing.
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error)) {
            bridge = candidate;
        }
    }
    return std::make_unique<ClaudeIntegrationModel>(
        standardInstaller(claudeDirectoryName), std::move(bridge), [] { return Clock::now(); },
        parent);
}

void ClaudeIntegrationModel::setPhase(Phase phase)
{
    // Counted even when the phase is equal and no signal follows, because a preview still under
    // way must lose its claim in that case too.
    ++m_phaseLook;
    applyPhase(std::move(phase));
}

void ClaudeIntegrationModel::applyPhase(Phase phase)
{
    if (phase == m_phase) {
        return;
    }
    m_phase = std::move(phase);
    emit phaseChanged();
}

void ClaudeIntegrationModel::setState(ClaudeIntegrationState state)
{
    if (state == m_state) {
        return;
    }
    m_state = state;
    emit stateChanged();
}

void ClaudeIntegrationModel::setCoverage(ClaudeToolCoverage coverage)
{
    if (coverage == m_coverage) {
        return;
    }
    m_coverage = coverage;
    emit coverageChanged();
}

void ClaudeIntegrationModel::setWrapsStatusLine(bool wraps)
{
    if (wraps == m_wrapsStatusLine) {
        return;
    }
    m_wrapsStatusLine = wraps;
    emit wrapsStatusLineChanged();
}

namespace {

// Any failure reads as not installed. Letting it escape on the worker would put the exception into
// the future, refresh()'s continuation would be skipped and m_pending would never come down.
ClaudeIntegrationState stateOf(const ClaudeIntegrationInstaller &installer)
{
    try {
        return installer.state();
    } catch (...) {
        return ClaudeIntegrationState::notInstalled();
    }
}

} // namespace

void ClaudeIntegrationModel::refreshNow()
{
    // Outdates a refresh() still under way, which may have read settings.json before the change
    // just made.
    ++m_stateLook;
    setState(stateOf(m_installer));
}

void ClaudeIntegrationModel::refresh()
{
    // If the constructor's look is number 1 and another refresh() draws 2 before it reports, the
    // first answer finds 1 != 2 and is dropped.
    const auto look = ++m_stateLook;
    ++m_pending;
    QtConcurrent::run(&m_worker, [installer = m_installer] {
        return stateOf(installer);
    }).then(this, [this, look](ClaudeIntegrationState state) {
        // Counted down before the number is compared, since a dropped answer has reported too;
        // otherwise isBusy() would stay true.
        --m_pending;
        if (look == m_stateLook) {
            setState(state);
        }
    });
}

void ClaudeIntegrationModel::preview()
{
    setPhase(Phase::working());
    // Read after setPhase(), which has just drawn a new number; a value taken before that call
    // would never match, and the preview would be thrown away.
    const auto look = m_phaseLook;
    ++m_pending;
    // The choices are copied here, so the worker reads no members and a change made during the
    // preview does not alter the plan halfway.
    const ClaudeIntegrationRequest request{m_installer.bridgeURL.string(),
                                           m_installer.wrapperURL.string(), m_coverage,
                                           m_wrapsStatusLine};
    QtConcurrent::run(&m_worker, [installer = m_installer, request] {
        try {
            const auto loaded = ClaudeSettingsFile(installer.settingsURL).load();
            const auto plan =
                ClaudeConfigPlan::install(loaded.json, request, installer.recordedFootprint());
            return Phase::previewing(ClaudeConfigDiff::render(plan, loaded.indent), !plan.isNoOp());
        } catch (...) {
            return Phase::failed(message(std::current_exception()));
        }
    }).then(this, [this, look](Phase phase) {
        --m_pending;
        if (look == m_phaseLook) {
            applyPhase(std::move(phase));
        }
    });
}

void ClaudeIntegrationModel::install()
{
    setPhase(Phase::working());
    ClaudeInstallReport report;
    try {
        // The bridge goes first: if it is missing, the exception leaves before settings.json is
        // touched, and hooks are not written for a bridge that could not be placed.
        placeBridge();
        report = m_installer.install(m_coverage, m_wrapsStatusLine, m_now());
    } catch (...) {
        setPhase(Phase::failed(message(std::current_exception())));
        return;
    }
    // Done before the closing phase is set, so a listener of phaseChanged already finds the new
    // state.
    refreshNow();
    if (!report.changedSettings) {
        setPhase(Phase::installed("Already installed. Nothing needed changing."));
    } else if (report.backupURL) {
        setPhase(Phase::installed("Installed. Your previous settings.json was saved as " +
                                  report.backupURL->filename().string() + "."));
    } else {
        setPhase(Phase::installed("Installed."));
    }
}

void ClaudeIntegrationModel::uninstall()
{
    setPhase(Phase::working());
    ClaudeInstallReport report;
    try {
        report = m_installer.uninstall(m_now());
    } catch (...) {
        setPhase(Phase::failed(message(std::current_exception())));
        return;
    }
    refreshNow();
    setPhase(Phase::installed(removalSummary(report)));
}

std::string ClaudeIntegrationModel::removalSummary(const ClaudeInstallReport &report)
{
    // The removal takes out only the program's own entries, so later edits of the user stay;
    // the sentence says what was taken out rather than promising the old file back.
    if (!report.changedSettings) {
        return "Removed. settings.json held none of Morvane's entries and was left as it was.";
    }
    std::vector<std::string> parts;
    for (const auto &change : report.plan.changes) {
        switch (change.kind) {
        case ClaudeConfigChange::Kind::removeHook:
            parts.emplace_back("Morvane's hooks were taken out of settings.json");
            break;
        case ClaudeConfigChange::Kind::restoreStatusLine:
            parts.emplace_back("your own status line was put back");
            break;
        case ClaudeConfigChange::Kind::removeStatusLine:
            parts.emplace_back("the status line Morvane added was taken out");
            break;
        // Kinds that add something contribute no words to a removal's sentence.
        case ClaudeConfigChange::Kind::addHook:
        case ClaudeConfigChange::Kind::wrapStatusLine:
        case ClaudeConfigChange::Kind::addStatusLine:
            break;
        }
    }
    std::string sentence = "Removed.";
    if (!parts.empty()) {
        std::string joined = parts.front();
        for (std::size_t i = 1; i < parts.size(); ++i) {
            // The last part is joined with " and ", earlier ones with a comma: three parts become
            // "a, b and c", two become "a and b".
            joined += (i + 1 == parts.size() ? " and " : ", ") + parts[i];
        }
        // The parts start in lower case where they are written for the middle of a sentence. The
        // cast to unsigned char is needed because toupper is undefined for negative char values.
        joined.front() =
            static_cast<char>(std::toupper(static_cast<unsigned char>(joined.front())));
        sentence += " " + joined + "; everything else in it stays as it was.";
    }
    if (report.backupURL) {
        sentence += " The file as it was before was saved as " +
                    report.backupURL->filename().string() + ".";
    }
    return sentence;
}

void ClaudeIntegrationModel::placeBridge() const
{
    if (!m_bridgeSource) {
        throw Failure<IntegrationError>(IntegrationError{});
    }
    const auto bytes = InstallFiles::read(*m_bridgeSource);
    // A bridge that was found earlier but cannot be read now is reported like one that was never
    // there.
    if (!bytes) {
        throw Failure<IntegrationError>(IntegrationError{});
    }
    // Copied to a temporary sibling, given its mode and renamed into place, so the hooks
    // never find a half-copied or non-executable bridge.
    InstallFiles::replace(m_installer.bridgeURL, *bytes,
                          {.throughSymlink = false, .mode = bridgeMode});
}

std::string ClaudeIntegrationModel::message(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &exception) {
        // Every error of the installer, the settings file, the plan and the model carries
        // its readable sentence as what().
        return exception.what();
    } catch (...) {
        return "An unknown error occurred.";
    }
}

} // namespace morvane
