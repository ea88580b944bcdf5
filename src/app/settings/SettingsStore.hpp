/*
 * Connects typed setting descriptors with a QObject whose fields hold the current values. A getter
 * returns its field without touching the user defaults; a setter hands its value and descriptor to
 * set(), which stores, writes, checks the write and then signals. Generic code can do the same
 * through value() and set() with any descriptor, or walk all of them with Settings::forEach. The
 * capture and retention policies have no field and no setter: they are derived from other settings
 * and have change signals of their own.
 */
#pragma once

// The one model of every user preference. It reads the user defaults once, at
// construction, and from then on its properties are the truth: every assignment writes its
// key at once (even when the value is unchanged), and the property's observers hear of it
// only when the value really changed. Range checks apply only when reading at start, so a
// value out of range written in one run is replaced by its default at the next.
//
// Each stored setting is declared once, as a descriptor in `Settings`: its key, default,
// reading rule, writing rule, field and change signal. The store reads, writes and
// notifies through the descriptors, and the settings window builds its rows from them.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QObject>

#include "core/claude/privacy/ClaudePrivacyMode.hpp"
#include "core/claude/privacy/ClaudeRetentionPolicy.hpp"
#include "core/claude/privacy/ClaudeRetentionWindow.hpp"
#include "core/clipboard/CapturePolicy.hpp"
#include "core/settings/AppearanceMode.hpp"
#include "core/settings/SessionsZoom.hpp"
#include "core/settings/TextScale.hpp"
#include "core/settings/Typeset.hpp"
#include "core/settings/WorkspaceMode.hpp"

namespace morvane {

// Declared ahead because the descriptor holds pointers to members of the store, while the store's
// own inline methods need the complete descriptors. Pointers to members may name a class that is
// not yet defined.
class SettingsStore;
// Used here only by reference, so code that includes this header does not need the class
// definition. That is also why reportFailedWrite, which calls a method on it, is defined in the
// source file.
class UserDefaults;

// Ties one setting's storage rules to its place in the store. The functions receive the descriptor
// itself, so one reader such as a positive-integer reader serves many settings, each with its own
// key and default. The key is a view and owns no text, so it must refer to something that lives as
// long as the descriptor, such as a string literal.
template <typename T> struct SettingDescriptor {
    using Value = T;

    // The key in the user defaults (the group of keys a typeset is stored under has no
    // single key; its name stands for them).
    std::string_view key;
    // Handed to the reader with the rest of the descriptor; the reader decides when it applies,
    // and it may build its result without it.
    T defaultValue;
    // The stored value when it is usable, else the default.
    T (*read)(const UserDefaults &, const SettingDescriptor &);
    // Returns nothing about success. The store asks the user defaults afterwards, in
    // reportFailedWrite.
    void (*write)(UserDefaults &, const SettingDescriptor &, const T &);
    // A pointer to member, not to an object: it needs a store to be applied to, as in
    // this->*setting.field, so the descriptors can be static and shared.
    T SettingsStore::*field;
    // Carries no value. Observers fetch the new one through the getter, which already returns it
    // when the signal arrives.
    void (SettingsStore::*changed)();
};

// Every stored setting, declared once.
struct Settings {
    // A new setting needs a declaration here, a definition in the source file, a visit in forEach,
    // and a field and signal in the store, usually with a property, getter and setter.
    static const SettingDescriptor<AppearanceMode> appearance;
    static const SettingDescriptor<bool> monitoringPaused;
    static const SettingDescriptor<std::int64_t> historyLimit;
    static const SettingDescriptor<std::int64_t> maximumCharacterCount;
    // Unlike the maximum, a stored 0 or negative number is read back as it is.
    static const SettingDescriptor<std::int64_t> minimumCharacterCount;
    static const SettingDescriptor<std::vector<std::string>> excludedBundleIdentifiers;
    static const SettingDescriptor<bool> skipsSensitiveContent;
    static const SettingDescriptor<bool> expiresSensitiveContent;
    // In minutes. It has an effect on the capture policy only while expiresSensitiveContent is on.
    static const SettingDescriptor<std::int64_t> sensitiveLifetimeMinutes;
    static const SettingDescriptor<bool> cleansTerminalArtefacts;
    static const SettingDescriptor<bool> parsesClaudeResponses;
    static const SettingDescriptor<bool> automaticPasteEnabled;
    static const SettingDescriptor<bool> watchesClaudeResponseFiles;
    static const SettingDescriptor<bool> readsClaudeTranscript;
    static const SettingDescriptor<std::string> claudeDirectoryName;
    // Best assigned through setWatchesClaudeTranscript, which also turns on readsClaudeTranscript;
    // set() with this descriptor does not.
    static const SettingDescriptor<bool> watchesClaudeTranscript;
    static const SettingDescriptor<bool> completesFromResponseFile;
    static const SettingDescriptor<bool> keepsClaudeResponsesAutomatically;
    static const SettingDescriptor<bool> showsLibraryPanel;
    static const SettingDescriptor<WorkspaceMode> workspaceMode;
    static const SettingDescriptor<ClaudePrivacyMode> claudePrivacyMode;
    static const SettingDescriptor<ClaudeRetentionWindow> claudeRetentionWindow;
    static const SettingDescriptor<std::vector<std::string>> claudeExcludedProjectGlobs;
    static const SettingDescriptor<bool> generatesClaudeSummaries;
    // A factor above 0, with 1.0 as the default; it need not be one of the zoom steps.
    static const SettingDescriptor<double> sessionsZoom;
    static const SettingDescriptor<bool> showsMenuBarIcon;
    static const SettingDescriptor<std::int64_t> capturePromptSeconds;
    static const SettingDescriptor<TextScale> textScale;
    static const SettingDescriptor<std::string> themeID;
    // The one setting spread over several keys, so code that uses its key to look up the stored
    // value would find nothing written there by this store.
    static const SettingDescriptor<Typeset> typeset;

