#pragma once

// The rules of the small controls the settings panes embed: the excluded-applications
// editor, the session summary switch, automatic paste, and the About pane's texts.

#include <functional>
#include <optional>
#include <string>

#include <QObject>
#include <QString>

namespace morvane {

class SettingsStore;

namespace ExcludedApplications {

// Adds the draft trimmed of spaces and tabs, unless it is empty or already listed (exactly);
// keeps the list sorted by character code and empties the draft. True when added.
bool addDraft(SettingsStore &settings, QString &draft);
// Adds an identifier read from a chosen application; the draft is not touched.
bool add(SettingsStore &settings, const std::string &identifier);
// Removes every entry equal to `identifier`; the rest keep their order.
void remove(SettingsStore &settings, const std::string &identifier);
// Whether "Add" can act on the draft.
bool canAdd(const QString &draft);

} // namespace ExcludedApplications

namespace SessionSummaries {

// The switch shows on only while summaries may run.
bool toggleShowsOn(const SettingsStore &settings);
// Off in the privacy mode that keeps metadata only.
bool toggleEnabled(const SettingsStore &settings);
// The warning shown in the metadata-only mode.
std::optional<QString> warning(const SettingsStore &settings);
QString footer();

} // namespace SessionSummaries

// Automatic paste is switched by the setting and works only where the program may type
// into other programs; that permission is looked at when the control is made, after each
// flip of the switch and when the user asks.
class AutomaticPasteModel final : public QObject {
    Q_OBJECT

public:
    AutomaticPasteModel(SettingsStore &settings, std::function<bool()> canTypeKeys,
                        QObject *parent = nullptr);

    bool isEnabled() const;
    bool isTrusted() const { return m_isTrusted; }
    // Enabled, but the program cannot type keys.
    bool isWaiting() const;

    void setEnabled(bool enabled);
    void checkAgain();

    static QString footer();
    static QString waitingText();

signals:
    void changed();

private:
    void setTrusted(bool trusted);

    SettingsStore &m_settings;
    std::function<bool()> m_canTypeKeys;
    bool m_isTrusted;
};

namespace AboutTexts {

// "Version 1.2 (1.2)", each number "0" when unknown.
QString version(const QString &shortVersion, const QString &buildVersion);
// Every catalogue face's family, sorted by code point, and the licence sentence.
QString fontCredits();
// Every theme but the program's own, in catalogue order, with who made it.
QString themeCredits();
// Where the library lives, and what leaves the computer while summaries run.
QString storageStatement(const SettingsStore &settings, const QString &supportFolder);

} // namespace AboutTexts
} // namespace morvane
