/*
 * Defines how each preference is read from and written to the user defaults, and the store that
 * holds the live values. Small reader and writer functions are plugged into one descriptor per
 * setting; the constructor runs every reader once to fill the fields, and later assignments go
 * through the descriptor's writer. The constructor also chains single change signals to the two
 * policy signals, so observers of a derived policy need not know its sources. Both policies are
 * computed from the fields on request. Some descriptors are initialised at run time, so a store
 * must not be built before that has happened.
 */
#include "app/settings/SettingsStore.hpp"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "core/codable/RawEnum.hpp"
#include "platform/settings/UserDefaults.hpp"

namespace morvane {
namespace {

// The readers and writers below must match the descriptor's function pointer types exactly, which
// is why each takes the whole descriptor and small values such as bool by const reference.
template <typename T> using Descriptor = SettingDescriptor<T>;

// A stored text that is one of the enumeration's raw values, else the fallback.
template <RawEnum E>
E rawValueReading(const UserDefaults &defaults, std::string_view key, E fallback)
{
    // Two separate failures lead to the fallback: no text under the key, or a text fromRawValue
    // does not know. An unknown text is ignored in memory only; nothing here rewrites it until the
    // setting is next assigned.
    if (const auto text = defaults.text(key)) {
        return fromRawValue<E>(*text).value_or(fallback);
    }
    return fallback;
}

// Gives rawValueReading the shape of a descriptor's read function. readTypeset calls the helper
// directly, because its leading and flow have keys but no descriptors of their own.
template <RawEnum E> E readRawValue(const UserDefaults &defaults, const Descriptor<E> &setting)
{
    return rawValueReading(defaults, setting.key, setting.defaultValue);
}

// The loose view: numbers and number texts count too.
bool readLooseBoolean(const UserDefaults &defaults, const Descriptor<bool> &setting)
{
    // The presence test keeps a missing key apart from a stored false, so the default still
    // applies when nothing is stored.
    return defaults.object(setting.key) ? defaults.boolean(setting.key) : setting.defaultValue;
}

// The strict view: when typedBoolean yields no value, the default stands. Among the descriptors
// below, every switch that defaults to true uses this reader and every switch that defaults to
// false uses the loose one, so choose the reader together with the default.
bool readBoolean(const UserDefaults &defaults, const Descriptor<bool> &setting)
{
    return defaults.typedBoolean(setting.key).value_or(setting.defaultValue);
}

// The loose integer view, with values below 1 taken as absent.
std::int64_t readPositiveInteger(const UserDefaults &defaults,
                                 const Descriptor<std::int64_t> &setting)
{
    const std::int64_t value = defaults.integer(setting.key);
    // For historyLimit, a stored 1 is kept while 0 or -3 gives 500. There is no upper bound.
    return value >= 1 ? value : setting.defaultValue;
}

// The strict view without a range check: a stored 0 or negative integer is kept. With
// minimumCharacterCount a stored 0 reads as 0, where readPositiveInteger would turn it into 200.
std::int64_t readInteger(const UserDefaults &defaults, const Descriptor<std::int64_t> &setting)
{
    return defaults.typedInteger(setting.key).value_or(setting.defaultValue);
}

// The loose number view, with values of 0 and below taken as absent.
double readPositiveNumber(const UserDefaults &defaults, const Descriptor<double> &setting)
{
    const double value = defaults.number(setting.key);
    // Fractions such as 0.5 pass. The comparison is also false for NaN, which therefore gives the
    // default too.
    return value > 0 ? value : setting.defaultValue;
}

std::string readText(const UserDefaults &defaults, const Descriptor<std::string> &setting)
{
    // Only an absent value is replaced; a text that is present but empty is kept as it is.
    return defaults.text(setting.key).value_or(setting.defaultValue);
}

std::vector<std::string> readTextList(const UserDefaults &defaults,
                                      const Descriptor<std::vector<std::string>> &setting)
{
    // A list that is present but empty counts as a value, so someone who removed every entry does
    // not get the default entries back at the next start.
    return defaults.textList(setting.key).value_or(setting.defaultValue);
}

// A missing key reads as 0, which gives the standard step.
TextScale readTextScale(const UserDefaults &defaults, const Descriptor<TextScale> &setting)
{
    // The descriptor's default is not consulted: the step is chosen from the number alone.
    // Changing the default in Settings::textScale would therefore not change what a missing key
    // reads as.
    return TextScale::nearest(defaults.number(setting.key));
}

// Assembles the typeset from separate keys and ignores the descriptor's own key. Each part falls
// back by itself, so one unusable value does not discard the others.
Typeset readTypeset(const UserDefaults &defaults, const Descriptor<Typeset> &setting)
{
    const Typeset &standard = setting.defaultValue;
    // Starting from a copy of the default means the measure and size below need no else branch:
    // when their key yields nothing, the copied value simply stays.
    Typeset typeset = standard;
    // Unlike the readers that reject a value out of range and take the default, measure and size
    // pass a stored value through a clamp. Only a value the typed view does not deliver leaves the
    // default in place.
    if (const auto measure = defaults.typedInteger("typeMeasure")) {
        typeset.measure = TypeMeasure::clamped(*measure);
    }
    if (const auto size = defaults.typedNumber("typeSize")) {
        typeset.size = Typeset::clampedSize(*size);
    }
    // These two share the enumeration rule of the single settings: an unknown raw value counts as
    // missing.
    typeset.leading = rawValueReading(defaults, "typeLeading", standard.leading);
    typeset.flow = rawValueReading(defaults, "typeFlow", standard.flow);
    typeset.headingFontID = defaults.text("headingFontID").value_or(standard.headingFontID);
    typeset.bodyFontID = defaults.text("bodyFontID").value_or(standard.bodyFontID);
    typeset.monoFontID = defaults.text("monoFontID").value_or(standard.monoFontID);
    // A missing key goes through fromStored as well, so that function, and not the default
    // typeset, decides what an absent Hebrew choice means. The same holds for the next two lines.
    typeset.headingHebrew = HebrewChoice::fromStored(defaults.text("headingHebrewID").value_or(""));
    typeset.bodyHebrew = HebrewChoice::fromStored(defaults.text("bodyHebrewID").value_or(""));
    typeset.monoHebrew = HebrewChoice::fromStored(defaults.text("monoHebrewID").value_or(""));
    return typeset;
}

// Stores the same raw text that rawValueReading looks up, so a renamed raw value makes texts
// stored earlier read as the default.
template <RawEnum E>
void writeRawValue(UserDefaults &defaults, const Descriptor<E> &setting, const E &value)
{
    defaults.setText(setting.key, rawValue(value));
}

void writeBoolean(UserDefaults &defaults, const Descriptor<bool> &setting, const bool &value)
{
    defaults.setBoolean(setting.key, value);
}

void writeInteger(UserDefaults &defaults, const Descriptor<std::int64_t> &setting,
                  const std::int64_t &value)
{
    defaults.setInteger(setting.key, value);
}

void writeNumber(UserDefaults &defaults, const Descriptor<double> &setting, const double &value)
{
    defaults.setNumber(setting.key, value);
}

void writeText(UserDefaults &defaults, const Descriptor<std::string> &setting,
               const std::string &value)
{
    defaults.setText(setting.key, value);
}

// Replaces the whole list under the key; nothing is merged with what was stored before, and order
// and duplicates are passed on unchanged.
void writeTextList(UserDefaults &defaults, const Descriptor<std::vector<std::string>> &setting,
                   const std::vector<std::string> &value)
{
    defaults.setTextList(setting.key, value);
}

void writeTextScale(UserDefaults &defaults, const Descriptor<TextScale> &setting,
                    const TextScale &value)
{
    // The multiplier is stored, not the position of a step. If the steps change, readTextScale
    // still maps an old number to the nearest step there is.
    defaults.setNumber(setting.key, value.multiplier());
}

// All ten keys in one write of the file.
void writeTypeset(UserDefaults &defaults, const Descriptor<Typeset> &, const Typeset &typeset)
{
    // The key names must stay equal to those in readTypeset; a name changed on one side only would
    // silently read as missing at the next start.
    Json keys = Json::object();
    keys["typeMeasure"] = typeset.measure.characters;
    keys["typeSize"] = typeset.size;
    // The enumerations go in as raw text, the form rawValueReading expects back.
    keys["typeLeading"] = std::string(rawValue(typeset.leading));
    keys["typeFlow"] = std::string(rawValue(typeset.flow));
    keys["headingFontID"] = typeset.headingFontID;
    keys["bodyFontID"] = typeset.bodyFontID;
    keys["monoFontID"] = typeset.monoFontID;
    keys["headingHebrewID"] = typeset.headingHebrew.stored();
    keys["bodyHebrewID"] = typeset.bodyHebrew.stored();
    keys["monoHebrewID"] = typeset.monoHebrew.stored();
    // One call matters for error reporting too: reportFailedWrite asks only about the last write,
    // so with ten separate writes an early failure could be hidden by a later success.
    defaults.setValues(keys);
}

} // namespace

using Store = SettingsStore;

// The initialisers are positional: key, default, reader, writer, field, signal. Two settings of
// the same type could swap fields or signals without a compile error, so check that all names in
// an entry belong together.
const Descriptor<AppearanceMode> Settings::appearance{
    "appearance",  AppearanceMode::system, readRawValue,
    writeRawValue, &Store::m_appearance,   &Store::appearanceChanged};
const Descriptor<bool> Settings::monitoringPaused{"monitoringPaused",
                                                  false,
                                                  readLooseBoolean,
                                                  writeBoolean,
                                                  &Store::m_isMonitoringPaused,
                                                  &Store::monitoringPausedChanged};
// Read as positive, so a stored 0 cannot come back as a limit of no entries; it gives 500.
const Descriptor<std::int64_t> Settings::historyLimit{
    "historyLimit",         500,
    readPositiveInteger,    writeInteger,
    &Store::m_historyLimit, &Store::historyLimitChanged};
const Descriptor<std::int64_t> Settings::maximumCharacterCount{
    "maximumCharacterCount",
    1'000'000,
    readPositiveInteger,
    writeInteger,
    &Store::m_maximumCharacterCount,
    &Store::maximumCharacterCountChanged};
// Uses the strict reader rather than the positive one of the maximum, because 0 is a usable
// minimum here and must survive a restart.
const Descriptor<std::int64_t> Settings::minimumCharacterCount{
    "minimumCharacterCount",
    200,
    readInteger,
    writeInteger,
    &Store::m_minimumCharacterCount,
    &Store::minimumCharacterCountChanged};
// The default comes from the function that resetExcludedBundleIdentifiers also calls, so a first
// start and a reset give the same list.
const Descriptor<std::vector<std::string>> Settings::excludedBundleIdentifiers{
    "excludedBundleIdentifiers",
    SettingsStore::defaultExcludedBundleIdentifiers(),
    readTextList,
    writeTextList,
    &Store::m_excludedBundleIdentifiers,
    &Store::excludedBundleIdentifiersChanged};
const Descriptor<bool> Settings::skipsSensitiveContent{"skipsSensitiveContent",
                                                       false,
                                                       readLooseBoolean,
                                                       writeBoolean,
                                                       &Store::m_skipsSensitiveContent,
                                                       &Store::skipsSensitiveContentChanged};
// Decides whether capturePolicy carries a lifetime at all. Turning it off leaves the stored
// minutes alone, so turning it on again brings the earlier lifetime back.
const Descriptor<bool> Settings::expiresSensitiveContent{"expiresSensitiveContent",
                                                         true,
                                                         readBoolean,
                                                         writeBoolean,
                                                         &Store::m_expiresSensitiveContent,
                                                         &Store::expiresSensitiveContentChanged};
// Counted in minutes; capturePolicy converts them, so the default of 5 becomes 300 seconds.
const Descriptor<std::int64_t> Settings::sensitiveLifetimeMinutes{
    "sensitiveLifetimeMinutes",
    5,
    readPositiveInteger,
    writeInteger,
    &Store::m_sensitiveLifetimeMinutes,
    &Store::sensitiveLifetimeMinutesChanged};
const Descriptor<bool> Settings::cleansTerminalArtefacts{"cleansTerminalArtefacts",
                                                         true,
                                                         readBoolean,
                                                         writeBoolean,
                                                         &Store::m_cleansTerminalArtefacts,
                                                         &Store::cleansTerminalArtefactsChanged};
const Descriptor<bool> Settings::parsesClaudeResponses{"parsesClaudeResponses",
                                                       true,
                                                       readBoolean,
                                                       writeBoolean,
                                                       &Store::m_parsesClaudeResponses,
                                                       &Store::parsesClaudeResponsesChanged};
const Descriptor<bool> Settings::automaticPasteEnabled{"automaticPasteEnabled",
                                                       false,
                                                       readLooseBoolean,
                                                       writeBoolean,
                                                       &Store::m_automaticPasteEnabled,
                                                       &Store::automaticPasteEnabledChanged};
const Descriptor<bool> Settings::watchesClaudeResponseFiles{
    "watchesClaudeResponseFiles",
    false,
    readLooseBoolean,
    writeBoolean,
    &Store::m_watchesClaudeResponseFiles,
    &Store::watchesClaudeResponseFilesChanged};
const Descriptor<bool> Settings::readsClaudeTranscript{"readsClaudeTranscript",
                                                       false,
                                                       readLooseBoolean,
                                                       writeBoolean,
                                                       &Store::m_readsClaudeTranscript,
                                                       &Store::readsClaudeTranscriptChanged};
// A name, not a full path, is the default here; the reader does not check the stored text in any
// way.
const Descriptor<std::string> Settings::claudeDirectoryName{"claudeDirectoryName",
                                                            ".claude",
                                                            readText,
                                                            writeText,
                                                            &Store::m_claudeDirectoryName,
                                                            &Store::claudeDirectoryNameChanged};
const Descriptor<bool> Settings::watchesClaudeTranscript{"watchesClaudeTranscript",
                                                         false,
                                                         readLooseBoolean,
                                                         writeBoolean,
                                                         &Store::m_watchesClaudeTranscript,
                                                         &Store::watchesClaudeTranscriptChanged};
const Descriptor<bool> Settings::completesFromResponseFile{
    "completesFromResponseFile",
    true,
    readBoolean,
    writeBoolean,
    &Store::m_completesFromResponseFile,
    &Store::completesFromResponseFileChanged};
const Descriptor<bool> Settings::keepsClaudeResponsesAutomatically{
    "keepsClaudeResponsesAutomatically",
    true,
    readBoolean,
    writeBoolean,
    &Store::m_keepsClaudeResponsesAutomatically,
    &Store::keepsClaudeResponsesAutomaticallyChanged};
const Descriptor<bool> Settings::showsLibraryPanel{"showsLibraryPanel",
                                                   true,
                                                   readBoolean,
                                                   writeBoolean,
                                                   &Store::m_showsLibraryPanel,
                                                   &Store::showsLibraryPanelChanged};
const Descriptor<WorkspaceMode> Settings::workspaceMode{
    "workspaceMode", WorkspaceMode::library,  readRawValue,
    writeRawValue,   &Store::m_workspaceMode, &Store::workspaceModeChanged};
const Descriptor<ClaudePrivacyMode> Settings::claudePrivacyMode{
    "claudePrivacyMode", ClaudePrivacyMode::structured, readRawValue,
    writeRawValue,       &Store::m_claudePrivacyMode,   &Store::claudePrivacyModeChanged};
const Descriptor<ClaudeRetentionWindow> Settings::claudeRetentionWindow{
    "claudeRetentionWindow",
    ClaudeRetentionWindow::thirtyDays,
    readRawValue,
    writeRawValue,
    &Store::m_claudeRetentionWindow,
    &Store::claudeRetentionWindowChanged};
// The empty default means no project is excluded until a pattern is added.
const Descriptor<std::vector<std::string>> Settings::claudeExcludedProjectGlobs{
    "claudeExcludedProjectGlobs",
    {},
    readTextList,
    writeTextList,
    &Store::m_claudeExcludedProjectGlobs,
    &Store::claudeExcludedProjectGlobsChanged};
const Descriptor<bool> Settings::generatesClaudeSummaries{"generatesClaudeSummaries",
                                                          true,
                                                          readBoolean,
                                                          writeBoolean,
                                                          &Store::m_generatesClaudeSummaries,
                                                          &Store::generatesClaudeSummariesChanged};
// Any number above 0 is accepted and kept as it is, even between two zoom steps;
// nearestSessionsZoomStep does the matching.
const Descriptor<double> Settings::sessionsZoom{
    "sessionsZoom",         1.0,
    readPositiveNumber,     writeNumber,
    &Store::m_sessionsZoom, &Store::sessionsZoomChanged};
const Descriptor<bool> Settings::showsMenuBarIcon{
    "showsMenuBarIcon",         false,
    readLooseBoolean,           writeBoolean,
    &Store::m_showsMenuBarIcon, &Store::showsMenuBarIconChanged};
// The strict reader lets 0 and negative numbers through, so code that uses this value must be
// ready for them.
const Descriptor<std::int64_t> Settings::capturePromptSeconds{"capturePromptSeconds",
                                                              60,
                                                              readInteger,
                                                              writeInteger,
                                                              &Store::m_capturePromptSeconds,
                                                              &Store::capturePromptSecondsChanged};
const Descriptor<TextScale> Settings::textScale{"textScale",         TextScale::standard(),
                                                readTextScale,       writeTextScale,
                                                &Store::m_textScale, &Store::textScaleChanged};
const Descriptor<std::string> Settings::themeID{
    "themeID", "morvane", readText, writeText, &Store::m_themeID, &Store::themeIDChanged};
// The key only names the group. The reader and writer use ten keys of their own and never look at
// this one.
const Descriptor<Typeset> Settings::typeset{
    "typeset", Typeset{}, readTypeset, writeTypeset, &Store::m_typeset, &Store::typesetChanged};

SettingsStore::SettingsStore(UserDefaults &defaults, QObject *parent)
    : QObject(parent), m_defaults(defaults)
{
    // Assigns the fields directly instead of calling set(), so that loading neither writes a key
    // back nor emits a change signal. The lambda is generic because the descriptors have different
    // value types.
    Settings::forEach(
        [&](const auto &setting) { this->*setting.field = setting.read(defaults, setting); });

    // The loop can hold these signals in one list because they all have the same type, a member
    // function without arguments. Each connection links signal to signal: capturePolicyChanged
    // fires once for each setting that changes, so changing two settings announces the policy
    // twice.
    for (auto changed : {&SettingsStore::minimumCharacterCountChanged,
                         &SettingsStore::maximumCharacterCountChanged,
                         &SettingsStore::excludedBundleIdentifiersChanged,
                         &SettingsStore::skipsSensitiveContentChanged,
                         &SettingsStore::expiresSensitiveContentChanged}) {
        connect(this, changed, this, &SettingsStore::capturePolicyChanged);
    }
    // The lifetime needs a condition, hence a lambda: while expiry is off, capturePolicy leaves
    // the minutes out, and a new number does not alter the policy. Turning expiry on later
    // announces the policy through its own signal above.
    connect(this, &SettingsStore::sensitiveLifetimeMinutesChanged, this, [this] {
        if (m_expiresSensitiveContent) {
            emit capturePolicyChanged();
        }
    });
    // The window and the project patterns are the only inputs of claudeRetentionPolicy, so these
    // two connections cover it.
    connect(this, &SettingsStore::claudeRetentionWindowChanged, this,
            &SettingsStore::claudeRetentionPolicyChanged);
    connect(this, &SettingsStore::claudeExcludedProjectGlobsChanged, this,
            &SettingsStore::claudeRetentionPolicyChanged);
}

void SettingsStore::setWatchesClaudeTranscript(bool value)
{
    set(Settings::watchesClaudeTranscript, value);
    // Watching the transcript implies reading it; turning watching off leaves reading as is.
    if (m_watchesClaudeTranscript) {
        // The condition tests the field rather than the argument, so if an observer of the first
        // signal has already turned watching off again, reading is not switched on. The link lives
        // in this method: calling set() with the descriptor assigns watching alone.
        setReadsClaudeTranscript(true);
    }
}

void SettingsStore::reportFailedWrite()
{
    // Asks about the most recent write only, so it has to run directly after the descriptor's
    // writer and before any other write.
    if (!m_defaults.lastWriteSucceeded()) {
        emit writeFailed();
    }
}

CapturePolicy SettingsStore::capturePolicy() const
{
    CapturePolicy policy;
    policy.minimumCharacterCount = m_minimumCharacterCount;
    policy.maximumCharacterCount = m_maximumCharacterCount;
    // The list becomes a set here, so duplicates collapse and order is lost; the field keeps both.
    policy.excludedBundleIdentifiers = {m_excludedBundleIdentifiers.begin(),
                                        m_excludedBundleIdentifiers.end()};
    policy.skipsSensitiveContent = m_skipsSensitiveContent;
    // With 5 minutes this gives 5 × 60.0 = 300.0 seconds. While expiry is off the member is left
    // untouched, which is how the policy says that nothing expires.
    if (m_expiresSensitiveContent) {
        policy.sensitiveLifetime = static_cast<double>(m_sensitiveLifetimeMinutes) * 60.0;
    }
    return policy;
}

ClaudeRetentionPolicy SettingsStore::claudeRetentionPolicy() const
{
    ClaudeRetentionPolicy policy{m_claudeRetentionWindow, {}};
    policy.exclusions.reserve(m_claudeExcludedProjectGlobs.size());
    for (const std::string &entry : m_claudeExcludedProjectGlobs) {
        // The normal form exists only in the policy. The field and the stored list keep the
        // patterns as entered, one policy entry for each, duplicates included.
        policy.exclusions.push_back(ClaudeProjectGlob{ClaudeProjectGlob::normalForm(entry)});
    }
    return policy;
}

void SettingsStore::resetExcludedBundleIdentifiers()
{
    // Going through the setter writes the key and lets capturePolicyChanged follow. If the list
    // already equals the default, the key is still written but no change is announced.
    setExcludedBundleIdentifiers(defaultExcludedBundleIdentifiers());
}

std::size_t SettingsStore::nearestSessionsZoomStep() const
{
    // Only looks up an index; the zoom itself is not moved to the step.
    return SessionsZoom::nearestStep(m_sessionsZoom);
}

std::vector<std::string> SettingsStore::defaultExcludedBundleIdentifiers()
{
    const auto &set = CapturePolicy::defaultExcludedBundleIdentifiers();
    std::vector<std::string> identifiers(set.begin(), set.end());
    // Gives the list one fixed order whatever order the set iterates in. This matters because
    // lists are compared element by element, and a different order would count as a change. The
    // comparison is by character code, so upper-case letters sort before lower-case ones.
    std::sort(identifiers.begin(), identifiers.end());
    return identifiers;
}

} // namespace morvane