    // Calls `visit` with each descriptor above, in that order.
    template <typename Visit> static void forEach(Visit &&visit)
    {
        // The visitor is called with several descriptor types, so it must be generic. A descriptor
        // left out of this list is never loaded: the constructor fills the fields only through
        // this walk, and a plain field such as a bool or an integer would then hold an
        // indeterminate value.
        visit(appearance);
        visit(monitoringPaused);
        visit(historyLimit);
        visit(maximumCharacterCount);
        visit(minimumCharacterCount);
        visit(excludedBundleIdentifiers);
        visit(skipsSensitiveContent);
        visit(expiresSensitiveContent);
        visit(sensitiveLifetimeMinutes);
        visit(cleansTerminalArtefacts);
        visit(parsesClaudeResponses);
        visit(automaticPasteEnabled);
        visit(watchesClaudeResponseFiles);
        visit(readsClaudeTranscript);
        visit(claudeDirectoryName);
        visit(watchesClaudeTranscript);
        visit(completesFromResponseFile);
        visit(keepsClaudeResponsesAutomatically);
        visit(showsLibraryPanel);
        visit(workspaceMode);
        visit(claudePrivacyMode);
        visit(claudeRetentionWindow);
        visit(claudeExcludedProjectGlobs);
        visit(generatesClaudeSummaries);
        visit(sessionsZoom);
        visit(showsMenuBarIcon);
        visit(capturePromptSeconds);
        visit(textScale);
        visit(themeID);
        visit(typeset);
    }
};

// Holds the live values; after construction the user defaults are only written to, not read again,
// so a change made to them elsewhere goes unnoticed until the next start. No lock guards the
// fields, so reads and assignments belong on one thread. The getters and setters exist as named
// functions because the Qt properties above them refer to them by name; value() and set() offer
// the same access by descriptor.
class SettingsStore final : public QObject {
    Q_OBJECT
    Q_PROPERTY(
        AppearanceMode appearance READ appearance WRITE setAppearance NOTIFY appearanceChanged)
    Q_PROPERTY(bool isMonitoringPaused READ isMonitoringPaused WRITE setMonitoringPaused NOTIFY
                   monitoringPausedChanged)
    Q_PROPERTY(std::int64_t historyLimit READ historyLimit WRITE setHistoryLimit NOTIFY
                   historyLimitChanged)
    Q_PROPERTY(std::int64_t maximumCharacterCount READ maximumCharacterCount WRITE
                   setMaximumCharacterCount NOTIFY maximumCharacterCountChanged)
    Q_PROPERTY(std::int64_t minimumCharacterCount READ minimumCharacterCount WRITE
                   setMinimumCharacterCount NOTIFY minimumCharacterCountChanged)
    Q_PROPERTY(std::vector<std::string> excludedBundleIdentifiers READ excludedBundleIdentifiers
                   WRITE setExcludedBundleIdentifiers NOTIFY excludedBundleIdentifiersChanged)
    Q_PROPERTY(bool skipsSensitiveContent READ skipsSensitiveContent WRITE setSkipsSensitiveContent
                   NOTIFY skipsSensitiveContentChanged)
    Q_PROPERTY(bool expiresSensitiveContent READ expiresSensitiveContent WRITE
                   setExpiresSensitiveContent NOTIFY expiresSensitiveContentChanged)
    Q_PROPERTY(std::int64_t sensitiveLifetimeMinutes READ sensitiveLifetimeMinutes WRITE
                   setSensitiveLifetimeMinutes NOTIFY sensitiveLifetimeMinutesChanged)
    Q_PROPERTY(bool cleansTerminalArtefacts READ cleansTerminalArtefacts WRITE
                   setCleansTerminalArtefacts NOTIFY cleansTerminalArtefactsChanged)
    Q_PROPERTY(bool parsesClaudeResponses READ parsesClaudeResponses WRITE setParsesClaudeResponses
                   NOTIFY parsesClaudeResponsesChanged)
    Q_PROPERTY(bool automaticPasteEnabled READ automaticPasteEnabled WRITE setAutomaticPasteEnabled
                   NOTIFY automaticPasteEnabledChanged)
    Q_PROPERTY(bool watchesClaudeResponseFiles READ watchesClaudeResponseFiles WRITE
                   setWatchesClaudeResponseFiles NOTIFY watchesClaudeResponseFilesChanged)
    Q_PROPERTY(bool readsClaudeTranscript READ readsClaudeTranscript WRITE setReadsClaudeTranscript
                   NOTIFY readsClaudeTranscriptChanged)
    Q_PROPERTY(std::string claudeDirectoryName READ claudeDirectoryName WRITE setClaudeDirectoryName
                   NOTIFY claudeDirectoryNameChanged)
    Q_PROPERTY(bool watchesClaudeTranscript READ watchesClaudeTranscript WRITE
                   setWatchesClaudeTranscript NOTIFY watchesClaudeTranscriptChanged)
    Q_PROPERTY(bool completesFromResponseFile READ completesFromResponseFile WRITE
                   setCompletesFromResponseFile NOTIFY completesFromResponseFileChanged)
    Q_PROPERTY(
        bool keepsClaudeResponsesAutomatically READ keepsClaudeResponsesAutomatically WRITE
            setKeepsClaudeResponsesAutomatically NOTIFY keepsClaudeResponsesAutomaticallyChanged)
    Q_PROPERTY(bool showsLibraryPanel READ showsLibraryPanel WRITE setShowsLibraryPanel NOTIFY
                   showsLibraryPanelChanged)
    Q_PROPERTY(WorkspaceMode workspaceMode READ workspaceMode WRITE setWorkspaceMode NOTIFY
                   workspaceModeChanged)
    Q_PROPERTY(ClaudePrivacyMode claudePrivacyMode READ claudePrivacyMode WRITE setClaudePrivacyMode
                   NOTIFY claudePrivacyModeChanged)
    Q_PROPERTY(ClaudeRetentionWindow claudeRetentionWindow READ claudeRetentionWindow WRITE
                   setClaudeRetentionWindow NOTIFY claudeRetentionWindowChanged)
    Q_PROPERTY(std::vector<std::string> claudeExcludedProjectGlobs READ claudeExcludedProjectGlobs
                   WRITE setClaudeExcludedProjectGlobs NOTIFY claudeExcludedProjectGlobsChanged)
    Q_PROPERTY(bool generatesClaudeSummaries READ generatesClaudeSummaries WRITE
                   setGeneratesClaudeSummaries NOTIFY generatesClaudeSummariesChanged)
    Q_PROPERTY(
        double sessionsZoom READ sessionsZoom WRITE setSessionsZoom NOTIFY sessionsZoomChanged)
    Q_PROPERTY(bool showsMenuBarIcon READ showsMenuBarIcon WRITE setShowsMenuBarIcon NOTIFY
                   showsMenuBarIconChanged)
    Q_PROPERTY(std::int64_t capturePromptSeconds READ capturePromptSeconds WRITE
                   setCapturePromptSeconds NOTIFY capturePromptSecondsChanged)
    Q_PROPERTY(TextScale textScale READ textScale WRITE setTextScale NOTIFY textScaleChanged)
    Q_PROPERTY(std::string themeID READ themeID WRITE setThemeID NOTIFY themeIDChanged)
    Q_PROPERTY(Typeset typeset READ typeset WRITE setTypeset NOTIFY typesetChanged)
    Q_PROPERTY(CapturePolicy capturePolicy READ capturePolicy NOTIFY capturePolicyChanged)
    Q_PROPERTY(ClaudeRetentionPolicy claudeRetentionPolicy READ claudeRetentionPolicy NOTIFY
                   claudeRetentionPolicyChanged)

public:
    // The zoom steps of the coding-sessions workspace.
    static constexpr const std::array<double, 7> &sessionsZoomSteps = SessionsZoom::steps;

