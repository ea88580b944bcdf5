#pragma once

// The composition root: builds every long-lived part of the program in a fixed order and
// owns it, starts what runs and stops it, and is the one place where a command, a copy or
// a Claude answer takes effect. Main thread only.

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QThreadPool>
#include <qcoro/qcorotask.h>

#include "app/library/FileActions.hpp"
#include "app/shell/AppAction.hpp"
#include "core/claude/domain/ClaudeSessionID.hpp"
#include "core/clipboard/CapturePolicy.hpp"
#include "core/clipboard/ClipCapture.hpp"
#include "core/clipboard/ClipboardItem.hpp"
#include "core/clipboard/PendingCapture.hpp"
#include "core/files/TextFile.hpp"
#include "core/files/UnsavedWorkReview.hpp"
#include "core/parsing/TerminalCleanupOptions.hpp"
#include "core/settings/AppearanceMode.hpp"
#include "core/settings/MorvaneTheme.hpp"
#include "core/settings/TextScale.hpp"
#include "platform/clipboard/DesktopWorkspace.hpp"
#include "platform/keys/HotKeyCenter.hpp"
#include "platform/watching/TemporaryClaudeFileWatcher.hpp"

class QClipboard;
class QTimer;
class QWindow;

namespace morvane {

class ClaudeIntegrationModel;
class ClaudeSessionStore;
class ClaudeSessionsCoordinator;
class ClaudeSessionsModel;
class ClaudeSocketListener;
class ClaudeSummaryEngine;
class ClaudeTranscriptReader;
class ClaudeTranscriptWatcher;
class ClipboardMonitor;
class ClipboardPasteController;
class ClipboardRepository;
class ClipboardStore;
class CompactAdvisorModel;
class ContextNarrativeModel;
class FileUndoRegistry;
class LibraryModel;
class LibraryShellCommands;
class DesktopWorkspace;
class FileOpener;
class LibraryCommands;
class OpenFileStore;
class PendingCaptureController;
class SettingsStore;
class SourceApplicationDetector;
class SystemPasteboard;
class UserDefaults;

// How a reply to the external-change question goes.
enum class ExternalChangeAnswer { keepMine, reloadFromDisk, cancel };

// The questions the file commands ask, answered by the interface (modal dialogs). A
// question without an answerer gets the answer that loses nothing.
struct FilePrompts {
    // The files to open; empty when the user cancels.
    std::function<std::vector<std::filesystem::path>()> chooseFilesToOpen;
    std::function<UnsavedWorkReview::Answer(const TextFile &)> askAboutUnsavedWork;
    std::function<ExternalChangeAnswer(const TextFile &)> askAboutExternalChange;
    std::function<bool(const TextFile &)> confirmDiscardingChanges;
    // Shows the file in the file manager.
    std::function<void(const std::filesystem::path &)> revealInFolder;
};

class AppEnvironment final : public QObject {
    Q_OBJECT

public:
    using Now = std::function<Date()>;

    // What the environment is built over; every empty field takes the real thing.
    struct Options {
        // Passed to the clip store: true keeps nothing.
        bool inMemory = false;
        std::filesystem::path supportFolder;
        UserDefaults *defaults = nullptr;
        UserDefaults *earlierDefaults = nullptr;
        QClipboard *clipboard = nullptr;
        std::unique_ptr<DesktopWorkspace> workspace;
        std::unique_ptr<HotKeyGrabber> hotKeyGrabber;
        Now now;
        // Where Claude Code leaves its answer files.
        std::filesystem::path answerRoot;
        std::filesystem::path home;
        // The application's own id on the desktop.
        std::optional<std::string> ownApplicationId;
        // The claude tool that summaries, narratives and advice run; absent: looked up at
        // each request.
        std::optional<std::filesystem::path> claudeTool;
    };

    static constexpr double answerFreshnessSeconds = 30;
    static constexpr std::chrono::seconds expiryInterval{60};
    static constexpr const char *claudeSourceName = "Claude Code";
    // Ctrl-like command key plus Shift: Super+Shift on the desktop.
    static constexpr HotKey toggleWindowHotKey{Key::v, {true, true, false, false}};
    static constexpr HotKey keepAnswerHotKey{Key::j, {true, true, false, false}};
    static constexpr HotKey acceptCaptureHotKey{Key::k, {true, true, false, false}};

