#pragma once

// How the Claude Code integration stands, told by one rule wherever it is shown: the sessions
// workspace bar and the settings block. Hooks edited away since the install no longer
// report, so that installation is never called watched: it asks for a repair. A file changed
// elsewhere with Morvane's entries intact is still watched.

#include <QString>

#include "app/sessions/SessionComponents.hpp"
#include "core/claude/install/ClaudeInstallManifest.hpp"

namespace morvane {

struct ClaudeIntegrationStatus {
    enum class Standing { notInstalled, watching, needsRepair };

    Standing standing = Standing::notInstalled;
    QString symbol;
    PaletteRole tint = nullptr;
    QString text;

    static ClaudeIntegrationStatus of(const ClaudeIntegrationState &state);
    // The action that puts Morvane's hooks back.
    static QString repairTitle() { return QStringLiteral("Repair\u2026"); }

    bool operator==(const ClaudeIntegrationStatus &) const = default;
};

} // namespace morvane
