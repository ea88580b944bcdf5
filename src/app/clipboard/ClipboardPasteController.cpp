/*
 * Puts a clip's text on the clipboard and then, as far as the desktop and the settings allow,
 * types the paste key into the program the user came from. `paste` writes first, so a later
 * obstacle leaves the text ready to be pasted by hand, and the `copiedOnly` message names the key
 * to press. When a key is to be typed, `typeWhenActive` puts itself back on `m_schedule` until the
 * window is in front or the attempts run out, and the step that ends this chain calls `onOutcome`.
 */
#include "app/clipboard/ClipboardPasteController.hpp"

#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include "app/settings/SettingsStore.hpp"
#include "core/clipboard/PasteText.hpp"
#include "core/parsing/ContentClassifier.hpp"
#include "platform/clipboard/DesktopWorkspace.hpp"
#include "platform/clipboard/SourceApplicationDetector.hpp"
#include "platform/clipboard/SystemPasteboard.hpp"
#include "platform/shared/ShortcutLabel.hpp"

namespace morvane {
namespace {

using namespace std::chrono_literals;

constexpr auto keyDelay = 120ms;
// The window manager brings a window forward when it gets to it; on a busy machine that
// takes a while. Nothing is typed until the window is confirmed in front.
constexpr auto activationRetry = 100ms;
// 30 looks have 29 waits between them: with the first delay that makes 120 + 29 × 100 = 3020 ms
// before the paste is given up.
constexpr int activationAttempts = 30;

const std::string previousAppName = "the previous app";

std::string keyLabel(PasteKey key)
{
    // `controlV` leaves the switch for the last return, which also gives the function a result on
    // every path without a default case.
    switch (key) {
    case PasteKey::controlV:
        break;
    case PasteKey::controlShiftV:
        return shortcutLabel(u"\u2318\u21E7V").toStdString();
    case PasteKey::shiftInsert:
        return "Shift+Insert";
    }
    return shortcutLabel(u"\u2318V").toStdString();
}

std::string wouldNotComeForward(const std::string &name, PasteKey key)
{
    return "Copied. " + name + " would not come forward — switch to it and press " + keyLabel(key) +
           ".";
}

PasteKey fromTerminalKey(ContentClassifier::TerminalPasteKey key)
{
    return key == ContentClassifier::TerminalPasteKey::shiftInsert ? PasteKey::shiftInsert
                                                                   : PasteKey::controlShiftV;
}

void hideAllWindows()
{
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        // A window outside the window manager's care (the tray icon's) is not one the
        // user switches away from.
        if (window->isVisible() && !window->flags().testFlag(Qt::BypassWindowManagerHint)) {
            window->hide();
        }
    }
}

} // namespace

ClipboardPasteController::ClipboardPasteController(SystemPasteboard &pasteboard,
                                                   SourceApplicationDetector &source,
                                                   DesktopWorkspace &workspace,
                                                   SettingsStore &settings, QObject *parent,
                                                   Schedule schedule,
                                                   std::function<void()> hideApplication)
    : QObject(parent), m_pasteboard(pasteboard), m_source(source), m_workspace(workspace),
      m_settings(settings), m_schedule(std::move(schedule)),
      m_hideApplication(hideApplication ? std::move(hideApplication) : hideAllWindows)
{
    if (!m_schedule) {
        // This object is the timer's context, so a step still waiting when the controller is
        // destroyed never runs. The steps capture `this` and rely on that; a schedule passed in
        // has to give them the same.
        m_schedule = [this](std::chrono::milliseconds delay, std::function<void()> step) {
            QTimer::singleShot(delay, this, std::move(step));
        };
    }
}

void ClipboardPasteController::writeText(const std::string &text, bool sensitive)
{
    const auto count = m_pasteboard.write(text, sensitive);
    // Reported before control returns to the event loop, so a monitor whose look is queued already
    // knows the count as an own write.
    if (onPasteboardWrite) {
        onPasteboardWrite(count);
    }
}

void ClipboardPasteController::writeFor(const ClipboardItem &item, PasteKey key)
{
    const std::string text =
        key == PasteKey::controlV ? item.rawText : PasteText::forTerminal(item.rawText);
    writeText(text, item.isSensitive);
    // The primary selection gets the same text, because a terminal may take Shift+Insert from
    // there instead of from the clipboard.
    if (key == PasteKey::shiftInsert) {
        m_pasteboard.writeSelection(text, item.isSensitive);
    }
}