    explicit AppEnvironment(Options options, QObject *parent = nullptr);
    ~AppEnvironment() override;

    // Where start() is. Each waiting stage is entered just before start() waits on it; a stop
    // at any stage ends the start there.
    enum class StartStage { notStarted, loadingLibrary, loadingSessions, running, stopped };

    // Loads the library and the sessions, then starts the monitor, watchers and timer, which
    // from then on follow their settings.
    QCoro::Task<> start();
    // Stops the monitor, the watchers, the timer and every hot key, for good: a start still
    // under way starts nothing more, and later changes of the settings start nothing.
    void stop();
    StartStage startStage() const { return m_startStage; }
    // At quit: writes what the library and the session store still hold, waiting at most
    // `timeout` for each; changes that could not be written are recorded in the support
    // folder and reported at the next start.
    void flushBeforeQuitting(std::chrono::milliseconds timeout);
    QCoro::Task<> loadSessions();
    std::filesystem::path spoolDirectory() const;
    void applyAppearance();

    // Capture road. A capture the rules refuse is dropped; the refusal is returned.
    std::optional<CapturePolicy::Rejection> offerIfAllowed(ClipCapture capture);
    void offerLastClaudeAnswer();
    void applyCaptureSettings();
    void applyMonitoringSetting();
    void applyFileWatcherSetting();
    void applyTranscriptWatcherSetting();
    // The pasteboard reads no text from another program that the capture limit would
    // refuse whatever its characters.
    void applyClipboardTextLimit();
    // One change of an answer file, as the watcher reports it.
    void handle(const TemporaryClaudeFileWatcher::Change &change);
    // Replaces the newest clip's text with the capture's when it is a fuller version of it,
    // else offers the capture.
    void completeOrOffer(ClipCapture capture, const ClipboardItem &newest);
    // Captures whose answer-file lookup is still under way.
    std::size_t resolvingCount() const { return m_resolving.size(); }

    // Commands.
    void perform(const AppAction &action);
    // The clip commands, the library's navigation, search and collections act on what the
    // library shows: while the sessions workspace hides it they do nothing, as with no clip
    // selected, and the palette does not offer them.
    static bool needsTheLibraryInView(const AppAction &action);
    // Whether the command has what it acts on in view: what the palette offers.
    bool offersInTheShownWorkspace(const AppAction &action) const;
    // The same, and Clear Search while the palette is open (it closes the palette).
    bool actsInTheShownWorkspace(const AppAction &action) const;
    void zoomIn();
    void zoomOut();
    void resetZoom();

    // File commands.
    void presentOpenPanel();
    // Opens the files one after another; the batch keeps the first failure's sentence.
    QCoro::Task<> openFiles(std::vector<std::filesystem::path> paths);
    void saveFile(const TextFile &file);
    QCoro::Task<> saveFileAsync(TextFile file);
    void reloadFile(const TextFile &file);
    QCoro::Task<> performReload(TextFile file);
    void checkOpenFilesForExternalChange();
    UnsavedWorkReview::Verdict reviewUnsavedWork(const std::vector<TextFile> &files);
    void closeFile(const TextFile &file);
    void closeAllFiles();
    void revealFile(const TextFile &file);
    // The six file commands as the library and document views take them.
    FileActions fileActions();

    // Parts.
    SettingsStore &settings() { return *m_settings; }
    ClipboardRepository &repository() { return *m_repository; }
    SystemPasteboard &pasteboard() { return *m_pasteboard; }
    SourceApplicationDetector &sourceDetector() { return *m_sourceDetector; }
    ClipboardPasteController &pasteController() { return *m_pasteController; }
    PendingCaptureController &pendingCaptures() { return *m_pendingCaptures; }
    ClaudeSessionsModel &sessions() { return *m_sessions; }
    ClaudeIntegrationModel &integration() { return *m_integration; }
    CompactAdvisorModel &compactAdvisor() { return *m_compactAdvisor; }
    ContextNarrativeModel &narratives() { return *m_narratives; }
    // The library workspace's view model; `library()` is its shell side unless a test
    // installed another.
    LibraryModel &libraryModel() { return *m_libraryModel; }
    // One undo history per open file, shared by every editor of the file.
    FileUndoRegistry &undoHistories() { return *m_undoHistories; }
    HotKeyCenter &hotKeys() { return *m_hotKeys; }
    OpenFileStore &files() { return *m_files; }
    FileOpener &fileOpener() { return *m_fileOpener; }
    DesktopWorkspace &workspace() { return *m_workspace; }
    ClipboardMonitor *monitor() const { return m_monitor; }
    ClaudeSessionStore *sessionStore() const { return m_sessionStore.get(); }
    ClaudeSessionsCoordinator *sessionsCoordinator() const { return m_sessionsCoordinator.get(); }
    ClaudeTranscriptWatcher *transcriptWatcher() const { return m_transcriptWatcher; }
    TemporaryClaudeFileWatcher *fileWatcher() const { return m_fileWatcher; }
    bool hasExpiryTimer() const { return m_expiryTimer != nullptr; }
    const std::filesystem::path &supportFolder() const { return m_supportFolder; }
    const std::filesystem::path &home() const { return m_home; }