    // Reads every key once; writes nothing. `defaults` must outlive the store.
    explicit SettingsStore(UserDefaults &defaults, QObject *parent = nullptr);

    // The type follows from the descriptor, so asking for a bool setting as an integer does not
    // compile. The result refers to the live field and shows later assignments; copy it to keep an
    // old value.
    template <typename T> const T &value(const SettingDescriptor<T> &setting) const
    {
        return this->*setting.field;
    }
    // Writes the key at once (even when the value is unchanged) and notifies only a real
    // change.
    template <typename T> void set(const SettingDescriptor<T> &setting, T value);

    AppearanceMode appearance() const { return m_appearance; }
    bool isMonitoringPaused() const { return m_isMonitoringPaused; }
    std::int64_t historyLimit() const { return m_historyLimit; }
    std::int64_t maximumCharacterCount() const { return m_maximumCharacterCount; }
    std::int64_t minimumCharacterCount() const { return m_minimumCharacterCount; }
    // Returned by reference to avoid copying the list. An assignment replaces the contents, so do
    // not keep iterators or elements across a call to the setter.
    const std::vector<std::string> &excludedBundleIdentifiers() const
    {
        return m_excludedBundleIdentifiers;
    }
    bool skipsSensitiveContent() const { return m_skipsSensitiveContent; }
    bool expiresSensitiveContent() const { return m_expiresSensitiveContent; }
    // Returns the minutes whether or not expiry is on; capturePolicy() is the place that combines
    // the two.
    std::int64_t sensitiveLifetimeMinutes() const { return m_sensitiveLifetimeMinutes; }
    bool cleansTerminalArtefacts() const { return m_cleansTerminalArtefacts; }
    bool parsesClaudeResponses() const { return m_parsesClaudeResponses; }
    bool automaticPasteEnabled() const { return m_automaticPasteEnabled; }
    bool watchesClaudeResponseFiles() const { return m_watchesClaudeResponseFiles; }
    bool readsClaudeTranscript() const { return m_readsClaudeTranscript; }
    const std::string &claudeDirectoryName() const { return m_claudeDirectoryName; }
    bool watchesClaudeTranscript() const { return m_watchesClaudeTranscript; }
    bool completesFromResponseFile() const { return m_completesFromResponseFile; }
    bool keepsClaudeResponsesAutomatically() const { return m_keepsClaudeResponsesAutomatically; }
    bool showsLibraryPanel() const { return m_showsLibraryPanel; }
    WorkspaceMode workspaceMode() const { return m_workspaceMode; }
    ClaudePrivacyMode claudePrivacyMode() const { return m_claudePrivacyMode; }
    ClaudeRetentionWindow claudeRetentionWindow() const { return m_claudeRetentionWindow; }
    const std::vector<std::string> &claudeExcludedProjectGlobs() const
    {
        return m_claudeExcludedProjectGlobs;
    }
    bool generatesClaudeSummaries() const { return m_generatesClaudeSummaries; }
    // The exact factor as assigned or loaded, which can lie between two steps.
    double sessionsZoom() const { return m_sessionsZoom; }
    bool showsMenuBarIcon() const { return m_showsMenuBarIcon; }
    std::int64_t capturePromptSeconds() const { return m_capturePromptSeconds; }
    TextScale textScale() const { return m_textScale; }
    const std::string &themeID() const { return m_themeID; }
    // Refers to the live field; to change one part, copy the typeset, edit the copy and pass it to
    // setTypeset.
    const Typeset &typeset() const { return m_typeset; }

