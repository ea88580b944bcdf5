/*
 * Holds the rules behind controls that the settings panes embed, with the settings store as the
 * single place their values live. The excluded-applications functions read the whole list, change
 * it and write it back. The summary functions derive the switch's state and warning from the
 * privacy mode, and the About functions build their texts from catalogues and settings.
 * `AutomaticPasteModel` alone keeps state: the last answer about typing keys, which it joins with
 * the stored setting and announces through `changed`.
 */
#include "app/settings/SettingsControls.hpp"

#include <algorithm>
#include <vector>

#include <QStringList>

#include "app/settings/SettingsPanes.hpp"
#include "app/settings/SettingsStore.hpp"
#include "core/settings/AppFontCatalog.hpp"
#include "core/settings/ThemeCatalog.hpp"
#include "core/text/Text.hpp"
#include "platform/shared/ShortcutLabel.hpp"

namespace morvane {
namespace ExcludedApplications {
namespace {

// Spaces and tabs only: a line break inside the draft is left for the user to see.
QString trimmedDraft(const QString &draft)
{
    // The copy into a std::string happens while the temporary from `toStdString` is still alive;
    // keep both in one expression.
    return QString::fromStdString(std::string(text::trimmedBlanks(draft.toStdString())));
}

} // namespace

// Says yes to a draft that is already listed as well; the duplicate is refused later, by `add`.
bool canAdd(const QString &draft)
{
    return !trimmedDraft(draft).isEmpty();
}

bool add(SettingsStore &settings, const std::string &identifier)
{
    if (identifier.empty()) {
        return false;
    }
    auto list = settings.excludedBundleIdentifiers();
    // The comparison is exact, so identifiers that differ in case alone count as two entries.
    if (std::find(list.begin(), list.end(), identifier) != list.end()) {
        return false;
    }
    list.push_back(identifier);
    // Sorting the whole list also orders entries that were stored unsorted. Capitals come before
    // small letters: "Zed" sorts ahead of "atom".
    std::sort(list.begin(), list.end());
    settings.setExcludedBundleIdentifiers(std::move(list));
    return true;
}

// A refused draft, blank or duplicate, stays in the field for the user to correct.
bool addDraft(SettingsStore &settings, QString &draft)
{
    if (!add(settings, trimmedDraft(draft).toStdString())) {
        return false;
    }
    draft.clear();
    return true;
}

// The list is written back even when nothing matched.
void remove(SettingsStore &settings, const std::string &identifier)
{
    auto list = settings.excludedBundleIdentifiers();
    std::erase(list, identifier);
    settings.setExcludedBundleIdentifiers(std::move(list));
}

} // namespace ExcludedApplications

namespace SessionSummaries {

// In the metadata-only mode this is false even if the stored switch is on; the stored value is
// left alone, so the switch shows on again once the mode changes.
bool toggleShowsOn(const SettingsStore &settings)
{
    return SettingsPanes::summariesRun(settings);
}

bool toggleEnabled(const SettingsStore &settings)
{
    return settings.claudePrivacyMode() != ClaudePrivacyMode::metadataOnly;
}

std::optional<QString> warning(const SettingsStore &settings)
{
    if (toggleEnabled(settings)) {
        return std::nullopt;
    }
    return "Unavailable in Metadata only: that mode keeps nothing you or Claude wrote, and a "
           "summary would be made of exactly that material.";
}

QString footer()
{
    return "Runs `claude --print` on this computer to write four short lines — goal, progress, "
           "next step, blocker — from the session's task titles, recent activity and last "
           "prompt. Never file contents and never tool output. Morvane itself still makes no "
           "network requests, and turning this off removes the subprocess entirely.";
}

} // namespace SessionSummaries

// `m_isTrusted` asks through the member because the parameter has been moved from by then. That
// relies on the header declaring `m_canTypeKeys` before `m_isTrusted`. An empty function counts as
// no permission. The store is held by reference and must outlive the model.
AutomaticPasteModel::AutomaticPasteModel(SettingsStore &settings, std::function<bool()> canTypeKeys,
                                         QObject *parent)
    : QObject(parent), m_settings(settings), m_canTypeKeys(std::move(canTypeKeys)),
      m_isTrusted(m_canTypeKeys && m_canTypeKeys())
{
    // Passes on changes of the setting made elsewhere, so a view need only listen to `changed`.
    connect(&settings, &SettingsStore::automaticPasteEnabledChanged, this,
            &AutomaticPasteModel::changed);
}

bool AutomaticPasteModel::isEnabled() const
{
    return m_settings.automaticPasteEnabled();
}

// Uses the answer of the last check, so a display that has become able since then still counts as
// waiting until `checkAgain` runs.
bool AutomaticPasteModel::isWaiting() const
{
    return isEnabled() && !m_isTrusted;
}

// The check runs for switching off too, and after the write, so listeners to a change of
// permission already read the new setting.
void AutomaticPasteModel::setEnabled(bool enabled)
{
    m_settings.setAutomaticPasteEnabled(enabled);
    checkAgain();
}

void AutomaticPasteModel::checkAgain()
{
    setTrusted(m_canTypeKeys && m_canTypeKeys());
}

// Stays silent when the answer is the same, so repeated checks cause no redraws. The member is set
// before the signal, so slots read the new value.
void AutomaticPasteModel::setTrusted(bool trusted)
{
    if (trusted != m_isTrusted) {
        m_isTrusted = trusted;
        emit changed();
    }
}

QString AutomaticPasteModel::footer()
{
    return "Automatic paste presses " + shortcutLabel(u"⌘V") +
           " for you in the app you came from (" + shortcutLabel(u"⌘⇧V") +
           " in most terminals, Shift+Insert in xterm). That needs an X11 display that accepts "
           "synthetic keys (XTest). Morvane uses it for nothing else, and without it Morvane "
           "still copies the entry — you just paste yourself.";
}

QString AutomaticPasteModel::waitingText()
{
    return "Waiting for a display that accepts synthetic keys.";
}

namespace AboutTexts {

// Each number falls back separately: "1.2" with an empty build gives "Version 1.2 (0)".
QString version(const QString &shortVersion, const QString &buildVersion)
{
    return "Version " + (shortVersion.isEmpty() ? QString("0") : shortVersion) + " (" +
           (buildVersion.isEmpty() ? QString("0") : buildVersion) + ")";
}

// Both catalogues go into one list before sorting, so Latin and Hebrew families mix. Names are
// brought to NFC first, so an accented letter sorts the same whether it was stored composed or as
// a letter plus a mark. Duplicates are not removed.
QString fontCredits()
{
    std::vector<std::string> families;
    for (const auto &font : AppFontCatalog::fonts()) {
        families.push_back(text::nfc(font.family));
    }
    for (const auto &font : HebrewFontCatalog::fonts()) {
        families.push_back(text::nfc(font.family));
    }
    // UTF-8 byte order is code point order.
    std::stable_sort(families.begin(), families.end());
    QStringList names;
    for (const auto &family : families) {
        names << QString::fromStdString(family);
    }
    return names.join(", ") +
           ". All SIL Open Font License 1.1 or Apache License 2.0; the full texts ship beside "
           "the fonts in the package. Each is a Latin- or Hebrew-only derivative cut by "
           "scripts/fonts.";
}

QString themeCredits()
{
    QStringList credits;
    for (const auto &theme : ThemeCatalog::themes()) {
        // The program's own theme is recognised by its id, so renaming it for display does not
        // bring it into the credits.
        if (theme.id != "morvane") {
            credits << QString::fromStdString(theme.name + " by " + theme.credit);
        }
    }
    return credits.join(", ") +
           ". Palettes are used as published; Morvane maps them onto its own roles.";
}

QString storageStatement(const SettingsStore &settings, const QString &supportFolder)
{
    QString text = "Morvane stores its library in " + supportFolder +
                   ", on this computer only. There is no server, no sync, and no telemetry.";
    // Shares its condition with `privacyStatement`, so the About and privacy panes agree on what
    // leaves the computer.
    if (SettingsPanes::summariesRun(settings)) {
        text += " While session summaries are on, session text goes to the model through your "
                "`claude` tool.";
    }
    return text;
}

} // namespace AboutTexts
} // namespace morvane
