/*
 * Maps the integration's state to a standing with its symbol, colour and sentence, testing the
 * cases in order and ending in watching.
 */
#include "app/sessions/ClaudeIntegrationStatus.hpp"

namespace morvane {

ClaudeIntegrationStatus ClaudeIntegrationStatus::of(const ClaudeIntegrationState &state)
{
    if (state.is(ClaudeIntegrationState::Case::notInstalled)) {
        return {Standing::notInstalled, QStringLiteral("bolt.slash"), &MorvanePalette::textTertiary,
                QStringLiteral("Not installed. Morvane is not reading your sessions.")};
    }
    // Both conditions are needed: a changed file whose entries are intact falls through to
    // watching, as does any state not caught above.
    if (state.is(ClaudeIntegrationState::Case::changedSinceInstall) && !state.entriesIntact()) {
        return {Standing::needsRepair, QStringLiteral("exclamationmark.triangle"),
                &MorvanePalette::branch,
                QStringLiteral("Morvane's hooks in settings.json were changed \u2014 your "
                               "sessions may not update until they are repaired.")};
    }
    return {Standing::watching, QStringLiteral("bolt"), &MorvanePalette::positive,
            QStringLiteral("Watching your Claude Code sessions.")};
}

} // namespace morvane
