#pragma once

// What the settings window's Claude Code integration block shows: how the integration stands
// (by the rule the sessions workspace bar follows too), the repair action when Morvane's hooks
// were edited away, the removal button with its question and explanation, and the commands
// that undo everything by hand, built from the installer's own paths and quoted for the shell.

#include <optional>
#include <string>

#include <QString>

#include "app/claude/install/ClaudeIntegrationModel.hpp"
#include "app/sessions/SessionComponents.hpp"

namespace morvane {

class ClaudeIntegrationSettingsPresenter {
public:
    struct Status {
        QString symbol;
        PaletteRole tint;
        QString text;
    };

    static Status status(const ClaudeIntegrationState &state);
    // The repair opens the install sheet, which puts the hooks back.
    static bool showsRepair(const ClaudeIntegrationState &state);
    static QString repairTitle();
    static bool showsRemove(const ClaudeIntegrationState &state);
    static QString removeTitle();
    static QString removeExplanation();
    // The question asked before removing an installation that changed since it was made;
    // absent while the settings are as the install left them.
    static std::optional<QString> removeQuestion(const ClaudeIntegrationState &state);
    struct Report {
        QString text;
        PaletteRole tint;
        QString symbol;
    };
    // What the last removal did or why it failed, read from the model's phase; shown once the
    // block's own button was pressed. Absent while the removal is still under way.
    static std::optional<Report> removalReport(const ClaudeIntegrationModel::Phase &phase);

    static QString manualTitle();
    static QString manualIntro();
    static QString manualOutro();
    static QString restoreTitle();
    static QString deleteTitle();
    // Copies the newest backup (named by a placeholder) over settings.json.
    static QString restoreCommand(const ClaudeIntegrationInstaller &installer);
    // Deletes the bridge, the wrapper and the manifest, and nothing else of the support
    // folder: the stores, the socket and the unsent spool live there too.
    static QString deleteCommand(const ClaudeIntegrationInstaller &installer);

    // A path as one shell word: in double quotes, or, when it holds a character the shell
    // reads inside double quotes, in single quotes with each ' written as '\''.
    static std::string shellQuoted(const std::string &path);
};

} // namespace morvane
