/*
 * Builds the app's long-lived parts, connects them, brings them up in stages and takes them down
 * again. The constructor opens the clip store and makes the models without waiting; start() then
 * loads the library and the sessions as a coroutine, and only after that creates the clipboard
 * monitor. The start stage is the shared state that ties this together: stop() sets it to stopped,
 * and the coroutines check it again after waiting so that a quit halfway leaves the rest
 * unstarted. Settings are read through callbacks at the time of use, so a changed privacy mode or
 * pause needs no rebuild. Failures that the user should see mostly end up as the repository's last
 * error message, including a count of unsaved changes carried from one run to the next in a small
 * note file.
 */
#include "app/shell/AppEnvironment.hpp"

#include <algorithm>
#include <fstream>
#include <unistd.h>

#include <QGuiApplication>
#include <QTimer>

#include "app/claude/compact/CompactAdvisorModel.hpp"
#include "app/claude/install/ClaudeIntegrationModel.hpp"
#include "app/claude/narrative/ContextNarrativeModel.hpp"
#include "app/claude/sessions/ClaudeSessionsCoordinator.hpp"
#include "app/claude/sessions/ClaudeSessionsModel.hpp"
#include "app/claude/store/PersistentClaudeStore.hpp"
#include "app/claude/summary/ClaudeSummaryEngine.hpp"
#include "app/clipboard/ClipboardMonitor.hpp"
#include "app/clipboard/ClipboardPasteController.hpp"
#include "app/clipboard/ClipboardRepository.hpp"
#include "app/clipboard/PendingCaptureController.hpp"
#include "app/files/FileOpener.hpp"
#include "app/files/FileUndoRegistry.hpp"
#include "app/files/OpenFileStore.hpp"
#include "app/library/LibraryModel.hpp"
#include "app/library/LibraryShellCommands.hpp"
#include "app/persistence/InMemoryClipboardStore.hpp"
#include "app/persistence/PersistentClipboardStore.hpp"
#include "app/settings/SettingsStore.hpp"
#include "app/shared/Actor.hpp"
#include "app/shell/LibraryCommands.hpp"
#include "app/watching/ClaudeTranscriptWatcher.hpp"
#include "core/claude/generate/ClaudeGenerationRequest.hpp"
#include "core/settings/ThemeCatalog.hpp"
#include "core/shared/HomeFolder.hpp"
#include "core/shared/SupportPaths.hpp"
#include "core/watching/ClaudeResponseFileLookup.hpp"
#include "platform/claude/generate/ClaudeCLIGenerator.hpp"
#include "platform/claude/generate/PrivacyGatedClaudeGenerator.hpp"
#include "platform/claude/ingest/ClaudeSocketListener.hpp"
#include "platform/clipboard/SourceApplicationDetector.hpp"
#include "platform/clipboard/SystemPasteboard.hpp"
#include "platform/clipboard/X11Workspace.hpp"
#include "platform/settings/DefaultsMigration.hpp"
#include "platform/settings/UserDefaults.hpp"
#include "platform/shared/BenchmarkMoments.hpp"
#include "platform/shared/SupportFolder.hpp"
#include "store/persistence/StoreMigration.hpp"

