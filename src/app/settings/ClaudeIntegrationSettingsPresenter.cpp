/*
 * Maps the integration's state, the model's phase and the installer's paths to the texts, symbols,
 * tints and shell commands of the settings block. The functions are static and keep nothing
 * between calls, so a view asks again whenever the state or phase changes. Standing and repair
 * both come from ClaudeIntegrationStatus, while the removal button and its question test the state
 * directly. The manual commands are only built as text here, with their paths passed through
 * shellQuoted; nothing is run.
 */
#include "app/settings/ClaudeIntegrationSettingsPresenter.hpp"

#include "app/sessions/ClaudeIntegrationStatus.hpp"
#include "platform/shared/QtText.hpp"

namespace morvane {

using Presenter = ClaudeIntegrationSettingsPresenter;

Presenter::Status Presenter::status(const ClaudeIntegrationState &state)
{
    const auto status = ClaudeIntegrationStatus::of(state);
    return {status.symbol, status.tint, status.text};
}

// Asks the same rule as status(), so the button and the status line cannot disagree about whether
// a repair is needed.
bool Presenter::showsRepair(const ClaudeIntegrationState &state)
{
    return ClaudeIntegrationStatus::of(state).standing ==
           ClaudeIntegrationStatus::Standing::needsRepair;
}

QString Presenter::repairTitle()
{
    return ClaudeIntegrationStatus::repairTitle();
}

// Removal is offered in each state but notInstalled, including one that needs repair, as parts of
// the installation may still be there.
bool Presenter::showsRemove(const ClaudeIntegrationState &state)
{
    return !state.is(ClaudeIntegrationState::Case::notInstalled);
}

QString Presenter::removeTitle()
{
    return QStringLiteral("Stop watching and restore my settings");
}

QString Presenter::removeExplanation()
{
    return QStringLiteral(
        "Takes out only what Morvane added to `settings.json`, after saving the file as it "
        "stands as a backup beside it; anything you changed since the install stays. The "
        "status-line wrapper is left in place if your status line still points at it \u2014 "
        "deleting a file something references would turn \u201cwrapped\u201d into "
        "\u201cbroken\u201d.");
}

// An absent question means there is nothing to confirm first; it does not mean that removal is
// unavailable.
std::optional<QString> Presenter::removeQuestion(const ClaudeIntegrationState &state)
{
    if (!state.is(ClaudeIntegrationState::Case::changedSinceInstall)) {
        return std::nullopt;
    }
    return QStringLiteral(
        "Your settings.json has changed since Morvane was installed. Only Morvane's own entries "
        "will be taken out, and the file as it is now will be saved as a backup first. Stop "
        "watching?");
}

std::optional<Presenter::Report>
Presenter::removalReport(const ClaudeIntegrationModel::Phase &phase)
{
    using Case = ClaudeIntegrationModel::Phase::Case;
    // The phase type is shared with installing, so a finished removal is also reported under the
    // case named installed. The wording comes from the phase, and this only adds tint and symbol.
    if (phase.is(Case::installed)) {
        return Report{toQString(phase.text()), &MorvanePalette::positive,
                      QStringLiteral("checkmark.circle")};
    }
    if (phase.is(Case::failed)) {
        return Report{toQString(phase.text()), &MorvanePalette::negative,
                      QStringLiteral("exclamationmark.triangle")};
    }
    // Phases that are neither finished nor failed have no outcome to show.
    return std::nullopt;
}

QString Presenter::manualTitle()
{
    return QStringLiteral("Remove it by hand");
}

QString Presenter::manualIntro()
{
    return QStringLiteral("Nothing here needs Morvane to be running, or even installed. This is "
                          "the whole of what it changed.");
}

QString Presenter::manualOutro()
{
    return QStringLiteral(
        "The backup is the newest file next to `settings.json` whose name contains "
        "`morvane-backup`. If there is none, Morvane never wrote to that file. Removing the hooks "
        "by hand instead works too \u2014 every entry it added names `morvane-bridge`.");
}

QString Presenter::restoreTitle()
{
    return QStringLiteral("Put your settings back");
}

QString Presenter::deleteTitle()
{
    return QStringLiteral("Delete what it installed");
}

QString Presenter::restoreCommand(const ClaudeIntegrationInstaller &installer)
{
    // The suffix is joined on before quoting, so path and placeholder form one shell word and
    // "<newest>" is not read as a redirection. The backslash and newline continue the command on a
    // second line.
    const std::string settings = installer.settingsURL.string();
    return toQString("cp " + shellQuoted(settings + ".morvane-backup-<newest>") + " \\\n  " +
                     shellQuoted(settings));
}

// With -f, rm does not fail on a file that is already gone, so the command can be run again or
// after a partial removal.
QString Presenter::deleteCommand(const ClaudeIntegrationInstaller &installer)
{
    return toQString("rm -f " + shellQuoted(installer.bridgeURL.string()) + " \\\n  " +
                     shellQuoted(installer.wrapperURL.string()) + " \\\n  " +
                     shellQuoted(installer.manifestURL.string()));
}

// Returns the quotes as part of the result, so callers add none. A path with spaces or an
// apostrophe alone stays in double quotes, where both are literal: it's here becomes "it's here".
std::string Presenter::shellQuoted(const std::string &path)
{
    // Inside double quotes the shell still expands "$" and "`", takes "\" and """ as escapes,
    // and an interactive bash expands "!" from its history.
    if (path.find_first_of("$`\\\"!") == std::string::npos) {
        return "\"" + path + "\"";
    }
    std::string quoted = "'";
    for (const char c : path) {
        if (c == '\'') {
            // Nothing can be escaped inside single quotes, so the quote is closed, an escaped
            // apostrophe is added and the quote is opened again: it's$1 becomes 'it'\''s$1'.
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

} // namespace morvane