    void setAppearance(AppearanceMode value) { set(Settings::appearance, value); }
    void setMonitoringPaused(bool value) { set(Settings::monitoringPaused, value); }
    // No range check happens here. After setHistoryLimit(0) the getter returns 0 and 0 is stored;
    // the next start reads it as 500. Callers that offer free input have to check it themselves.
    void setHistoryLimit(std::int64_t value) { set(Settings::historyLimit, value); }
    void setMaximumCharacterCount(std::int64_t value)
    {
        set(Settings::maximumCharacterCount, value);
    }
    // A 0 given here also holds after a restart, because this setting is read without a lower
    // bound.
    void setMinimumCharacterCount(std::int64_t value)
    {
        set(Settings::minimumCharacterCount, value);
    }
    // Taken by value and moved on, so a caller that no longer needs its list can move it in. Order
    // and duplicates are kept, and the same entries in another order count as a change.
    void setExcludedBundleIdentifiers(std::vector<std::string> value)
    {
        set(Settings::excludedBundleIdentifiers, std::move(value));
    }
    void setSkipsSensitiveContent(bool value) { set(Settings::skipsSensitiveContent, value); }
    // A real change also announces the capture policy, since the lifetime appears in it or
    // disappears from it.
    void setExpiresSensitiveContent(bool value) { set(Settings::expiresSensitiveContent, value); }
    // Counted in minutes: 10 gives a lifetime of 600 seconds in the capture policy while expiry is
    // on.
    void setSensitiveLifetimeMinutes(std::int64_t value)
    {
        set(Settings::sensitiveLifetimeMinutes, value);
    }
    void setCleansTerminalArtefacts(bool value) { set(Settings::cleansTerminalArtefacts, value); }
    void setParsesClaudeResponses(bool value) { set(Settings::parsesClaudeResponses, value); }
    void setAutomaticPasteEnabled(bool value) { set(Settings::automaticPasteEnabled, value); }
    void setWatchesClaudeResponseFiles(bool value)
    {
        set(Settings::watchesClaudeResponseFiles, value);
    }
    // Assigns reading alone. The link between the two transcript settings runs from watching to
    // reading, not back.
    void setReadsClaudeTranscript(bool value) { set(Settings::readsClaudeTranscript, value); }
    void setClaudeDirectoryName(std::string value)
    {
        set(Settings::claudeDirectoryName, std::move(value));
    }
    // Not a plain forward like the other setters, hence defined in the source file: turning
    // watching on makes a second assignment, with its own write and signal.
    void setWatchesClaudeTranscript(bool value);
    void setCompletesFromResponseFile(bool value)
    {
        set(Settings::completesFromResponseFile, value);
    }
    void setKeepsClaudeResponsesAutomatically(bool value)
    {
        set(Settings::keepsClaudeResponsesAutomatically, value);
    }
    void setShowsLibraryPanel(bool value) { set(Settings::showsLibraryPanel, value); }
    void setWorkspaceMode(WorkspaceMode value) { set(Settings::workspaceMode, value); }
    void setClaudePrivacyMode(ClaudePrivacyMode value) { set(Settings::claudePrivacyMode, value); }
    void setClaudeRetentionWindow(ClaudeRetentionWindow value)
    {
        set(Settings::claudeRetentionWindow, value);
    }
    // The patterns are stored as given; claudeRetentionPolicy() brings them into normal form each
    // time it is read.
    void setClaudeExcludedProjectGlobs(std::vector<std::string> value)
    {
        set(Settings::claudeExcludedProjectGlobs, std::move(value));
    }
    void setGeneratesClaudeSummaries(bool value) { set(Settings::generatesClaudeSummaries, value); }
    // Accepts any factor and does not move it to a step. A 0 or negative factor lasts only for
    // this run, as the next start reads it as 1.0.
    void setSessionsZoom(double value) { set(Settings::sessionsZoom, value); }
    void setShowsMenuBarIcon(bool value) { set(Settings::showsMenuBarIcon, value); }
    void setCapturePromptSeconds(std::int64_t value) { set(Settings::capturePromptSeconds, value); }
    void setTextScale(TextScale value) { set(Settings::textScale, value); }
    void setThemeID(std::string value) { set(Settings::themeID, std::move(value)); }
    // Compared and written as a whole: changing just the size writes all ten keys again and gives
    // one typesetChanged.
    void setTypeset(Typeset value) { set(Settings::typeset, std::move(value)); }

