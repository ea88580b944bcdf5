// What becomes of each copy and each Claude answer: dropped, kept at once or offered.

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>
#include <utility>

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorotask.h>

#include "app/clipboard/ClipboardMonitor.hpp"
#include "app/clipboard/ClipboardRepository.hpp"
#include "app/clipboard/PendingCaptureController.hpp"
#include "app/settings/SettingsStore.hpp"
#include "app/shell/AppEnvironment.hpp"
#include "app/shell/LibraryCommands.hpp"
#include "app/watching/ClaudeTranscriptWatcher.hpp"
#include "core/clipboard/ClipboardItem.hpp"
#include "core/shared/Error.hpp"
#include "core/text/Text.hpp"
#include "core/watching/ClaudeResponseFileRules.hpp"
#include "core/watching/ClaudeTranscript.hpp"
#include "platform/claude/generate/ClaudeCLIGenerator.hpp"
#include "platform/clipboard/SystemPasteboard.hpp"
#include "platform/shared/QtText.hpp"
#include "platform/shared/ShortcutLabel.hpp"
#include "platform/watching/AnswerFileLookup.hpp"

namespace morvane {

namespace {

bool withinFreshness(Date a, Date b)
{
    const auto apart = std::chrono::duration<double>(a - b).count();
    return std::abs(apart) <= AppEnvironment::answerFreshnessSeconds;
}

} // namespace

PendingCaptureLifetime AppEnvironment::captureLifetime(const SettingsStore &settings)
{
    if (settings.capturePromptSeconds() >= 1) {
        return PendingCaptureLifetime::seconds(
            static_cast<double>(settings.capturePromptSeconds()));
    }
    return PendingCaptureLifetime::untilDismissed();
}

TerminalCleanupOptions AppEnvironment::captureCleanup(const SettingsStore &settings)
{
    auto options = TerminalCleanupOptions::allSwitches(settings.cleansTerminalArtefacts());
    options.wrapColumnThreshold = 72;
    return options;
}

std::string AppEnvironment::transcriptOffMessage()
{
    return "Reading Claude Code sessions is off — turning on the switch in Capture lets " +
           fromQString(shortcutLabel(u"⌘⇧J", ShortcutScope::global)) + " work.";
}

std::string AppEnvironment::keptRefusedMessage(const CapturePolicy::Rejection &rejection)
{
    using Case = CapturePolicy::Rejection::Case;
    switch (rejection.kind) {
    case Case::empty:
        return "Not kept: the copy holds no text.";
    case Case::tooLong:
        return "Not kept: the copy is longer than the capture limit.";
    case Case::transient:
        return "Not kept: the application marked the copy as temporary.";
    case Case::excludedApplication:
        return "Not kept: copies from this application are excluded.";
    case Case::sensitive:
        return "Not kept: the copy looks like a secret.";
    case Case::tooShort:
        return "Not kept: the copy is shorter than the capture minimum.";
    }
    return "Not kept.";
}

ClipCapture AppEnvironment::claudeCapture(std::string text, Date capturedAt) const
{
    ClipCapture capture;
    capture.rawText = std::move(text);
    capture.sourceApplicationName = claudeSourceName;
    capture.capturedAt = capturedAt;
    capture.cameFromClaudeCode = true;
    return capture;
}

std::optional<CapturePolicy::Rejection> AppEnvironment::offerIfAllowed(ClipCapture capture)
{
    SensitiveVerdict verdict;
    if (auto rejection = m_settings->capturePolicy().rejection(capture, verdict)) {
        return rejection;
    }
    // Lookups finish in their own time; the queue keeps the offers in the order of the
    // copies, so an earlier copy never replaces a later one in the prompt.
    m_resolving.emplace_back(std::move(capture), verdict);
    if (m_resolving.size() == 1) {
        resolveNext();
    }
    return std::nullopt;
}

void AppEnvironment::resolveNext()
{
    while (!m_resolving.empty()) {
        const ClipCapture &capture = m_resolving.front().first;
        if (m_settings->completesFromResponseFile() && !capture.cameFromClaudeCode) {
            auto lookup = matchAnswerFileInBackground(capture.rawText, m_answerRoot, now(),
                                                      answerFreshnessSeconds,
                                                      m_settings->maximumCharacterCount());
            // The lookup runs on the shared pool, which this object does not wait for: it
            // continues on the application, which outlives it, as a continuation whose
            // context is gone when the lookup ends trips Qt's own assertion.
            auto *const application = QCoreApplication::instance();
            lookup.then(application,
                        [self = QPointer(this)](ClaudeResponseFileLookup::Match match) {
                            if (!self) {
                                return;
                            }
                            auto [resolved, verdict] = self->m_resolving.front();
                            self->m_resolving.pop_front();
                            using Case = ClaudeResponseFileLookup::Match::Case;
                            if (match.kind == Case::identical) {
                                resolved.cameFromClaudeCode = true;
                            } else if (match.kind == Case::moreComplete) {
                                resolved.rawText = std::move(match.text);
                                resolved.cameFromClaudeCode = true;
                                resolved.completedFromResponseFile = true;
                                verdict = SensitiveVerdict(); // another text
                            }
                            self->finishOffer(std::move(resolved), verdict);
                            self->resolveNext();
                        });
            return;
        }
        auto [resolved, verdict] = std::move(m_resolving.front());
        m_resolving.pop_front();
        finishOffer(std::move(resolved), verdict);
    }
}

void AppEnvironment::finishOffer(ClipCapture capture, SensitiveVerdict verdict)
{
    // Asked again: a completed text may now be too long.
    if (m_settings->capturePolicy().rejection(capture, verdict)) {
        return;
    }
    // Without a prompt to offer it in, a copy could only expire unseen: it is kept.
    const bool keepsAtOnce = !showPrompt || (m_settings->keepsClaudeResponsesAutomatically() &&
                                             capture.cameFromClaudeCode);
    if (keepsAtOnce) {
        if (const auto summary = m_repository->record(capture, verdict); summary && m_library) {
            m_library->revealRecordedClip(summary->item.id);
        }
        return;
    }
    m_pendingCaptures->offer(capture, now(), verdict);
}

void AppEnvironment::handle(const TemporaryClaudeFileWatcher::Change &change)
{
    const auto &summaries = m_repository->summaries();
    if (text::trimmed(change.text).empty()) {
        return;
    }
    const Date current = now();
    if (!withinFreshness(change.modifiedAt, current)) {
        return;
    }
    ClipCapture capture = claudeCapture(change.text, change.modifiedAt);
    if (summaries.empty()) {
        offerIfAllowed(std::move(capture));
        return;
    }
    const ClipboardItem &newest = summaries.front().item;
    if (newest.contentHash == ClipboardItem::hash(change.text)) {
        return;
    }
    const double newestAge = std::chrono::duration<double>(current - newest.createdAt).count();
    if (newestAge > answerFreshnessSeconds) {
        offerIfAllowed(std::move(capture));
        return;
    }
    // The newest clip is usually the one just recorded, whose text is at hand; else it is
    // read from the store first.
    if (auto whole = m_repository->wholeClipAtHand(newest.id)) {
        completeOrOffer(std::move(capture), whole->item);
        return;
    }
    [](QPointer<AppEnvironment> self, ClipCapture capture, Uuid id) -> QCoro::Task<> {
        auto reading = self->m_repository->fullItem(id);
        const auto item = co_await reading;
        if (!self)
            co_return;
        const auto &summaries = self->m_repository->summaries();
        if (item && !summaries.empty() && summaries.front().item.id == id) {
            self->completeOrOffer(std::move(capture), *item);
        } else {
            self->offerIfAllowed(std::move(capture));
        }
    }(QPointer(this), std::move(capture), newest.id);
}

void AppEnvironment::completeOrOffer(ClipCapture capture, const ClipboardItem &newest)
{
    if (!ClaudeResponseFileRules::isMoreCompleteVersion(capture.rawText, newest.rawText)) {
        offerIfAllowed(std::move(capture));
        return;
    }
    // Completing the newest clip in place goes through the same checks as a new capture:
    // nothing is written while monitoring is paused or when the policy refuses the text.
    if (m_settings->isMonitoringPaused() || m_settings->capturePolicy().rejection(capture)) {
        return;
    }
    const Uuid id = newest.id;
    m_repository->replaceText(id, std::move(capture.rawText));
    if (m_library) {
        m_library->revealRecordedClip(id);
    }
}

std::optional<CapturePolicy::Rejection> AppEnvironment::offerClaudeAnswer(const std::string &text)
{
    if (m_transcriptWatcher) {
        m_transcriptWatcher->markSeen(text);
    }
    setHasUnseenClaudeAnswer(false);
    return offerIfAllowed(claudeCapture(text, now()));
}

ClaudeTranscriptReader AppEnvironment::transcriptReader() const
{
    // The summaries' and narratives' own runs of the claude tool leave transcripts beside
    // the user's, newer than the answer the user means.
    return ClaudeTranscriptReader(
               ClaudeTranscriptReader::projectsRoot(m_settings->claudeDirectoryName(), m_home),
               m_now)
        .skippingRunsIn(ClaudeCLIGenerator::generationFolder());
}

void AppEnvironment::offerLastClaudeAnswer()
{
    if (!m_settings->readsClaudeTranscript()) {
        announce(transcriptOffMessage());
        if (showWindow) {
            showWindow();
        }
        if (openSettings) {
            openSettings();
        }
        return;
    }
    // A transcript's tail is read on a worker thread; presses are answered in their order.
    struct Outcome {
        std::optional<std::string> answer;
        std::string failure;
    };
    QtConcurrent::run(&m_transcriptReads, [reader = transcriptReader().stoppedClock()] {
        Outcome outcome;
        try {
            outcome.answer = reader.lastAnswer();
        } catch (const Failure<ClaudeTranscriptReader::Failure> &failure) {
            outcome.failure = failure.error().description();
        } catch (const std::exception &) {
            outcome.failure = transcriptUnreadableMessage;
        }
        return outcome;
    }).then(this, [this](const Outcome &outcome) {
        if (outcome.answer) {
            // The user asked for this answer: one the capture rules refuse (shorter than the
            // capture minimum, say) says why, as a refused keep from the prompt does,
            // instead of nothing happening.
            if (const auto rejection = offerClaudeAnswer(*outcome.answer)) {
                announce(keptRefusedMessage(*rejection));
            }
        } else {
            announce(outcome.failure);
        }
    });
}

void AppEnvironment::wirePendingCaptures()
{
    QPointer<AppEnvironment> self(this);
    // An answered prompt goes once the clip store holds every change made until then, a
    // kept copy among them: a prompt seen to close on Keep never stands for a clip that a
    // crash could still take. A store that fails lets it go at once (the banner tells why).
    // The count of offers shown tells a later offer's prompt from the one answered.
    auto shown = std::make_shared<std::uint64_t>(0);
    auto closing = std::make_shared<std::optional<std::pair<std::uint64_t, std::uint64_t>>>();
    const auto closeOnceStored = [self, shown, closing] {
        if (!self || !*closing) {
            return;
        }
        const auto [offer, mark] = **closing;
        const auto &writer = self->m_repository->writer();
        if (*shown == offer && writer.committedCount() < mark && writer.isDraining()) {
            return;
        }
        closing->reset();
        if (*shown == offer && self->hidePrompt) {
            self->hidePrompt();
        }
    };
    auto &writer = m_repository->writer();
    writer.onSaved = [closeOnceStored](bool) { closeOnceStored(); };
    writer.onError = [reported = writer.onError, closeOnceStored](std::exception_ptr error) {
        if (reported) {
            reported(error);
        }
        closeOnceStored();
    };
    m_pendingCaptures->onPresent = [self, shown](const PendingCapture &pending) {
        if (!self) {
            return;
        }
        ++*shown;
        if (self->showPrompt) {
            self->showPrompt(pending);
        }
        if (!self->m_acceptHotKey) {
            self->m_acceptHotKey = self->m_hotKeys->registerHotKey(acceptCaptureHotKey, [self] {
                if (self) {
                    self->m_pendingCaptures->accept();
                }
            });
        }
    };
    m_pendingCaptures->onResolve = [self, shown, closing, closeOnceStored] {
        if (!self) {
            return;
        }
        self->m_hotKeys->unregister(self->m_acceptHotKey);
        self->m_acceptHotKey.reset();
        // A keep hands its clip to the writer right after this call: from the next turn the
        // writes to wait for are known.
        QMetaObject::invokeMethod(
            self,
            [self, offer = *shown, closing, closeOnceStored] {
                if (self) {
                    *closing = std::pair(offer, self->m_repository->writer().enqueuedCount());
                    closeOnceStored();
                }
            },
            Qt::QueuedConnection);
    };
    m_pendingCaptures->onAccept = [self](const PendingCapture &offer) {
        if (self) {
            self->accept(offer);
        }
    };
}

void AppEnvironment::accept(const PendingCapture &offer)
{
    const ClipCapture &capture = offer.capture;
    // The offer's reason is the verdict on this very text.
    auto verdict = SensitiveVerdict::reached(offer.sensitiveReason);
    // The user asked to keep this copy. The offer is resolved already and the prompt closes
    // as after any keep; when the copy cannot be kept, the status line says why, so that the
    // prompt going is not taken for a keep.
    if (m_settings->isMonitoringPaused()) {
        announce(keptWhilePausedMessage);
        return;
    }
    if (const auto rejection = m_settings->capturePolicy().rejection(capture, verdict)) {
        announce(keptRefusedMessage(*rejection));
        return;
    }
    const auto summary = m_repository->record(capture, verdict);
    if (summary && m_library) {
        m_library->setSelection(LibrarySelection::clip(summary->item.id));
    }
}

void AppEnvironment::applyCaptureSettings()
{
    if (const auto lifetime = captureLifetime(*m_settings);
        !(lifetime == m_pendingCaptures->lifetime())) {
        m_pendingCaptures->setLifetime(lifetime);
    }
    m_pendingCaptures->setCleanup(captureCleanup(*m_settings));
}

void AppEnvironment::applyClipboardTextLimit()
{
    // The limit counts characters as a reader sees them, and one of those can take many
    // bytes (an accent or two, a flag, a family emoji): a text of more than 16 bytes for
    // each character allowed is refused unread, shorter ones go to the capture policy.
    constexpr std::int64_t bytesPerCharacter = 16;
    const auto limit = std::max<std::int64_t>(m_settings->maximumCharacterCount(), 0);
    const auto largest = limit > std::numeric_limits<std::int64_t>::max() / bytesPerCharacter
                             ? std::numeric_limits<std::int64_t>::max()
                             : limit * bytesPerCharacter;
    m_pasteboard->setLargestText(static_cast<std::size_t>(largest));
}

void AppEnvironment::applyMonitoringSetting()
{
    // After a stop nothing starts again, whoever asks.
    if (!m_monitor || m_startStage == StartStage::stopped) {
        return;
    }
    if (m_settings->isMonitoringPaused()) {
        m_monitor->stop();
    } else {
        m_monitor->start();
    }
}

void AppEnvironment::applyFileWatcherSetting()
{
    if (m_startStage == StartStage::stopped) {
        return;
    }
    const auto limit = m_settings->maximumCharacterCount();
    if (m_settings->watchesClaudeResponseFiles()) {
        if (m_fileWatcher && m_fileWatcherLimit == limit) {
            return;
        }
        // A new capture limit needs a watcher made with it.
        if (m_fileWatcher) {
            m_fileWatcher->stop();
            delete m_fileWatcher;
        }
        QPointer<AppEnvironment> self(this);
        m_fileWatcher = new TemporaryClaudeFileWatcher(
            m_answerRoot, limit,
            [self](const TemporaryClaudeFileWatcher::Change &change) {
                if (self) {
                    self->handle(change);
                }
            },
            this);
        m_fileWatcherLimit = limit;
        m_fileWatcher->start();
        return;
    }
    if (m_fileWatcher) {
        m_fileWatcher->stop();
        delete m_fileWatcher;
        m_fileWatcher = nullptr;
    }
}

void AppEnvironment::applyTranscriptWatcherSetting()
{
    if (m_startStage == StartStage::stopped) {
        return;
    }
    if (m_transcriptWatcher) {
        m_transcriptWatcher->stop();
        delete m_transcriptWatcher;
        m_transcriptWatcher = nullptr;
    }
    if (!m_settings->readsClaudeTranscript()) {
        setHasUnseenClaudeAnswer(false);
        return;
    }
    QPointer<AppEnvironment> self(this);
    m_transcriptWatcher = new ClaudeTranscriptWatcher(
        transcriptReader(),
        [self](const std::string &answer) {
            if (!self) {
                return;
            }
            self->setHasUnseenClaudeAnswer(true);
            if (self->m_settings->watchesClaudeTranscript()) {
                self->offerClaudeAnswer(answer);
            }
        },
        this);
    m_transcriptWatcher->start();
}

void AppEnvironment::followSettings()
{
    delete m_settingsFollower;
    m_settingsFollower = new QObject(this);
    SettingsStore *settings = m_settings.get();
    const auto follow = [this, settings](auto changed, void (AppEnvironment::*apply)()) {
        connect(settings, changed, m_settingsFollower, [this, apply] { (this->*apply)(); });
    };
    follow(&SettingsStore::monitoringPausedChanged, &AppEnvironment::applyMonitoringSetting);
    follow(&SettingsStore::capturePromptSecondsChanged, &AppEnvironment::applyCaptureSettings);
    follow(&SettingsStore::cleansTerminalArtefactsChanged, &AppEnvironment::applyCaptureSettings);
    follow(&SettingsStore::watchesClaudeResponseFilesChanged,
           &AppEnvironment::applyFileWatcherSetting);
    follow(&SettingsStore::maximumCharacterCountChanged, &AppEnvironment::applyFileWatcherSetting);
    follow(&SettingsStore::maximumCharacterCountChanged, &AppEnvironment::applyClipboardTextLimit);
    follow(&SettingsStore::readsClaudeTranscriptChanged,
           &AppEnvironment::applyTranscriptWatcherSetting);
    follow(&SettingsStore::claudeDirectoryNameChanged,
           &AppEnvironment::applyTranscriptWatcherSetting);
}

void AppEnvironment::startExpiryTimer()
{
    delete m_expiryTimer;
    m_expiryTimer = new QTimer(this);
    m_expiryTimer->setInterval(expiryInterval);
    m_expiryTimer->setTimerType(Qt::CoarseTimer);
    connect(m_expiryTimer, &QTimer::timeout, this, [this] { m_repository->purgeExpired(now()); });
    m_expiryTimer->start();
}

} // namespace morvane