void ClipboardPasteController::paste(const ClipboardItem &item, OnOutcome onOutcome)
{
    // A copy, because hiding the windows below can change what the detector holds.
    const auto target = m_source.lastExternalApplication();
    const PasteKey targetKey = target ? pasteKey(*target) : PasteKey::controlV;
    writeFor(item, targetKey);

    if (!target || m_workspace.isTerminated(*target)) {
        onOutcome(PasteOutcome::copiedOnly("Copied. There is no app to paste into — switch to "
                                           "one and press " +
                                           keyLabel(PasteKey::controlV) + "."));
        return;
    }
    const auto name = target->localizedName.value_or(previousAppName);
    // Hiding windows can set off code that destroys this controller. The pointer is checked before
    // any member is used again, and in that case no outcome is reported.
    const QPointer<ClipboardPasteController> alive(this);
    m_hideApplication();
    if (!alive) {
        return;
    }
    // Hiding may have brought another program forward, which the detector then records.
    const auto application = m_source.lastExternalApplication();
    const PasteKey key = application ? pasteKey(*application) : PasteKey::controlV;
    // Example: the clip was written for an editor that takes Ctrl+V, and hiding brought a terminal
    // forward. The keys differ, so the text is written again in the form a terminal gets.
    if (key != targetKey) {
        writeFor(item, key);
    }
    // The order counts: `activate` is reached only with a known application that still runs. It
    // comes before the settings check, so the user lands in the right window even when the key is
    // left to them.
    if (!application || m_workspace.isTerminated(*application) ||
        !m_workspace.activate(*application)) {
        onOutcome(PasteOutcome::copiedOnly(wouldNotComeForward(name, key)));
        return;
    }
    if (!m_settings.automaticPasteEnabled()) {
        onOutcome(PasteOutcome::copiedOnly("Copied. Press " + keyLabel(key) + " in " + name +
                                           ", or turn on automatic paste in Settings."));
        return;
    }
    if (!m_workspace.canTypeKeys()) {
        onOutcome(PasteOutcome::copiedOnly(
            "Copied. Automatic paste needs an X11 display with the XTest extension — press " +
            keyLabel(key) + " in " + name + "."));
        return;
    }
    // The later steps carry the window number with them, so they wait for this very window,
    // whatever the detector records in the meantime.
    m_schedule(keyDelay, [this, window = application->window, name, key,
                          onOutcome = std::move(onOutcome)]() mutable {
        typeWhenActive(window, std::move(name), key, activationAttempts, std::move(onOutcome));
    });
}

void ClipboardPasteController::typeWhenActive(std::uint64_t window, std::string name, PasteKey key,
                                              int attemptsLeft, OnOutcome onOutcome)
{
    RunningApplication target;
    target.window = window;
    // The check sits right before the key: a key typed into whatever took the focus
    // meanwhile could land anywhere.
    if (m_workspace.isActive(target)) {
        // A key the workspace could not type ends the chain without another try.
        if (m_workspace.typePasteKey(key)) {
            onOutcome(PasteOutcome::pasted(name));
        } else {
            onOutcome(PasteOutcome::copiedOnly(wouldNotComeForward(name, key)));
        }
        return;
    }
    // This look used up one attempt, so a call that holds 1 was the last. A program that has ended
    // is not waited for.
    if (attemptsLeft <= 1 || m_workspace.isTerminated(target)) {
        onOutcome(PasteOutcome::copiedOnly(wouldNotComeForward(name, key)));
        return;
    }
    m_schedule(activationRetry, [this, window, name = std::move(name), key, attemptsLeft,
                                 onOutcome = std::move(onOutcome)]() mutable {
        typeWhenActive(window, std::move(name), key, attemptsLeft - 1, std::move(onOutcome));
    });
}

PasteKey pasteKey(const RunningApplication &application)
{
    for (const auto &name : {application.bundleIdentifier, application.windowClass}) {
        if (name) {
            if (const auto key = ContentClassifier::terminalPasteKey(*name)) {
                return fromTerminalKey(*key);
            }
        }
    }
    return PasteKey::controlV;
}

namespace AccessibilityPermission {

void openSystemSettings() {}

} // namespace AccessibilityPermission

} // namespace morvane