namespace morvane {

namespace {

// Each call makes a separate generator, so the narratives, the compact advisor and the summary
// engine share no generator object. An empty `tool` is passed on as it is.
std::shared_ptr<ClaudeCLIGenerator> claudeGenerator(std::optional<std::filesystem::path> tool)
{
    auto generator = std::make_shared<ClaudeCLIGenerator>();
    generator->executableURL = std::move(tool);
    return generator;
}

// Both settings must allow it: with metadataOnly the answer is false even when summaries are
// switched on. Callers wrap this in a callback instead of keeping the result, so that a change of
// either setting counts at the next question.
bool generationPermitted(const SettingsStore &settings)
{
    return settings.claudePrivacyMode() != ClaudePrivacyMode::metadataOnly &&
           settings.generatesClaudeSummaries();
}

} // namespace

// The order of construction matters, since later parts take references to earlier ones: settings
// before the repository, pasteboard and workspace before the paste controller, and all of these
// before the library model. Empty options fall back to the real system's clock, folders, clipboard
// and preferences, which lets a caller replace any of them separately.
AppEnvironment::AppEnvironment(Options options, QObject *parent) : QObject(parent)
{
    m_now = options.now ? std::move(options.now) : Now([] { return Clock::now(); });
    m_supportFolder =
        options.supportFolder.empty() ? applicationSupportFolder() : options.supportFolder;
    m_answerRoot =
        options.answerRoot.empty() ? ClaudeResponseFileLookup::defaultRoot() : options.answerRoot;
    m_home = options.home.empty() ? std::filesystem::path(currentHomeFolder()) : options.home;
    m_claudeTool = options.claudeTool;
    configureSerialPool(m_transcriptReads);

    m_sessions = std::make_unique<ClaudeSessionsModel>();
    m_hotKeys = std::make_unique<HotKeyCenter>(std::move(options.hotKeyGrabber));
    m_files = std::make_unique<OpenFileStore>();

    // Preferences passed in stay the caller's property; only the fallback is owned here, through
    // m_ownDefaults. The earlier product's preferences below follow the same pattern.
    UserDefaults *defaults = options.defaults;
    if (!defaults) {
        m_ownDefaults = UserDefaults::standard();
        defaults = m_ownDefaults.get();
    }
    m_settings = std::make_unique<SettingsStore>(*defaults);
    m_integration = ClaudeIntegrationModel::standard(m_settings->claudeDirectoryName());

    QClipboard *clipboard = options.clipboard ? options.clipboard : QGuiApplication::clipboard();
    m_pasteboard = std::make_unique<SystemPasteboard>(clipboard);
    applyClipboardTextLimit();
    m_workspace = options.workspace ? std::move(options.workspace)
                                    : std::unique_ptr<DesktopWorkspace>(new X11Workspace());
    m_sourceDetector = std::make_unique<SourceApplicationDetector>(
        *m_workspace, options.ownApplicationId, static_cast<std::int64_t>(::getpid()));

    // The earlier product's store files and preferences, at every start. Copied keys take
    // effect at the next start, since the settings were read above.
    try {
        // Must come before PersistentClipboardStore::open below, which looks in the same folder.
        StoreMigration::migrateStore(m_supportFolder);
    } catch (const std::exception &) {
        // A store left where it was is still found at the next start.
    }
    UserDefaults *earlier = options.earlierDefaults;
    if (!earlier) {
        m_ownEarlierDefaults = UserDefaults::earlier();
        earlier = m_ownEarlierDefaults.get();
    }
    StoreMigration::migrateDefaults(*earlier, *defaults);

    if (options.inMemory) {
        m_clipStore = std::make_shared<InMemoryClipboardStore>();
    } else {
        try {
            m_clipStore = PersistentClipboardStore::open(m_supportFolder);
        } catch (...) {
            // The app still starts when the store cannot be opened: it works on a store in memory
            // and keeps the reason in m_startupFailure. That stays unset when the caller asked for
            // memory in the first place, so the two cases can be told apart.
            m_startupFailure = storeErrorDescription(std::current_exception());
            m_clipStore = std::make_shared<InMemoryClipboardStore>();
        }
    }
    m_repository = std::make_unique<ClipboardRepository>(m_clipStore, *m_settings, nullptr, m_now);
    m_pasteController = std::make_unique<ClipboardPasteController>(
        *m_pasteboard, *m_sourceDetector, *m_workspace, *m_settings, nullptr,
        ClipboardPasteController::Schedule{}, [this] {
            // Tested when the callback runs, not when it is made, so hideWindow may be set after
            // construction or left empty.
            if (hideWindow) {
                hideWindow();
            }
        });
    m_undoHistories = std::make_unique<FileUndoRegistry>();
    m_libraryModel = std::make_unique<LibraryModel>(*m_repository, *m_pasteController, *m_settings,
                                                    *m_files, *m_undoHistories);
    m_libraryCommands = std::make_unique<LibraryShellCommands>(*m_libraryModel);
    // A second, non-owning pointer to the object that m_libraryCommands holds; users of m_library
    // test it for null first.
    m_library = m_libraryCommands.get();
    m_fileOpener = std::make_unique<FileOpener>(m_files.get());

    QPointer<AppEnvironment> self(this);
    // The callbacks hold a guarded pointer because a generation may ask after this object is gone.
    // They then give the most restrictive answers: metadataOnly here, and false from isEnabled.
    auto privacy = [self] {
        return self ? self->m_settings->claudePrivacyMode() : ClaudePrivacyMode::metadataOnly;
    };
    auto isEnabled = [self] { return self && generationPermitted(*self->m_settings); };
    m_narratives = std::make_unique<ContextNarrativeModel>(claudeGenerator(m_claudeTool), privacy,
                                                           isEnabled, m_home.string());
    m_compactAdvisor =
        std::make_unique<CompactAdvisorModel>(claudeGenerator(m_claudeTool), privacy, isEnabled);
    connect(m_sessions.get(), &ClaudeSessionsModel::statesChanged, this,
            &AppEnvironment::forgetEndedSessions);
    m_pendingCaptures = std::make_unique<PendingCaptureController>(
        captureLifetime(*m_settings), captureCleanup(*m_settings), nullptr, m_now);

    // A setting that could not be written lasts only until quit; the user is told.
    connect(m_settings.get(), &SettingsStore::writeFailed, this,
            [this] { m_repository->setLastErrorMessage(std::string(settingsWriteMessage)); });
    reportUnsavedFromLastQuit();
}

// Runs at each statesChanged and compares the new ids with those of the previous run. With A and B
// known and B and C now present, A is forgotten by the advisor and the known list becomes B and C.
// The narratives need no such comparison, as they are given the whole current list to keep.
void AppEnvironment::forgetEndedSessions()
{
    const auto &states = m_sessions->states();
    m_narratives->retainOnly(states);
    std::vector<ClaudeSessionID> current;
    current.reserve(states.size());
    for (const auto &state : states) {
        current.push_back(state.session.id);
    }
    for (const auto &id : m_knownSessions) {
        if (std::find(current.begin(), current.end(), id) == current.end()) {
            m_compactAdvisor->forget(id);
        }
    }
    m_knownSessions = std::move(current);
}

AppEnvironment::~AppEnvironment()
{
    // Stops the activity before anything is deleted. Calling it again after an earlier stop() is
    // expected: the stage does not change a second time, and the follower and the timer were set
    // to null.
    stop();
    // The parts that call back into this object go first.
    delete m_monitor;
    delete m_fileWatcher;
    delete m_transcriptWatcher;
    // The coordinator was given a reference to the listener in loadSessions(), so it has to go
    // before the listener does.
    m_sessionsCoordinator.reset();
    m_listener.reset();
}

// Passes through loadingLibrary, then loadingSessions if the session store opens, then running.
// Stopped is final: a start() after stop() returns at once, and nothing here moves the stage away
// from it.
QCoro::Task<> AppEnvironment::start()
{
    if (m_startStage == StartStage::stopped) {
        co_return;
    }
    // This object can be destroyed while the coroutine is suspended, so after each wait `self` is
    // tested before any member is touched. The order within those conditions matters for the same
    // reason.
    QPointer<AppEnvironment> self(this);
    setStartStage(StartStage::loadingLibrary);
    auto load = m_repository->load();
    co_await load;
    // A quit while the library loaded: nothing more starts.
    if (!self || m_startStage == StartStage::stopped) {
        co_return;
    }
    if (m_library) {
        m_library->selectFirstIfNeeded();
    }
    BenchmarkMoments::note("loaded");
    auto sessions = loadSessions();
    co_await sessions;
    if (!self || m_startStage == StartStage::stopped) {
        co_return;
    }

    // Built only now, its last seen change count is the clipboard's current one: what is
    // on the clipboard at start is never captured.
    m_monitor = new ClipboardMonitor(
        *m_pasteboard, *m_sourceDetector,
        [self](const ClipCapture &capture) {
            // The pause is read for each capture, so switching it acts on the next one without
            // rebuilding the monitor.
            if (!self || self->m_settings->isMonitoringPaused()) {
                return;
            }
            self->offerIfAllowed(capture);
        },
        this, m_now);
    // The paste controller outlives the monitor during destruction, hence a guarded pointer of its
    // own. Through it the app's own pasteboard writes are reported by change count, so that a
    // pasted clip is not captured again as a new one.
    QPointer<ClipboardMonitor> monitor(m_monitor);
    m_pasteController->onPasteboardWrite = [monitor](std::int64_t count) {
        if (monitor) {
            monitor->ignoreChangeCount(count);
        }
    };
    wirePendingCaptures();
    applyMonitoringSetting();
    applyFileWatcherSetting();
    applyTranscriptWatcherSetting();
    startExpiryTimer();
    followSettings();
    setStartStage(StartStage::running);
    BenchmarkMoments::note("started");
    // Once the list is shown, so that the first key of a search costs what the next do.
    QTimer::singleShot(0, m_libraryModel.get(),
                       [model = m_libraryModel.get()] { model->prepareSearch(); });
    // Directly connected slots run here, ahead of prepareSearch() above, which waits until control
    // returns to the event loop.
    emit started();
}

// Does its work once. If the store could not be opened, m_sessionStore stays empty and a later
// call tries again; once it has opened, further calls return early.
QCoro::Task<> AppEnvironment::loadSessions()
{
    if (m_startStage == StartStage::stopped) {
        co_return;
    }
    if (!m_sessionStore) {
        try {
            m_sessionStore = PersistentClaudeStore::open(m_supportFolder);
        } catch (...) {
            // Without its store the sessions feature stays off for this run; the banner
            // says why, instead of leaving an empty workspace unexplained.
            m_repository->setLastErrorMessage(storeErrorDescription(std::current_exception()));
        }
    }
    if (!m_sessionStore || m_sessionsLoaded) {
        co_return;
    }
    // Set before the first wait, so that a second call arriving while this one is suspended does
    // not build a second coordinator and listener.
    m_sessionsLoaded = true;

    QPointer<AppEnvironment> self(this);
    // The narrative and compact models take the permission callback themselves; the summary engine
    // takes none, so its generator is wrapped in one that asks.
    auto generator = std::make_shared<PrivacyGatedClaudeGenerator>(
        claudeGenerator(m_claudeTool),
        [self] { return self && generationPermitted(*self->m_settings); });
    m_summaryEngine = std::make_shared<ClaudeSummaryEngine>(generator, claudeGenerationModel);
    // The intake follows the privacy mode, the retention window and the excluded projects
    // from the next batch on; the generators read them at each request. The coordinator
    // hands the engine's summaries to the sessions model.
    m_sessionsCoordinator = std::make_unique<ClaudeSessionsCoordinator>(
        *m_sessions, m_sessionStore, ClaudeSessionsCoordinator::policyFrom(*m_settings),
        m_summaryEngine, m_now);
    m_sessionsCoordinator->followSettings(*m_settings);
    // The last failure of the session store's writes, while it stands.
    auto storeError = std::make_shared<std::optional<std::string>>();
    m_sessionsCoordinator->setOnStoreError([self, storeError](std::exception_ptr error) {
        if (self) {
            *storeError = storeErrorDescription(error);
            self->m_repository->setLastErrorMessage(*storeError);
        }
    });
    // The writes it told of are stored now: its message goes, unless another took its place.
    m_sessionsCoordinator->setOnStoreRecovered([self, storeError] {
        // Compares texts to see whose message is showing. If a failed settings write has replaced
        // the store's message meanwhile, the two differ and the newer one stays; only the
        // remembered store error is cleared below.
        if (self && *storeError && self->m_repository->lastErrorMessage() == *storeError) {
            self->m_repository->setLastErrorMessage(std::nullopt);
        }
        storeError->reset();
    });
    ClaudeSocketListener::Options listening;
    // The same folder is handed to the coordinator's start() below, so both sides must keep using
    // spoolDirectory().
    listening.keepFolder = spoolDirectory();
    m_listener = std::make_unique<ClaudeSocketListener>(
        (m_supportFolder / bridgeSocketName).string(), std::move(listening));
    setStartStage(StartStage::loadingSessions);
    auto start = m_sessionsCoordinator->start(*m_listener, spoolDirectory());
    co_await start;
    // A quit while the sessions loaded: the socket it opened closes again, so that what
    // Claude Code sends from now on waits in the spool for the next start.
    if (self && m_startStage == StartStage::stopped) {
        // Reached only while this object lives; if it was destroyed during the wait, its
        // destructor has already released the listener.
        auto closing = m_listener->stop();
        co_await closing;
    }
}

std::filesystem::path AppEnvironment::spoolDirectory() const
{
    return m_supportFolder / spoolFolderName;
}

void AppEnvironment::stop()
{
    // Comes first, so that a suspended start() or loadSessions() finds it on resuming. The monitor
    // and the watchers are only halted here; the destructor deletes them.
    setStartStage(StartStage::stopped);
    delete m_settingsFollower;
    m_settingsFollower = nullptr;
    if (m_monitor) {
        m_monitor->stop();
    }
    if (m_fileWatcher) {
        m_fileWatcher->stop();
    }
    if (m_transcriptWatcher) {
        m_transcriptWatcher->stop();
    }
    if (m_expiryTimer) {
        m_expiryTimer->stop();
        delete m_expiryTimer;
        m_expiryTimer = nullptr;
    }
    m_hotKeys->unregisterAll();
    m_acceptHotKey.reset();
}

// Expects a count of at least 1, which reportUnsavedFromLastQuit() ensures.
std::string AppEnvironment::unsavedAtQuitMessage(std::size_t count)
{
    if (count == 1) {
        return "One change could not be saved when Morvane last quit.";
    }
    return std::to_string(count) + " changes could not be saved when Morvane last quit.";
}

// The two flushes run one after the other and each gets the full timeout, so 500 ms may mean a
// wait of about a second. Their leftovers are added: two clip changes and one session change write
// 3 to the note. With nothing left over, no note is written.
void AppEnvironment::flushBeforeQuitting(std::chrono::milliseconds timeout)
{
    std::size_t unsaved = m_repository->flushBeforeQuitting(timeout).size();
    if (m_sessionsCoordinator) {
        unsaved += m_sessionsCoordinator->flushBeforeQuitting(timeout);
    }
    const auto note = m_supportFolder / unsavedAtQuitFileName;
    if (unsaved == 0) {
        return;
    }
    // Said at the next start, as nobody is left to read a message now.
    std::ofstream out(note, std::ios::trunc);
    out << unsaved << '\n';
}

void AppEnvironment::reportUnsavedFromLastQuit()
{
    const auto note = m_supportFolder / unsavedAtQuitFileName;
    std::ifstream in(note);
    if (!in) {
        return;
    }
    // Stays 0 when the note is empty or holds no number.
    std::size_t count = 0;
    in >> count;
    in.close();
    std::error_code ignored;
    // Removed before the message is set, so that it is told at one start only. A failed removal is
    // ignored, and the same message then returns at the next start.
    std::filesystem::remove(note, ignored);
    // The note's existence already means that something was lost, so a count of 0 is raised to 1
    // and gives the singular sentence; a note holding 3 gives "3 changes could not be saved".
    m_repository->setLastErrorMessage(unsavedAtQuitMessage(std::max<std::size_t>(count, 1)));
}

void AppEnvironment::applyAppearance()
{
    // Does nothing until an applier has been set. The theme is looked up from its identifier at
    // each call, so the current settings are the ones applied.
    if (appearanceApplier) {
        appearanceApplier(m_settings->appearance(), ThemeCatalog::theme(m_settings->themeID()));
    }
}

void AppEnvironment::announce(const std::string &message)
{
    if (m_library) {
        m_library->announce(message);
    }
}

namespace {

// Sets an observable property, telling its observers only of a real change.
template <typename T>
void assign(AppEnvironment &environment, T &field, T value, void (AppEnvironment::*changed)())
{
    if (field == value) {
        return;
    }
    // Stored before the signal goes out, so a slot that reads the property back sees the new
    // value.
    field = std::move(value);
    emit(environment.*changed)();
}

} // namespace

// An empty optional clears the failure; clearing one that is already empty sends no signal.
void AppEnvironment::setFileFailure(std::optional<std::string> failure)
{
    assign(*this, m_fileFailure, std::move(failure), &AppEnvironment::fileFailureChanged);
}

void AppEnvironment::setTranscriptHotKeyUnavailable(bool unavailable)
{
    assign(*this, m_transcriptHotKeyUnavailable, unavailable,
           &AppEnvironment::transcriptHotKeyUnavailableChanged);
}

void AppEnvironment::setStartStage(StartStage stage)
{
    assign(*this, m_startStage, stage, &AppEnvironment::startStageChanged);
}

void AppEnvironment::setWindowHotKeyUnavailable(bool unavailable)
{
    assign(*this, m_windowHotKeyUnavailable, unavailable,
           &AppEnvironment::windowHotKeyUnavailableChanged);
}

void AppEnvironment::setHasUnseenClaudeAnswer(bool unseen)
{
    assign(*this, m_hasUnseenClaudeAnswer, unseen, &AppEnvironment::hasUnseenClaudeAnswerChanged);
}

void AppEnvironment::setPaletteOpen(bool open)
{
    assign(*this, m_isPaletteOpen, open, &AppEnvironment::paletteOpenChanged);
}

} // namespace morvane