    // Built fresh on every read: the character limits, the excluded applications as a set,
    // the skip flag, and a sensitive lifetime of the minutes × 60 seconds while expiry is
    // on (absent otherwise).
    CapturePolicy capturePolicy() const;
    // Built fresh on every read: the retention window and one glob per excluded project
    // pattern, in normal form, empty ones kept.
    ClaudeRetentionPolicy claudeRetentionPolicy() const;
    // Puts the default excluded applications back, through the ordinary assignment.
    void resetExcludedBundleIdentifiers();
    // Index in `sessionsZoomSteps` of the step nearest to `sessionsZoom`.
    std::size_t nearestSessionsZoomStep() const;

    // The default of the excluded applications: the capture policy's set, sorted.
    static std::vector<std::string> defaultExcludedBundleIdentifiers();

signals:
    // A write of the user defaults could not be saved to disk; the value holds until quit.
    void writeFailed();
    // The derived values change with what they are read from: the capture policy with its
    // five settings (the lifetime only while expiry is on), the retention policy with the
    // window and the project patterns.
    void capturePolicyChanged();
    // Fires once for each source that changes, so assigning a new window and new patterns gives
    // two signals, the first while the patterns are still the old ones.
    void claudeRetentionPolicyChanged();
    // This signal and the ones below belong to one setting each and are emitted by set() through
    // the descriptor. None has an argument, which lets one pointer type in the descriptor hold
    // them all.
    void appearanceChanged();
    void monitoringPausedChanged();
    void historyLimitChanged();
    void maximumCharacterCountChanged();
    void minimumCharacterCountChanged();
    void excludedBundleIdentifiersChanged();
    void skipsSensitiveContentChanged();
    void expiresSensitiveContentChanged();
    // Fires for each real change of the minutes, even while expiry is off; only the capture policy
    // signal depends on that switch.
    void sensitiveLifetimeMinutesChanged();
    void cleansTerminalArtefactsChanged();
    void parsesClaudeResponsesChanged();
    void automaticPasteEnabledChanged();
    void watchesClaudeResponseFilesChanged();
    void readsClaudeTranscriptChanged();
    void claudeDirectoryNameChanged();
    void watchesClaudeTranscriptChanged();
    void completesFromResponseFileChanged();
    void keepsClaudeResponsesAutomaticallyChanged();
    void showsLibraryPanelChanged();
    void workspaceModeChanged();
    void claudePrivacyModeChanged();
    void claudeRetentionWindowChanged();
    void claudeExcludedProjectGlobsChanged();
    void generatesClaudeSummariesChanged();
    void sessionsZoomChanged();
    void showsMenuBarIconChanged();
    void capturePromptSecondsChanged();
    void textScaleChanged();
    void themeIDChanged();
    void typesetChanged();

private:
    // The descriptors take the addresses of private fields, and this declaration gives their
    // initialisers that access. Without it the fields would have to be public.
    friend struct Settings;

