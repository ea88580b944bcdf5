#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include <QObject>

#include "core/clipboard/ClipboardItem.hpp"
#include "platform/clipboard/DesktopWorkspace.hpp"

namespace morvane {

class SettingsStore;
class SourceApplicationDetector;
class SystemPasteboard;

// What a paste did.
struct PasteOutcome {
    enum class Case { pasted, copiedOnly };
    Case kind = Case::copiedOnly;
    std::string text; // pasted: the application's name; copiedOnly: the message for the user

    static PasteOutcome pasted(std::string name) { return {Case::pasted, std::move(name)}; }
    static PasteOutcome copiedOnly(std::string message)
    {
        return {Case::copiedOnly, std::move(message)};
    }
    bool operator==(const PasteOutcome &) const = default;
};

// Pastes a clip back into the program the user came from: puts its text on the clipboard,
// hides this program, brings that one forward and, when allowed, types its paste key
// once it is really in front. A terminal gets its own key (see `pasteKey`).
class ClipboardPasteController : public QObject {
    Q_OBJECT

public:
    using Schedule = std::function<void(std::chrono::milliseconds, std::function<void()>)>;
    using OnOutcome = std::function<void(const PasteOutcome &)>;

    // `schedule` runs a step later on this thread (a single-shot timer unless a test
    // drives the steps); `hideApplication` hides every window of this program.
    ClipboardPasteController(SystemPasteboard &pasteboard, SourceApplicationDetector &source,
                             DesktopWorkspace &workspace, SettingsStore &settings,
                             QObject *parent = nullptr, Schedule schedule = {},
                             std::function<void()> hideApplication = {});

    // The clipboard the controller writes to.
    SystemPasteboard &pasteboard() const { return m_pasteboard; }

    // Receives the clipboard's change count after each write the controller makes.
    std::function<void(std::int64_t)> onPasteboardWrite;

    // Pastes the clip's raw text (control characters removed for a terminal). The outcome
    // arrives through `onOutcome`: at once when no key is to be typed, else after the key
    // was typed or the program would not come forward.
    void paste(const ClipboardItem &item, OnOutcome onOutcome);

    // Puts text the program offers for copying on the clipboard as plain text, announced
    // through `onPasteboardWrite` so the monitor does not record it as a clip.
    void copyText(const std::string &text) { writeText(text, false); }

private:
    void typeWhenActive(std::uint64_t window, std::string name, PasteKey key, int attemptsLeft,
                        OnOutcome onOutcome);
    void writeText(const std::string &text, bool sensitive);
    // The clip's text as the program behind `key` is to receive it, on the clipboard and,
    // for a key that pastes the primary selection, there too.
    void writeFor(const ClipboardItem &item, PasteKey key);

    SystemPasteboard &m_pasteboard;
    SourceApplicationDetector &m_source;
    DesktopWorkspace &m_workspace;
    SettingsStore &m_settings;
    Schedule m_schedule;
    std::function<void()> m_hideApplication;
};

// The key that pastes into the application: a known terminal's own key (looked up by its
// identifier, then by its window class), else Ctrl+V.
PasteKey pasteKey(const RunningApplication &application);

// The permission that typing into other programs needs.
namespace AccessibilityPermission {

// Linux has no settings pane that grants it (it needs an X11 display with XTest); kept so
// the settings' automatic-paste controls have the same action everywhere. Does nothing.
void openSystemSettings();

} // namespace AccessibilityPermission

} // namespace morvane
