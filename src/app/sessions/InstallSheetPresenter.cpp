/*
 * Maps the phase and state of the integration to the texts, colours and button of the install
 * sheet, without storing anything. The content and primary functions switch over the same phases
 * and have to stay in step: a preview goes with Install or Done, a result with Back, and the
 * choices with the button that asks for a preview. The status chip and the remove option follow
 * the installation state instead, so they do not depend on the step the sheet is at.
 */
#include "app/sessions/InstallSheetPresenter.hpp"

#include "core/claude/install/ClaudeConfigLocation.hpp"

namespace morvane {

using Phase = ClaudeIntegrationModel::Phase;

InstallSheetPresenter::Chip InstallSheetPresenter::statusChip(const ClaudeIntegrationState &state)
{
    using Case = ClaudeIntegrationState::Case;
    if (state.is(Case::installed)) {
        return {QStringLiteral("installed"), &MorvanePalette::positive};
    }
    if (state.is(Case::changedSinceInstall)) {
        // A changed settings file is only a caution while the installed entries are still intact;
        // once they are not, the chip turns to the negative colour.
        if (state.entriesIntact()) {
            return {QStringLiteral("settings.json changed since install"), &MorvanePalette::branch};
        }
        return {QStringLiteral("Morvane's entries are no longer intact"),
                &MorvanePalette::negative};
    }
    // Also catches any state not tested above. A case added later would read "not installed" here
    // while showsRemove offered removal, as that function tests for notInstalled itself.
    return {QStringLiteral("not installed"), &MorvanePalette::textTertiary};
}

InstallSheetPresenter::Content InstallSheetPresenter::content(const Phase &phase)
{
    switch (phase.tag()) {
    case Phase::Case::previewing:
        return Content::preview;
    case Phase::Case::installed:
    case Phase::Case::failed:
        return Content::result;
    // While work is running the choices stay in place, just as in the idle phase.
    case Phase::Case::idle:
    case Phase::Case::working:
        break;
    }
    return Content::choices;
}

InstallSheetPresenter::Primary InstallSheetPresenter::primary(const Phase &phase)
{
    switch (phase.tag()) {
    case Phase::Case::previewing:
        // With nothing to write there is nothing to install, so the button closes the sheet
        // instead.
        if (phase.changes()) {
            return {QStringLiteral("Install"), PrimaryAction::install, true};
        }
        return {QStringLiteral("Done"), PrimaryAction::close, true};
    case Phase::Case::installed:
    case Phase::Case::failed:
        // Not the default button, so pressing Return does not leave a result.
        return {QStringLiteral("Back"), PrimaryAction::back, false};
    case Phase::Case::idle:
    case Phase::Case::working:
        break;
    }
    // Shared by idle and working. Primary has no field for being enabled, so both phases get an
    // identical button.
    return {QStringLiteral("Show me what changes"), PrimaryAction::preview, true};
}

// True for a changed installation too, even when its entries are no longer intact, so it can still
// be removed.
bool InstallSheetPresenter::showsRemove(const ClaudeIntegrationState &state)
{
    return !state.is(ClaudeIntegrationState::Case::notInstalled);
}

InstallSheetPresenter::Note InstallSheetPresenter::coverageNote(ClaudeToolCoverage coverage)
{
    // Only this one value brings the cost warning; any other coverage gets the text about recovery
    // from the transcript.
    if (coverage == ClaudeToolCoverage::everything) {
        return {QStringLiteral("Every tool call becomes a hook, which is one process launch each. "
                               "A busy session can make thousands, and the turn waits for every "
                               "one of them."),
                &MorvanePalette::branch};
    }
    return {QStringLiteral("Reads, edits, writes, commands and tasks. Anything left out is still "
                           "recovered from the transcript, so nothing is lost \u2014 it just "
                           "arrives later."),
            &MorvanePalette::textTertiary};
}

std::vector<InstallSheetPresenter::TouchedPath>
InstallSheetPresenter::touchedPaths(const ClaudeIntegrationInstaller &installer,
                                    const std::filesystem::path &home)
{
    const auto shown = [&home](const std::filesystem::path &path) {
        return QString::fromStdString(ClaudeConfigLocation::display(path, home));
    };
    return {
        {shown(installer.settingsURL), QStringLiteral("hooks and status line, backed up first")},
        {shown(installer.bridgeURL.parent_path()) + QLatin1Char('/'),
         QStringLiteral("the bridge, the wrapper and the spool")},
    };
}

// Looks at the first character alone, so file header lines starting with "+++" or "---" are
// coloured like added and removed ones. Context lines, hunk headers and empty lines get the
// neutral colour.
PaletteRole InstallSheetPresenter::tint(const QString &line)
{
    if (line.startsWith(QLatin1Char('+'))) {
        return &MorvanePalette::positive;
    }
    if (line.startsWith(QLatin1Char('-'))) {
        return &MorvanePalette::negative;
    }
    return &MorvanePalette::textTertiary;
}

QStringList InstallSheetPresenter::lines(const QString &diff)
{
    // Empty parts are kept so that blank lines survive: "a\n\nb" gives three lines, the middle one
    // empty.
    return diff.split(QLatin1Char('\n'), Qt::KeepEmptyParts);
}

// Pass the same flag to previewText, and take it from the phase that primary reads, or the title,
// the sentence and the button would contradict each other.
QString InstallSheetPresenter::previewTitle(bool changes)
{
    return changes ? QStringLiteral("What will change") : QStringLiteral("Nothing to change");
}

QString InstallSheetPresenter::previewText(bool changes)
{
    return changes ? QStringLiteral("Your settings.json is backed up before this is written.")
                   : QStringLiteral("Everything Morvane needs is already in place.");
}

// Meant for the installed and failed phases, where content selects the result. Any phase other
// than failed gets the positive colour, so the function does not itself check that there is a
// result.
InstallSheetPresenter::Note InstallSheetPresenter::resultNote(const Phase &phase)
{
    return {QString::fromStdString(phase.text()),
            phase.is(Phase::Case::failed) ? &MorvanePalette::negative : &MorvanePalette::positive};
}

QString InstallSheetPresenter::resultSymbol(const Phase &phase)
{
    // The same test as in resultNote, which keeps symbol and colour in agreement.
    return phase.is(Phase::Case::failed) ? QStringLiteral("exclamationmark.triangle")
                                         : QStringLiteral("checkmark.circle");
}

} // namespace morvane
