#pragma once

// What each pane of the settings window shows, as data: sections of rows, each row bound to
// a setting through its descriptor. The widgets lay the rows out and call `write…` when the
// user changes one; nothing here keeps a copy of a setting. A row shows the stored value as
// it is: a picker whose options do not hold the stored number shows none selected, and only
// a choice of the user writes.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <QString>

#include "app/settings/SettingsStore.hpp"

namespace morvane {

class ClipboardRepository;

// The running parts a pane must reach right after a write, and the rest of the program the
// window acts on. The shell hands them in; an operation left empty does nothing.
struct SettingsActions {
    std::function<void()> applyMonitoringSetting;
    std::function<void()> applyCaptureSettings;
    std::function<void()> applyFileWatcherSetting;
    // Empties the library (and shows so in the main window's status line).
    std::function<void()> clearEverything;
    // Registering the hot key that reads the current session failed at launch.
    bool transcriptHotKeyUnavailable = false;
    // Whether synthetic key presses reach other programs (an X11 display with XTest).
    std::function<bool()> canTypeKeys;
    // Puts the stored appearance and theme on the program's windows.
    std::function<void()> applyAppearance = {};
};

// The controls specified on their own that a pane embeds.
enum class SettingsControl {
    claudeFolder,
    libraryTransfer,
    automaticPaste,
    defaultReader,
    sessionSummaries,
    claudeIntegration,
    excludedApplications,
    clearLibrary,
};

struct PickerOption {
    QString title;
    std::int64_t value;
};

struct SettingsRow {
    enum class Kind { toggle, picker, stepper, note, warning, control };
    Kind kind = Kind::note;
    // A toggle's or picker's label; a note's or warning's text.
    QString text;
    const SettingDescriptor<bool> *toggle = nullptr;
    // The toggle shows the opposite of the stored value.
    bool inverted = false;
    const SettingDescriptor<std::int64_t> *number = nullptr;
    std::vector<PickerOption> options;
    int pickerWidth = 0;
    std::int64_t minimum = 0;
    std::int64_t maximum = 0;
    std::int64_t step = 1;
    // The stepper's label, "%1" standing for the number.
    QString stepperFormat;
    SettingsControl control = SettingsControl::clearLibrary;
    // Called right after the row writes.
    std::function<void()> after;
    // A note whose text follows the settings (read each time the row is drawn).
    std::function<QString(const SettingsStore &)> dynamicText;
    // Absent: always shown.
    std::function<bool(const SettingsStore &)> shown;
};

struct SettingsSection {
    QString header;
    std::vector<SettingsRow> rows;
    QString footer;
};

namespace SettingsPanes {

std::vector<SettingsSection> capture(const SettingsActions &actions);
std::vector<SettingsSection> display(const SettingsActions &actions);
std::vector<SettingsSection> privacy(const SettingsActions &actions);

bool isShown(const SettingsRow &row, const SettingsStore &settings);
QString text(const SettingsRow &row, const SettingsStore &settings);
bool toggleValue(const SettingsRow &row, const SettingsStore &settings);
void writeToggle(const SettingsRow &row, SettingsStore &settings, bool on);
// The option holding the stored number; absent when none does.
std::optional<std::size_t> pickerSelection(const SettingsRow &row, const SettingsStore &settings);
void writePicker(const SettingsRow &row, SettingsStore &settings, std::size_t option);
QString stepperLabel(const SettingsRow &row, const SettingsStore &settings);
// Stores the number, kept within the stepper's range.
void writeStepper(const SettingsRow &row, SettingsStore &settings, std::int64_t value);

// The first line of the privacy pane: that nothing leaves the computer, or, while session
// summaries may run, what does.
QString privacyStatement(const SettingsStore &settings);
// Whether session summaries may run: switched on, and a privacy mode that keeps material.
bool summariesRun(const SettingsStore &settings);
// The question before the library is emptied.
QString clearLibraryQuestion(std::size_t clipCount);

} // namespace SettingsPanes
} // namespace morvane
