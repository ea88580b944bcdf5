/*
 * Turns settings and environment state into what the rail button and its popover show, and passes
 * the click and the watch switch back to the environment. The displayed values are worked out on
 * each call, and the signals of both sources are merged into changed, which tells a listener to
 * ask again. The only state kept here is whether the popover is open and a counter of hover
 * changes. A hover opens the popover through a delayed step that acts only if the counter has not
 * moved since.
 */
#include "app/shell/ClaudeCaptureRailPresenter.hpp"

#include <filesystem>
#include <system_error>

#include <QPointer>
#include <QTimer>

#include "app/settings/SettingsStore.hpp"
#include "app/shell/AppAction.hpp"
#include "app/shell/AppEnvironment.hpp"
#include "core/watching/ClaudeTranscript.hpp"
#include "platform/shared/QtText.hpp"
#include "platform/shared/ShortcutLabel.hpp"

namespace morvane {
namespace {

QString keepAnswerKey()
{
    return shortcutLabel(u"⌘⇧J", ShortcutScope::global);
}

} // namespace

ClaudeCaptureRailPresenter::ClaudeCaptureRailPresenter(AppEnvironment &environment,
                                                       Schedule schedule, QObject *parent)
    : QObject(parent), m_environment(environment), m_schedule(std::move(schedule))
{
    // Passing this as the timer's context drops a pending step when the presenter is destroyed. A
    // schedule handed in from outside gives no such promise, so setHovering guards its step with a
    // QPointer as well.
    if (!m_schedule) {
        m_schedule = [this](std::chrono::milliseconds delay, std::function<void()> step) {
            QTimer::singleShot(delay, this, std::move(step));
        };
    }
    auto &settings = environment.settings();
    // The braced list needs one common type, so only signals with the same signature can share
    // this loop.
    for (const auto signal : {&SettingsStore::watchesClaudeTranscriptChanged,
                              &SettingsStore::claudeDirectoryNameChanged,
                              &SettingsStore::readsClaudeTranscriptChanged}) {
        connect(&settings, signal, this, &ClaudeCaptureRailPresenter::changed);
    }
    connect(&environment, &AppEnvironment::hasUnseenClaudeAnswerChanged, this,
            &ClaudeCaptureRailPresenter::changed);
    connect(&environment, &AppEnvironment::transcriptHotKeyUnavailableChanged, this,
            &ClaudeCaptureRailPresenter::changed);
}

QString ClaudeCaptureRailPresenter::symbolName() const
{
    return toQString(AppAction(AppAction::Case::keepLastClaudeAnswer).symbolName());
}

bool ClaudeCaptureRailPresenter::isActive() const
{
    return m_environment.settings().watchesClaudeTranscript();
}

QString ClaudeCaptureRailPresenter::help() const
{
    return QStringLiteral("Keep Claude's last answer (%1)").arg(keepAnswerKey());
}

bool ClaudeCaptureRailPresenter::showsUnseenDot() const
{
    return m_environment.hasUnseenClaudeAnswer();
}

bool ClaudeCaptureRailPresenter::sessionsExist() const
{
    std::error_code error;
    const auto root = ClaudeTranscriptReader::projectsRoot(
        m_environment.settings().claudeDirectoryName(), m_environment.home());
    // The overload with an error code does not throw: a folder that cannot be examined counts as
    // missing.
    return std::filesystem::exists(root, error);
}

ClaudeCaptureRailPresenter::Detail ClaudeCaptureRailPresenter::detail() const
{
    const auto &settings = m_environment.settings();
    Detail detail;
    // The stored folder name, even when the environment points elsewhere: it is what the
    // user set.
    detail.pathLine = QStringLiteral("~/") + toQString(settings.claudeDirectoryName()) +
                      QStringLiteral("/projects");
    detail.pathMissing = !sessionsExist();
    detail.watching = settings.watchesClaudeTranscript();
    detail.caption =
        detail.watching
            ? QStringLiteral(
                  "Every new answer is offered as it arrives. Nothing is kept until you say so.")
            : QStringLiteral("Off — press %1 or click the icon to grab the last answer.")
                  .arg(keepAnswerKey());
    if (detail.pathMissing) {
        detail.warnings.push_back(
            QStringLiteral("No sessions there. Set the folder in Settings ▸ Capture."));
    }
    if (m_environment.transcriptHotKeyUnavailable()) {
        detail.warnings.push_back(keepAnswerKey() + QStringLiteral(" is taken by another app."));
    }
    return detail;
}

// Entering, leaving and entering again makes the counter 1, 2, 3. The step from the first entry
// holds 1, finds 3 and does nothing; the one holding 3 opens the popover 450 ms after its own
// entry.
void ClaudeCaptureRailPresenter::setHovering(bool hovering)
{
    const auto generation = ++m_hoverGeneration;
    if (!hovering) {
        return;
    }
    QPointer<ClaudeCaptureRailPresenter> self(this);
    m_schedule(hoverDelay, [self, generation] {
        if (self && self->m_hoverGeneration == generation) {
            self->setShowingDetail(true);
        }
    });
}

void ClaudeCaptureRailPresenter::detailDismissed()
{
    setShowingDetail(false);
}

void ClaudeCaptureRailPresenter::click()
{
    // Goes through perform like any other command. This one is not bound to the library, so the
    // click works in every workspace.
    m_environment.perform(AppAction(AppAction::Case::keepLastClaudeAnswer));
}

void ClaudeCaptureRailPresenter::setWatching(bool on)
{
    // Stored first, because the call that follows is not told the new value.
    m_environment.settings().setWatchesClaudeTranscript(on);
    m_environment.applyTranscriptWatcherSetting();
}

void ClaudeCaptureRailPresenter::setShowingDetail(bool showing)
{
    if (m_isShowingDetail == showing) {
        return;
    }
    m_isShowingDetail = showing;
    emit showingDetailChanged();
}

} // namespace morvane
