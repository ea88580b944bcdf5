#pragma once

// Everything the settings window works with, handed in by the shell that opens it. The
// dialogs are here so that tests can answer them.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QString>

#include "app/settings/SettingsPanes.hpp"
#include "core/shared/HomeFolder.hpp"

class QWidget;

namespace morvane {

class AppearanceModel;
class ClaudeIntegrationModel;
class ClipboardRepository;
class DefaultApplications;
class SettingsStore;

struct SettingsDialogs {
    // The file to export to, or absent when the user cancelled.
    std::function<std::optional<QString>(QWidget *parent)> chooseExportFile;
    std::function<std::optional<QString>(QWidget *parent)> chooseImportFile;
    // The application id of a chosen desktop entry.
    std::function<std::optional<std::string>(QWidget *parent)> chooseApplication;
    // True when the user confirms the destructive question.
    std::function<bool(QWidget *parent, const QString &question)> confirm;
    // True when the user confirms removing the Claude Code integration.
    std::function<bool(QWidget *parent, const QString &question)> confirmRemoval;
    // The folder picked for Claude Code's data, starting in `home`; absent when cancelled.
    std::function<std::optional<QString>(QWidget *parent, const QString &home)> chooseClaudeFolder;

    // The standard dialogs.
    static SettingsDialogs standard();
};

struct SettingsContext {
    SettingsContext(SettingsStore &settings, const AppearanceModel &appearance,
                    ClipboardRepository *repository)
        : settings(settings), appearance(appearance), repository(repository)
    {
    }

    SettingsStore &settings;
    const AppearanceModel &appearance;
    ClipboardRepository *repository;
    SettingsActions actions = {};
    std::shared_ptr<DefaultApplications> defaultApplications = {};
    SettingsDialogs dialogs = SettingsDialogs::standard();
    // Where the library is stored, as shown to the user.
    QString supportFolder = {};
    // Off: the tab highlight jumps (tests).
    bool animates = true;
    // The integration the Claude Code section shows; none: a note stands in.
    ClaudeIntegrationModel *integration = nullptr;
    // What the Claude Code folder field reads the folder from.
    std::filesystem::path homeFolder = currentHomeFolder();
    std::optional<std::string> claudeConfigDir = claudeConfigDirFromEnvironment();

    static std::optional<std::string> claudeConfigDirFromEnvironment();
};

} // namespace morvane