    // The library workspace's model, installed by whoever builds it; absent until then,
    // and the commands that need it do nothing.
    LibraryCommands *library() const { return m_library; }
    void setLibrary(LibraryCommands *library) { m_library = library; }

    // Observable state.
    const std::optional<std::string> &startupFailure() const { return m_startupFailure; }
    const std::optional<std::string> &fileFailure() const { return m_fileFailure; }
    void setFileFailure(std::optional<std::string> failure);
    bool transcriptHotKeyUnavailable() const { return m_transcriptHotKeyUnavailable; }
    void setTranscriptHotKeyUnavailable(bool unavailable);
    bool windowHotKeyUnavailable() const { return m_windowHotKeyUnavailable; }
    void setWindowHotKeyUnavailable(bool unavailable);
    bool hasUnseenClaudeAnswer() const { return m_hasUnseenClaudeAnswer; }
    void setHasUnseenClaudeAnswer(bool unseen);
    bool isPaletteOpen() const { return m_isPaletteOpen; }
    void setPaletteOpen(bool open);

    // Hooks the other parts install; a missing hook makes its command do nothing.
    std::function<void(AppearanceMode, const MorvaneTheme &)> appearanceApplier;
    std::function<void()> showWindow;
    std::function<void()> hideWindow;
    std::function<void()> openSettings;
    std::function<void()> checkForUpdates;
    std::function<void(const PendingCapture &)> showPrompt;
    std::function<void()> hidePrompt;
    FilePrompts filePrompts;
    // The main window, target of the window commands.
    QPointer<QWindow> libraryWindow;

    // The sentences the status line and the banner show.
    static std::string transcriptOffMessage();
    static constexpr const char *transcriptUnreadableMessage =
        "Could not read the Claude Code session.";
    static constexpr const char *keptWhilePausedMessage =
        "Not kept: clipboard monitoring is paused.";
    static constexpr const char *settingsWriteMessage =
        "Morvane could not save your settings; changes last only until you quit.";
    static std::string keptRefusedMessage(const CapturePolicy::Rejection &rejection);
    static std::string unsavedAtQuitMessage(std::size_t count);
    // What the offers' countdown and preview clean-up take from the settings.
    static PendingCaptureLifetime captureLifetime(const SettingsStore &settings);
    static TerminalCleanupOptions captureCleanup(const SettingsStore &settings);
    // The file in the support folder that records changes a quit could not write.
    static constexpr const char *unsavedAtQuitFileName = "unsaved-at-quit";

signals:
    void startupFailureChanged();
    void fileFailureChanged();
    void transcriptHotKeyUnavailableChanged();
    void windowHotKeyUnavailableChanged();
    void startStageChanged();
    void hasUnseenClaudeAnswerChanged();
    void paletteOpenChanged();
    void started();

private:
    Date now() const { return m_now(); }
    void announce(const std::string &message);
    void resolveNext();
    void finishOffer(ClipCapture capture, SensitiveVerdict verdict);
    std::optional<CapturePolicy::Rejection> offerClaudeAnswer(const std::string &text);
    ClipCapture claudeCapture(std::string text, Date capturedAt) const;
    ClaudeTranscriptReader transcriptReader() const;
    void wirePendingCaptures();
    void accept(const PendingCapture &offer);
    void startExpiryTimer();
    void setStartStage(StartStage stage);
    // Keeps the running parts in step with the settings that govern them, whoever writes
    // them (the settings window, the tray, the palette).
    void followSettings();
    void stepSessionsZoom(int delta);
    void setZoom(TextScale scale);
    void reportUnsavedFromLastQuit();
    // Drops the narratives and advice of sessions that are gone.
    void forgetEndedSessions();
    void recordSave(const TextFile &written, std::optional<FileFingerprint> fingerprint);
    // Takes what is on disk now as the file's starting point; its edits stay unsaved.
    void keepEditsOverDisk(const Uuid &id);
    // Asks the user about a file changed on disk since it was read and settles the answer:
    // "keep mine" takes the disk as the file's starting point (the edits stay, for the next
    // save to write), a reload takes what is on disk. A cancel changes nothing and is left
    // to the caller, as is a file no longer open (answered as a cancel).
    ExternalChangeAnswer settleExternalChange(const TextFile &file);
    // The review's save of one file, synchronous; false when the review must stop.
    bool saveDuringReview(TextFile file);
    // Opens one file and shows it; the failure's sentence when it cannot be opened.
    QCoro::Task<std::optional<std::string>> openFile(std::filesystem::path path);