    // Tells writeFailed when the last write of the defaults did not reach the disk.
    void reportFailedWrite();

    // Borrowed, not owned. Each assignment uses it, so it must stay valid for as long as the store
    // can be written to.
    UserDefaults &m_defaults;
    // None of the fields from here on has an initialiser; the constructor's walk over the
    // descriptors gives them their first values. Do not read one before that walk has finished.
    AppearanceMode m_appearance;
    bool m_isMonitoringPaused;
    std::int64_t m_historyLimit;
    std::int64_t m_maximumCharacterCount;
    std::int64_t m_minimumCharacterCount;
    std::vector<std::string> m_excludedBundleIdentifiers;
    bool m_skipsSensitiveContent;
    bool m_expiresSensitiveContent;
    // Kept while expiry is off, so the number is still there when it is turned on again.
    std::int64_t m_sensitiveLifetimeMinutes;
    bool m_cleansTerminalArtefacts;
    bool m_parsesClaudeResponses;
    bool m_automaticPasteEnabled;
    bool m_watchesClaudeResponseFiles;
    bool m_readsClaudeTranscript;
    std::string m_claudeDirectoryName;
    bool m_watchesClaudeTranscript;
    bool m_completesFromResponseFile;
    bool m_keepsClaudeResponsesAutomatically;
    bool m_showsLibraryPanel;
    WorkspaceMode m_workspaceMode;
    ClaudePrivacyMode m_claudePrivacyMode;
    ClaudeRetentionWindow m_claudeRetentionWindow;
    // The patterns as entered, not in normal form, so that an editor shows what was typed.
    std::vector<std::string> m_claudeExcludedProjectGlobs;
    bool m_generatesClaudeSummaries;
    double m_sessionsZoom;
    bool m_showsMenuBarIcon;
    std::int64_t m_capturePromptSeconds;
    TextScale m_textScale;
    std::string m_themeID;
    Typeset m_typeset;
};

// The one path by which settings change after construction. It stands in the header because it is
// a template that other source files may instantiate. Taking the value by copy makes it possible
// to pass the field's own current value, as in set(setting, store.value(setting)), without reading
// from something being overwritten.
template <typename T> void SettingsStore::set(const SettingDescriptor<T> &setting, T value)
{
    T &field = this->*setting.field;
    // Decided before the assignment, since afterwards the old value is gone and the argument has
    // been moved from. It asks for an equality operator on every setting type.
    const bool differs = !(field == value);
    // The field changes before anything is written or emitted, so each observer called below
    // already sees the new value through the getter.
    field = std::move(value);
    // Passes the field, not the argument, whose content may have been moved away in the line
    // above. The write does not depend on the comparison: assigning 500 to a limit that is 500
    // only by default still stores the key.
    setting.write(m_defaults, setting, field);
    // Must follow the write directly, because it asks about the last one. A failure does not undo
    // the field, and the change signal below is still sent, after writeFailed.
    reportFailedWrite();
    if (differs) {
        // The last step, so an observer may assign settings itself: this call has finished its own
        // write and does not touch the field again. The parentheses are needed because a call
        // binds more tightly than the ->* operator.
        emit(this->*setting.changed)();
    }
}

} // namespace morvane
