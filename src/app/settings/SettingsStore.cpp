#include "app/settings/SettingsStore.hpp"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "core/codable/RawEnum.hpp"
#include "platform/settings/UserDefaults.hpp"

namespace morvane {
namespace {

// A stored text that is one of the enumeration's raw values, else the default.
template <RawEnum E> E enumReading(const UserDefaults &defaults, std::string_view key, E fallback)
{
    if (const auto text = defaults.text(key)) {
        return fromRawValue<E>(*text).value_or(fallback);
    }
    return fallback;
}

// The loose integer view, with values below 1 taken as absent.
std::int64_t positiveReading(const UserDefaults &defaults, std::string_view key,
                             std::int64_t fallback)
{
    const std::int64_t value = defaults.integer(key);
    return value >= 1 ? value : fallback;
}

Typeset typesetReading(const UserDefaults &defaults)
{
    const Typeset standard;
    Typeset typeset;
    if (const auto measure = defaults.typedInteger("typeMeasure")) {
        typeset.measure = TypeMeasure::clamped(*measure);
    }
    if (const auto size = defaults.typedNumber("typeSize")) {
        typeset.size = Typeset::clampedSize(*size);
    }
    typeset.leading = enumReading(defaults, "typeLeading", standard.leading);
    typeset.flow = enumReading(defaults, "typeFlow", standard.flow);
    typeset.headingFontID = defaults.text("headingFontID").value_or(standard.headingFontID);
    typeset.bodyFontID = defaults.text("bodyFontID").value_or(standard.bodyFontID);
    typeset.monoFontID = defaults.text("monoFontID").value_or(standard.monoFontID);
    typeset.headingHebrew = HebrewChoice::fromStored(defaults.text("headingHebrewID").value_or(""));
    typeset.bodyHebrew = HebrewChoice::fromStored(defaults.text("bodyHebrewID").value_or(""));
    typeset.monoHebrew = HebrewChoice::fromStored(defaults.text("monoHebrewID").value_or(""));
    return typeset;
}

} // namespace

SettingsStore::SettingsStore(UserDefaults &defaults, QObject *parent)
    : QObject(parent), m_defaults(defaults),
      m_appearance(enumReading(defaults, "appearance", AppearanceMode::system)),
      m_isMonitoringPaused(defaults.boolean("monitoringPaused")),
      m_historyLimit(positiveReading(defaults, "historyLimit", 500)),
      m_maximumCharacterCount(positiveReading(defaults, "maximumCharacterCount", 1'000'000)),
      m_minimumCharacterCount(defaults.typedInteger("minimumCharacterCount").value_or(200)),
      m_excludedBundleIdentifiers(defaults.textList("excludedBundleIdentifiers")
                                      .value_or(defaultExcludedBundleIdentifiers())),
      m_skipsSensitiveContent(defaults.boolean("skipsSensitiveContent")),
      m_expiresSensitiveContent(defaults.typedBoolean("expiresSensitiveContent").value_or(true)),
      m_sensitiveLifetimeMinutes(positiveReading(defaults, "sensitiveLifetimeMinutes", 5)),
      m_cleansTerminalArtefacts(defaults.typedBoolean("cleansTerminalArtefacts").value_or(true)),
      m_parsesClaudeResponses(defaults.typedBoolean("parsesClaudeResponses").value_or(true)),
      m_automaticPasteEnabled(defaults.boolean("automaticPasteEnabled")),
      m_watchesClaudeResponseFiles(defaults.boolean("watchesClaudeResponseFiles")),
      m_readsClaudeTranscript(defaults.boolean("readsClaudeTranscript")),
      m_claudeDirectoryName(defaults.text("claudeDirectoryName").value_or(".claude")),
      m_watchesClaudeTranscript(defaults.boolean("watchesClaudeTranscript")),
      m_completesFromResponseFile(
          defaults.typedBoolean("completesFromResponseFile").value_or(true)),
      m_keepsClaudeResponsesAutomatically(
          defaults.typedBoolean("keepsClaudeResponsesAutomatically").value_or(true)),
      m_showsLibraryPanel(defaults.typedBoolean("showsLibraryPanel").value_or(true)),
      m_workspaceMode(defaults.text("workspaceMode") == "sessions" ? WorkspaceMode::sessions
                                                                   : WorkspaceMode::library),
      m_claudePrivacyMode(
          enumReading(defaults, "claudePrivacyMode", ClaudePrivacyMode::structured)),
      m_claudeRetentionWindow(
          enumReading(defaults, "claudeRetentionWindow", ClaudeRetentionWindow::thirtyDays)),
      m_claudeExcludedProjectGlobs(
          defaults.textList("claudeExcludedProjectGlobs").value_or(std::vector<std::string>{})),
      m_generatesClaudeSummaries(defaults.typedBoolean("generatesClaudeSummaries").value_or(true)),
      m_sessionsZoom(defaults.number("sessionsZoom") > 0 ? defaults.number("sessionsZoom") : 1.0),
      m_showsMenuBarIcon(defaults.boolean("showsMenuBarIcon")),
      m_capturePromptSeconds(defaults.typedInteger("capturePromptSeconds").value_or(60)),
      // A missing key reads as 0, which gives the standard step.
      m_textScale(TextScale::nearest(defaults.number("textScale"))),
      m_themeID(defaults.text("themeID").value_or("morvane")), m_typeset(typesetReading(defaults))
{
    for (auto changed : {&SettingsStore::minimumCharacterCountChanged,
                         &SettingsStore::maximumCharacterCountChanged,
                         &SettingsStore::excludedBundleIdentifiersChanged,
                         &SettingsStore::skipsSensitiveContentChanged,
                         &SettingsStore::expiresSensitiveContentChanged}) {
        connect(this, changed, this, &SettingsStore::capturePolicyChanged);
    }
    connect(this, &SettingsStore::sensitiveLifetimeMinutesChanged, this, [this] {
        if (m_expiresSensitiveContent) {
            emit capturePolicyChanged();
        }
    });
    connect(this, &SettingsStore::claudeRetentionWindowChanged, this,
            &SettingsStore::claudeRetentionPolicyChanged);
    connect(this, &SettingsStore::claudeExcludedProjectGlobsChanged, this,
            &SettingsStore::claudeRetentionPolicyChanged);
}

template <typename T, typename Write>
void SettingsStore::assign(T &field, T value, void (SettingsStore::*changed)(), Write write)
{
    const bool differs = !(field == value);
    field = std::move(value);
    write();
    if (differs) {
        emit(this->*changed)();
    }
}

void SettingsStore::setAppearance(AppearanceMode value)
{
    assign(m_appearance, value, &SettingsStore::appearanceChanged,
           [this] { m_defaults.setText("appearance", rawValue(m_appearance)); });
}

void SettingsStore::setMonitoringPaused(bool value)
{
    assign(m_isMonitoringPaused, value, &SettingsStore::monitoringPausedChanged,
           [this] { m_defaults.setBoolean("monitoringPaused", m_isMonitoringPaused); });
}

void SettingsStore::setHistoryLimit(std::int64_t value)
{
    assign(m_historyLimit, value, &SettingsStore::historyLimitChanged,
           [this] { m_defaults.setInteger("historyLimit", m_historyLimit); });
}

void SettingsStore::setMaximumCharacterCount(std::int64_t value)
{
    assign(m_maximumCharacterCount, value, &SettingsStore::maximumCharacterCountChanged,
           [this] { m_defaults.setInteger("maximumCharacterCount", m_maximumCharacterCount); });
}

void SettingsStore::setMinimumCharacterCount(std::int64_t value)
{
    assign(m_minimumCharacterCount, value, &SettingsStore::minimumCharacterCountChanged,
           [this] { m_defaults.setInteger("minimumCharacterCount", m_minimumCharacterCount); });
}

void SettingsStore::setExcludedBundleIdentifiers(std::vector<std::string> value)
{
    assign(m_excludedBundleIdentifiers, std::move(value),
           &SettingsStore::excludedBundleIdentifiersChanged, [this] {
               m_defaults.setTextList("excludedBundleIdentifiers", m_excludedBundleIdentifiers);
           });
}

void SettingsStore::setSkipsSensitiveContent(bool value)
{
    assign(m_skipsSensitiveContent, value, &SettingsStore::skipsSensitiveContentChanged,
           [this] { m_defaults.setBoolean("skipsSensitiveContent", m_skipsSensitiveContent); });
}

void SettingsStore::setExpiresSensitiveContent(bool value)
{
    assign(m_expiresSensitiveContent, value, &SettingsStore::expiresSensitiveContentChanged,
           [this] { m_defaults.setBoolean("expiresSensitiveContent", m_expiresSensitiveContent); });
}

void SettingsStore::setSensitiveLifetimeMinutes(std::int64_t value)
{
    assign(
        m_sensitiveLifetimeMinutes, value, &SettingsStore::sensitiveLifetimeMinutesChanged,
        [this] { m_defaults.setInteger("sensitiveLifetimeMinutes", m_sensitiveLifetimeMinutes); });
}

void SettingsStore::setCleansTerminalArtefacts(bool value)
{
    assign(m_cleansTerminalArtefacts, value, &SettingsStore::cleansTerminalArtefactsChanged,
           [this] { m_defaults.setBoolean("cleansTerminalArtefacts", m_cleansTerminalArtefacts); });
}

void SettingsStore::setParsesClaudeResponses(bool value)
{
    assign(m_parsesClaudeResponses, value, &SettingsStore::parsesClaudeResponsesChanged,
           [this] { m_defaults.setBoolean("parsesClaudeResponses", m_parsesClaudeResponses); });
}

void SettingsStore::setAutomaticPasteEnabled(bool value)
{
    assign(m_automaticPasteEnabled, value, &SettingsStore::automaticPasteEnabledChanged,
           [this] { m_defaults.setBoolean("automaticPasteEnabled", m_automaticPasteEnabled); });
}

void SettingsStore::setWatchesClaudeResponseFiles(bool value)
{
    assign(m_watchesClaudeResponseFiles, value, &SettingsStore::watchesClaudeResponseFilesChanged,
           [this] {
               m_defaults.setBoolean("watchesClaudeResponseFiles", m_watchesClaudeResponseFiles);
           });
}

void SettingsStore::setReadsClaudeTranscript(bool value)
{
    assign(m_readsClaudeTranscript, value, &SettingsStore::readsClaudeTranscriptChanged,
           [this] { m_defaults.setBoolean("readsClaudeTranscript", m_readsClaudeTranscript); });
}

void SettingsStore::setClaudeDirectoryName(std::string value)
{
    assign(m_claudeDirectoryName, std::move(value), &SettingsStore::claudeDirectoryNameChanged,
           [this] { m_defaults.setText("claudeDirectoryName", m_claudeDirectoryName); });
}

void SettingsStore::setWatchesClaudeTranscript(bool value)
{
    assign(m_watchesClaudeTranscript, value, &SettingsStore::watchesClaudeTranscriptChanged,
           [this] { m_defaults.setBoolean("watchesClaudeTranscript", m_watchesClaudeTranscript); });
    // Watching the transcript implies reading it; turning watching off leaves reading as is.
    if (m_watchesClaudeTranscript) {
        setReadsClaudeTranscript(true);
    }
}

void SettingsStore::setCompletesFromResponseFile(bool value)
{
    assign(m_completesFromResponseFile, value, &SettingsStore::completesFromResponseFileChanged,
           [this] {
               m_defaults.setBoolean("completesFromResponseFile", m_completesFromResponseFile);
           });
}

void SettingsStore::setKeepsClaudeResponsesAutomatically(bool value)
{
    assign(m_keepsClaudeResponsesAutomatically, value,
           &SettingsStore::keepsClaudeResponsesAutomaticallyChanged, [this] {
               m_defaults.setBoolean("keepsClaudeResponsesAutomatically",
                                     m_keepsClaudeResponsesAutomatically);
           });
}

void SettingsStore::setShowsLibraryPanel(bool value)
{
    assign(m_showsLibraryPanel, value, &SettingsStore::showsLibraryPanelChanged,
           [this] { m_defaults.setBoolean("showsLibraryPanel", m_showsLibraryPanel); });
}

void SettingsStore::setWorkspaceMode(WorkspaceMode value)
{
    assign(m_workspaceMode, value, &SettingsStore::workspaceModeChanged,
           [this] { m_defaults.setText("workspaceMode", rawValue(m_workspaceMode)); });
}

void SettingsStore::setClaudePrivacyMode(ClaudePrivacyMode value)
{
    assign(m_claudePrivacyMode, value, &SettingsStore::claudePrivacyModeChanged,
           [this] { m_defaults.setText("claudePrivacyMode", rawValue(m_claudePrivacyMode)); });
}

void SettingsStore::setClaudeRetentionWindow(ClaudeRetentionWindow value)
{
    assign(m_claudeRetentionWindow, value, &SettingsStore::claudeRetentionWindowChanged, [this] {
        m_defaults.setText("claudeRetentionWindow", rawValue(m_claudeRetentionWindow));
    });
}

void SettingsStore::setClaudeExcludedProjectGlobs(std::vector<std::string> value)
{
    assign(m_claudeExcludedProjectGlobs, std::move(value),
           &SettingsStore::claudeExcludedProjectGlobsChanged, [this] {
               m_defaults.setTextList("claudeExcludedProjectGlobs", m_claudeExcludedProjectGlobs);
           });
}

void SettingsStore::setGeneratesClaudeSummaries(bool value)
{
    assign(
        m_generatesClaudeSummaries, value, &SettingsStore::generatesClaudeSummariesChanged,
        [this] { m_defaults.setBoolean("generatesClaudeSummaries", m_generatesClaudeSummaries); });
}

void SettingsStore::setSessionsZoom(double value)
{
    assign(m_sessionsZoom, value, &SettingsStore::sessionsZoomChanged,
           [this] { m_defaults.setNumber("sessionsZoom", m_sessionsZoom); });
}

void SettingsStore::setShowsMenuBarIcon(bool value)
{
    assign(m_showsMenuBarIcon, value, &SettingsStore::showsMenuBarIconChanged,
           [this] { m_defaults.setBoolean("showsMenuBarIcon", m_showsMenuBarIcon); });
}

void SettingsStore::setCapturePromptSeconds(std::int64_t value)
{
    assign(m_capturePromptSeconds, value, &SettingsStore::capturePromptSecondsChanged,
           [this] { m_defaults.setInteger("capturePromptSeconds", m_capturePromptSeconds); });
}

void SettingsStore::setTextScale(TextScale value)
{
    assign(m_textScale, value, &SettingsStore::textScaleChanged,
           [this] { m_defaults.setNumber("textScale", m_textScale.multiplier()); });
}

void SettingsStore::setThemeID(std::string value)
{
    assign(m_themeID, std::move(value), &SettingsStore::themeIDChanged,
           [this] { m_defaults.setText("themeID", m_themeID); });
}

void SettingsStore::setTypeset(Typeset value)
{
    assign(m_typeset, std::move(value), &SettingsStore::typesetChanged, [this] { writeTypeset(); });
}

void SettingsStore::writeTypeset()
{
    Json keys = Json::object();
    keys["typeMeasure"] = m_typeset.measure.characters;
    keys["typeSize"] = m_typeset.size;
    keys["typeLeading"] = std::string(rawValue(m_typeset.leading));
    keys["typeFlow"] = std::string(rawValue(m_typeset.flow));
    keys["headingFontID"] = m_typeset.headingFontID;
    keys["bodyFontID"] = m_typeset.bodyFontID;
    keys["monoFontID"] = m_typeset.monoFontID;
    keys["headingHebrewID"] = m_typeset.headingHebrew.stored();
    keys["bodyHebrewID"] = m_typeset.bodyHebrew.stored();
    keys["monoHebrewID"] = m_typeset.monoHebrew.stored();
    m_defaults.setValues(keys);
}

CapturePolicy SettingsStore::capturePolicy() const
{
    CapturePolicy policy;
    policy.minimumCharacterCount = m_minimumCharacterCount;
    policy.maximumCharacterCount = m_maximumCharacterCount;
    policy.excludedBundleIdentifiers = {m_excludedBundleIdentifiers.begin(),
                                        m_excludedBundleIdentifiers.end()};
    policy.skipsSensitiveContent = m_skipsSensitiveContent;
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
        policy.exclusions.push_back(ClaudeProjectGlob{ClaudeProjectGlob::normalForm(entry)});
    }
    return policy;
}

void SettingsStore::resetExcludedBundleIdentifiers()
{
    setExcludedBundleIdentifiers(defaultExcludedBundleIdentifiers());
}

std::size_t SettingsStore::nearestSessionsZoomStep() const
{
    return SessionsZoom::nearestStep(m_sessionsZoom);
}

std::vector<std::string> SettingsStore::defaultExcludedBundleIdentifiers()
{
    const auto &set = CapturePolicy::defaultExcludedBundleIdentifiers();
    std::vector<std::string> identifiers(set.begin(), set.end());
    std::sort(identifiers.begin(), identifiers.end());
    return identifiers;
}

} // namespace morvane
