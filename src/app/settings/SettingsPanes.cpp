/*
 * Builds the settings panes as plain data and carries out what their rows ask for. `capture`,
 * `display` and `privacy` assemble sections from small row builders, binding each toggle, picker
 * and stepper to a setting by the address of its descriptor. The reading functions fetch the
 * stored value through that descriptor whenever they are called, and the writing functions store
 * the new one before running the row's `after` action, so the action sees the change. The
 * functions at the end word the privacy statement and the clearing question, and hold the one rule
 * for whether summaries run.
 */
#include "app/settings/SettingsPanes.hpp"

#include <algorithm>
#include <utility>

#include "platform/shared/ShortcutLabel.hpp"

namespace morvane::SettingsPanes {
namespace {

using Kind = SettingsRow::Kind;

// The glyphs arrive as UTF-8 bytes, hence `fromUtf8`, and are labelled in the global scope because
// these keys work outside Morvane's own windows.
QString globalKey(const char *glyphs)
{
    return shortcutLabel(QString::fromUtf8(glyphs), ShortcutScope::global);
}

// The row keeps a pointer to the descriptor, not a copy, so `setting` must outlive the row; a
// temporary would leave it dangling. `after` may stay empty for a setting nothing has to be told
// about at once.
SettingsRow toggle(QString label, const SettingDescriptor<bool> &setting,
                   std::function<void()> after = {}, bool inverted = false)
{
    SettingsRow row;
    row.kind = Kind::toggle;
    row.text = std::move(label);
    row.toggle = &setting;
    row.inverted = inverted;
    row.after = std::move(after);
    return row;
}

// Fills `number`, not `toggle`, so the row belongs with `pickerSelection` and `writePicker`. The
// descriptor must outlive the row here too.
SettingsRow picker(QString label, const SettingDescriptor<std::int64_t> &setting, int width,
                   std::vector<PickerOption> options, std::function<void()> after = {})
{
    SettingsRow row;
    row.kind = Kind::picker;
    row.text = std::move(label);
    row.number = &setting;
    row.pickerWidth = width;
    row.options = std::move(options);
    row.after = std::move(after);
    return row;
}

// `format` must contain "%1", where `stepperLabel` puts the stored number. Both bounds are
// inclusive and are enforced on writing; `step` is just carried along for the widget.
SettingsRow stepper(QString format, const SettingDescriptor<std::int64_t> &setting,
                    std::int64_t minimum, std::int64_t maximum, std::int64_t step)
{
    SettingsRow row;
    row.kind = Kind::stepper;
    row.stepperFormat = std::move(format);
    row.number = &setting;
    row.minimum = minimum;
    row.maximum = maximum;
    row.step = step;
    return row;
}

// A warning differs from a note in its kind alone, so one builder serves both.
SettingsRow note(QString text, Kind kind = Kind::note)
{
    SettingsRow row;
    row.kind = kind;
    row.text = std::move(text);
    return row;
}

SettingsRow control(SettingsControl which, QString label = {})
{
    SettingsRow row;
    row.kind = Kind::control;
    row.control = which;
    row.text = std::move(label);
    return row;
}

// A section holding one embedded control.
SettingsSection controlSection(QString header, SettingsControl which, QString label = {})
{
    SettingsSection section;
    section.header = std::move(header);
    section.rows.push_back(control(which, std::move(label)));
    return section;
}

} // namespace

std::vector<SettingsSection> capture(const SettingsActions &actions)
{
    // Made once and used in the toggle, the warning and the explanation below, so all three name
    // the key the same way.
    const QString transcriptKey = globalKey("⌘⇧J");
    SettingsSection general;
    // The setting records the pause while the label speaks of watching, so the row is inverted:
    // switching it on stores false in `monitoringPaused`.
    general.rows.push_back(toggle("Watch the clipboard", Settings::monitoringPaused,
                                  actions.applyMonitoringSetting, true));
    // A stored 0 is the "Any length" choice. There is no `after` here, so writing it notifies
    // nothing through this row.
    general.rows.push_back(picker("Only ask for copies of at least",
                                  Settings::minimumCharacterCount, 150,
                                  {{"Any length", 0},
                                   {"50 characters", 50},
                                   {"100 characters", 100},
                                   {"200 characters", 200},
                                   {"500 characters", 500}}));
    // Here 0 means no time limit and not an instant one, which is why it stands last, after the
    // longest wait.
    general.rows.push_back(picker(
        "Wait for an answer", Settings::capturePromptSeconds, 150,
        {{"15 seconds", 15}, {"30 seconds", 30}, {"60 seconds", 60}, {"Until I dismiss it", 0}},
        actions.applyCaptureSettings));
    // The upper bound is also the longest history that the file size limit for library imports was
    // reckoned from; raising it calls for a look at `maximumFileBytes`.
    general.rows.push_back(stepper("Keep %1 entries", Settings::historyLimit, 50, 20000, 50));
    // The sizes are decimal, and a stored number must equal one exactly to show as selected:
    // 1000000 shows "1 MB", while 1048576 selects nothing.
    general.rows.push_back(
        picker("Ignore anything larger than", Settings::maximumCharacterCount, 110,
               {{"100 KB", 100000}, {"500 KB", 500000}, {"1 MB", 1000000}, {"5 MB", 5000000}}));
    general.footer = "Morvane asks before keeping a copy. Anything you ignore expires and is "
                     "discarded — it is never written to disk. Favourites are never trimmed, "
                     "whatever the limit says.";

    SettingsSection claude;
    claude.header = "Claude Code";
    claude.rows.push_back(toggle("Keep Claude responses without asking",
                                 Settings::keepsClaudeResponsesAutomatically));
    claude.rows.push_back(
        toggle("Complete a copied response from its file", Settings::completesFromResponseFile));
    claude.rows.push_back(
        note("When you copy a Claude response, Morvane checks `/tmp/claude-*/response.md` for the "
             "same answer written in full, and offers that instead when the terminal's copy was "
             "truncated or re-wrapped. It reads only that file, only when you copy, and nothing "
             "runs in the background."));
    claude.rows.push_back(
        toggle("Read the current session with " + transcriptKey, Settings::readsClaudeTranscript));
    claude.rows.push_back(control(SettingsControl::claudeFolder, "Claude Code folder"));
    claude.rows.push_back(note("`.claude` unless this computer runs a second setup — a "
                               "`.claude-personal`, say. A folder name inside your home "
                               "directory, not a path."));
    // Decided when the pane is built, unlike rows with a `shown` function, so a later change of
    // the flag appears once `capture` is called again.
    if (actions.transcriptHotKeyUnavailable) {
        claude.rows.push_back(note(transcriptKey +
                                       " is already taken by another app, so the shortcut will "
                                       "not fire. Free it there and restart Morvane.",
                                   Kind::warning));
    }
    claude.rows.push_back(
        note("`/copy` cannot be typed while Claude Code is waiting on a question — the input line "
             "belongs to the prompt — so a long answer above four options is unreachable exactly "
             "when you want it. " +
             transcriptKey +
             " reads the last answer from the session Claude Code is writing under "
             "`~/.claude/projects` and offers it, the same as any other copy.\n\nOff by default: "
             "that directory holds every conversation on this computer. It is read only when you "
             "press the key, nothing is watched, and nothing is stored until you keep it."));
    // The action runs after either flip, so it has to read the setting to know whether to start or
    // stop watching.
    claude.rows.push_back(toggle("Watch /tmp/claude-*/response.md",
                                 Settings::watchesClaudeResponseFiles,
                                 actions.applyFileWatcherSetting));
    claude.rows.push_back(note("`/copy` writes the same answer to a file as well as the "
                               "clipboard. When the file holds a more complete copy, Morvane "
                               "uses it. Off by default; it reads only those files, and never "
                               "scans the disk."));

    const SettingsSection file = controlSection("Library file", SettingsControl::libraryTransfer);
    // The order of this list is the order of the sections in the pane.
    return {general, claude, file};
}

// The window section comes first, then rendering, then two sections that each hold one embedded
// control.
std::vector<SettingsSection> display(const SettingsActions &actions)
{
    SettingsSection window;
    window.rows.push_back(toggle("Show the library panel", Settings::showsLibraryPanel));
    window.rows.push_back(toggle("Show the flame in the system tray", Settings::showsMenuBarIcon));
    // The key in the footer goes through `globalKey`, like the one in the capture pane, so both
    // are spelled by the same rules.
    window.footer = "The tray flame is off unless you ask for it: it adds a menu with your last "
                    "few clips and the switches you reach for most. Either way Morvane opens "
                    "from its launcher, and " +
                    globalKey("⌘⇧V") + " opens it from anywhere.";

    SettingsSection rendering;
    rendering.rows.push_back(
        toggle("Render Claude responses as documents", Settings::parsesClaudeResponses));
    // Carries `applyCaptureSettings`, unlike the rendering toggle above it, because cleaning is
    // among the settings the running capture must hear about.
    rendering.rows.push_back(toggle("Clean up terminal artefacts",
                                    Settings::cleansTerminalArtefacts,
                                    actions.applyCaptureSettings));
    rendering.footer = "Cleaning removes colour escapes, prompt glyphs and the line breaks a "
                       "terminal added. It never touches the inside of a code block, and it "
                       "never changes what gets copied back.";

    const SettingsSection paste =
        controlSection("Automatic paste", SettingsControl::automaticPaste);

    const SettingsSection markdown =
        controlSection("Markdown files", SettingsControl::defaultReader);
    return {window, rendering, paste, markdown};
}

// The actions go unused: no row built here has an `after`, and the embedded controls are named by
// their enumerator alone.
std::vector<SettingsSection> privacy(const SettingsActions &)
{
    SettingsSection statement;
    SettingsRow line = note({});
    // The function is stored, not its result. Turning summaries on or off further down this same
    // pane therefore changes the sentence the next time the row is drawn.
    line.dynamicText = privacyStatement;
    statement.rows.push_back(std::move(line));

    SettingsSection secrets;
    secrets.header = "Secrets";
    secrets.rows.push_back(
        toggle("Never store anything that looks like a secret", Settings::skipsSensitiveContent));
    secrets.rows.push_back(
        toggle("Forget flagged entries after a while", Settings::expiresSensitiveContent));
    SettingsRow lifetime =
        stepper("After %1 minutes", Settings::sensitiveLifetimeMinutes, 1, 240, 1);
    // Hiding the row leaves the stored minutes untouched, so the same number returns when expiry
    // is switched on again.
    lifetime.shown = [](const SettingsStore &settings) {
        return settings.expiresSensitiveContent();
    };
    secrets.rows.push_back(std::move(lifetime));

    const SettingsSection summaries =
        controlSection("Claude session summaries", SettingsControl::sessionSummaries);

    const SettingsSection integration =
        controlSection("Claude Code integration", SettingsControl::claudeIntegration);

    const SettingsSection ignored =
        controlSection("Apps Morvane ignores", SettingsControl::excludedApplications);

    // Has no header; the label travels in the control row instead.
    const SettingsSection clear =
        controlSection({}, SettingsControl::clearLibrary, "Clear the whole library");
    return {statement, secrets, summaries, integration, ignored, clear};
}

// An empty function means the row has no condition, and testing for it first avoids calling it,
// which would throw.
bool isShown(const SettingsRow &row, const SettingsStore &settings)
{
    return !row.shown || row.shown(settings);
}

// `dynamicText` wins over `text` when both are set.
QString text(const SettingsRow &row, const SettingsStore &settings)
{
    return row.dynamicText ? row.dynamicText(settings) : row.text;
}

// Between two bools `!=` flips the value exactly when `inverted` is true. For the clipboard row, a
// stored pause of true gives true != true, so the switch shows off. The row must be a toggle,
// since `toggle` is null in the other kinds.
bool toggleValue(const SettingsRow &row, const SettingsStore &settings)
{
    return settings.value(*row.toggle) != row.inverted;
}

// The same comparison undoes the inversion: on with `inverted` gives true != true, so false is
// stored, and `toggleValue` then reads true again.
void writeToggle(const SettingsRow &row, SettingsStore &settings, bool on)
{
    settings.set(*row.toggle, on != row.inverted);
    // Runs on each write, even one that stores the value already there.
    if (row.after) {
        row.after();
    }
}

// Looks for an exact match and does not fall back to the nearest option, so a number set by other
// means is never shown as something it is not. If two options shared a value, the first would win.
std::optional<std::size_t> pickerSelection(const SettingsRow &row, const SettingsStore &settings)
{
    const std::int64_t stored = settings.value(*row.number);
    for (std::size_t i = 0; i < row.options.size(); ++i) {
        if (row.options[i].value == stored) {
            return i;
        }
    }
    return std::nullopt;
}

void writePicker(const SettingsRow &row, SettingsStore &settings, std::size_t option)
{
    // Nothing is stored and no action runs for an index outside the list. That includes a combo
    // box's -1 for no selection, which becomes a huge number as a std::size_t.
    if (option >= row.options.size()) {
        return;
    }
    settings.set(*row.number, row.options[option].value);
    if (row.after) {
        row.after();
    }
}

// Shows the stored number without clamping it: a history limit stored as 30 reads "Keep 30
// entries" although the stepper starts at 50.
QString stepperLabel(const SettingsRow &row, const SettingsStore &settings)
{
    return row.stepperFormat.arg(static_cast<qlonglong>(settings.value(*row.number)));
}

void writeStepper(const SettingsRow &row, SettingsStore &settings, std::int64_t value)
{
    // For the history row 20050 becomes 20000 and 49 becomes 50, while 75 is stored as it is,
    // since values are not rounded to the step. `std::clamp` needs `minimum` to be no greater than
    // `maximum`.
    settings.set(*row.number, std::clamp(value, row.minimum, row.maximum));
    if (row.after) {
        row.after();
    }
}

// The switch in the summary control, the privacy statement and the About text all ask here, so a
// new condition added in this place reaches them together.
bool summariesRun(const SettingsStore &settings)
{
    return settings.generatesClaudeSummaries() &&
           settings.claudePrivacyMode() != ClaudePrivacyMode::metadataOnly;
}

QString privacyStatement(const SettingsStore &settings)
{
    if (summariesRun(settings)) {
        return "Your library stays on this computer. Morvane itself makes no network requests "
               "and has no account and no analytics, but while session summaries are on it "
               "sends session text to the model through your `claude` tool.";
    }
    return "Everything stays on this computer. Morvane makes no network requests, has no "
           "account, no analytics, and sends nothing to any model.";
}

// The plural follows the count: 1 gives "1 clip", while 0 and 2 give "clips". The number is filled
// in first and holds no "%", so the second `arg` finds just its own marker.
QString clearLibraryQuestion(std::size_t clipCount)
{
    return QString("Clear the whole library? This deletes all %1 %2 for good; collections "
                   "stay.")
        .arg(static_cast<qulonglong>(clipCount))
        .arg(clipCount == 1 ? "clip" : "clips");
}

} // namespace morvane::SettingsPanes