    Now m_now;
    std::filesystem::path m_supportFolder;
    std::filesystem::path m_answerRoot;
    std::filesystem::path m_home;
    std::optional<std::filesystem::path> m_claudeTool;

    std::unique_ptr<ClaudeSessionsModel> m_sessions;
    std::unique_ptr<HotKeyCenter> m_hotKeys;
    std::unique_ptr<OpenFileStore> m_files;
    // Files the program is writing now: the disk changing under them is its own doing.
    std::vector<Uuid> m_savesUnderWay;
    std::unique_ptr<UserDefaults> m_ownDefaults;
    std::unique_ptr<UserDefaults> m_ownEarlierDefaults;
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<ClaudeIntegrationModel> m_integration;
    std::unique_ptr<SystemPasteboard> m_pasteboard;
    std::unique_ptr<DesktopWorkspace> m_workspace;
    std::unique_ptr<SourceApplicationDetector> m_sourceDetector;
    std::shared_ptr<ClipboardStore> m_clipStore;
    std::unique_ptr<ClipboardRepository> m_repository;
    std::unique_ptr<ClipboardPasteController> m_pasteController;
    std::unique_ptr<FileUndoRegistry> m_undoHistories;
    std::unique_ptr<LibraryModel> m_libraryModel;
    std::unique_ptr<LibraryShellCommands> m_libraryCommands;
    std::unique_ptr<FileOpener> m_fileOpener;
    std::unique_ptr<ContextNarrativeModel> m_narratives;
    std::unique_ptr<CompactAdvisorModel> m_compactAdvisor;
    std::unique_ptr<PendingCaptureController> m_pendingCaptures;
    LibraryCommands *m_library = nullptr;

    std::shared_ptr<ClaudeSessionStore> m_sessionStore;
    std::shared_ptr<ClaudeSummaryEngine> m_summaryEngine;
    std::unique_ptr<ClaudeSessionsCoordinator> m_sessionsCoordinator;
    std::unique_ptr<ClaudeSocketListener> m_listener;
    ClipboardMonitor *m_monitor = nullptr;
    TemporaryClaudeFileWatcher *m_fileWatcher = nullptr;
    // The capture limit the file watcher was made with.
    std::int64_t m_fileWatcherLimit = 0;
    // Holds the connections to the settings while the parts run.
    QObject *m_settingsFollower = nullptr;
    ClaudeTranscriptWatcher *m_transcriptWatcher = nullptr;
    // Reads the transcript for "keep the last answer", one press at a time and in order.
    QThreadPool m_transcriptReads;
    QTimer *m_expiryTimer = nullptr;
    std::optional<HotKeyCenter::Identifier> m_acceptHotKey;
    // Each with its verdict, so that the copy is examined for secrets once on its way.
    std::deque<std::pair<ClipCapture, SensitiveVerdict>> m_resolving;

    std::optional<std::string> m_startupFailure;
    std::optional<std::string> m_fileFailure;
    bool m_transcriptHotKeyUnavailable = false;
    bool m_windowHotKeyUnavailable = false;
    bool m_hasUnseenClaudeAnswer = false;
    bool m_isPaletteOpen = false;
    bool m_sessionsLoaded = false;
    StartStage m_startStage = StartStage::notStarted;
    std::vector<ClaudeSessionID> m_knownSessions;
};

} // namespace morvane
