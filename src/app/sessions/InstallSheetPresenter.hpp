#pragma once

// What the install sheet shows for the integration model's phase and state: the status
// chip, the content, the coverage note, the files it touches and the primary button. The
// sheet keeps nothing of its own; every rule here reads the model afresh.

#include <filesystem>
#include <vector>

#include <QString>

#include "app/claude/install/ClaudeIntegrationModel.hpp"
#include "app/sessions/SessionComponents.hpp"

namespace morvane {

class InstallSheetPresenter {
public:
    struct Chip {
        QString text;
        PaletteRole tint;
    };
    enum class Content { choices, preview, result };
    enum class PrimaryAction { preview, install, close, back };
    struct Primary {
        QString title;
        PrimaryAction action;
        bool isDefault; // Return presses it
    };
    struct TouchedPath {
        QString path;
        QString note;
    };
    struct Note {
        QString text;
        PaletteRole tint;
    };

    static Chip statusChip(const ClaudeIntegrationState &state);
    static Content content(const ClaudeIntegrationModel::Phase &phase);
    static Primary primary(const ClaudeIntegrationModel::Phase &phase);
    static bool showsRemove(const ClaudeIntegrationState &state);
    // The wrapping line is only true when the status line is actually wrapped.
    static bool showsWrapNote(bool wrapsStatusLine) { return wrapsStatusLine; }
    static Note coverageNote(ClaudeToolCoverage coverage);
    static std::vector<TouchedPath> touchedPaths(const ClaudeIntegrationInstaller &installer,
                                                 const std::filesystem::path &home);
    // The colour of one diff line, chosen by its first character.
    static PaletteRole tint(const QString &line);
    // The diff's lines; a trailing line break or an empty diff gives an empty last line.
    static QStringList lines(const QString &diff);
    static QString previewTitle(bool changes);
    static QString previewText(bool changes);
    // The result's sentence, its tint and its symbol name.
    static Note resultNote(const ClaudeIntegrationModel::Phase &phase);
    static QString resultSymbol(const ClaudeIntegrationModel::Phase &phase);
};

} // namespace morvane
