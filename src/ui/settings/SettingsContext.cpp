/*
 * Supplies the real dialogs behind SettingsDialogs, a set of callables that widgets such as
 * LibraryTransferControls receive instead of opening dialogs themselves. Each chooser blocks until
 * the user is done and returns no value when the dialog is cancelled, so callers test the optional
 * before going on. The lookup of the Claude folder in the environment stands beside them.
 */
#include <QFileDialog>
#include <QInputDialog>
#include <QStandardPaths>

#include <cstdlib>

#include "app/settings/ClaudeFolderFieldModel.hpp"
#include "platform/clipboard/DesktopEntries.hpp"
#include "ui/settings/SettingsContext.hpp"
#include "ui/shared/ConfirmDialog.hpp"

namespace morvane {

SettingsDialogs SettingsDialogs::standard()
{
    SettingsDialogs dialogs;
    dialogs.chooseExportFile = [](QWidget *parent) -> std::optional<QString> {
        const QString start = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                              "/ulvar-library.json";
        QFileDialog dialog(parent, "Export the Morvane library", start, "JSON (*.json)");
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // A name typed without an extension gets ".json" (and the question about replacing
        // a file is asked of that name), so that the import's list of JSON files shows it.
        dialog.setDefaultSuffix("json");
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
            return std::nullopt;
        }
        return dialog.selectedFiles().constFirst();
    };
    dialogs.chooseImportFile = [](QWidget *parent) -> std::optional<QString> {
        const QString file =
            QFileDialog::getOpenFileName(parent, "Import a Morvane library", {}, "JSON (*.json)");
        // getOpenFileName() reports a cancel as an empty string.
        return file.isEmpty() ? std::nullopt : std::optional(file);
    };
    dialogs.chooseApplication = [](QWidget *parent) -> std::optional<std::string> {
        // The names are filled in the order of these entries, so a position in one list is valid
        // in the other. The id in each line tells apart two apps with the same name.
        const auto entries = DesktopEntries::installed().all();
        QStringList names;
        for (const auto &entry : entries) {
            names << QString::fromStdString(entry.name + "  (" + entry.id + ")");
        }
        bool chosen = false;
        const QString name = QInputDialog::getItem(parent, "Choose an app for Morvane to ignore",
                                                   "Application:", names, 0, false, &chosen);
        const auto index = names.indexOf(name);
        // On a cancel getItem() still returns the item that was preselected, here the first, so
        // the index alone would look like a choice; chosen settles it. An empty list gives an
        // index of -1.
        if (!chosen || index < 0) {
            return std::nullopt;
        }
        return entries[static_cast<std::size_t>(index)].id;
    };
    dialogs.confirm = [](QWidget *parent, const QString &question) {
        return confirmDestructive(parent, "Clear the whole library", question, "Clear");
    };
    dialogs.confirmRemoval = [](QWidget *parent, const QString &question) {
        return confirmDestructive(parent, "Stop watching Claude Code", question, "Remove");
    };
    dialogs.chooseClaudeFolder = [](QWidget *parent,
                                    const QString &home) -> std::optional<QString> {
        QFileDialog panel(parent, ClaudeFolderFieldModel::chooserMessage(), home);
        panel.setFileMode(QFileDialog::Directory);
        panel.setOption(QFileDialog::ShowDirsOnly);
        // With Hidden the panel also lists folders whose names start with a dot.
        panel.setFilter(QDir::AllDirs | QDir::Hidden | QDir::NoDotAndDotDot);
        panel.setLabelText(QFileDialog::Accept, ClaudeFolderFieldModel::chooserConfirmTitle());
        if (panel.exec() != QDialog::Accepted || panel.selectedFiles().isEmpty()) {
            return std::nullopt;
        }
        return panel.selectedFiles().front();
    };
    return dialogs;
}

std::optional<std::string> SettingsContext::claudeConfigDirFromEnvironment()
{
    if (const char *value = std::getenv("CLAUDE_CONFIG_DIR")) {
        // Copied at once, since a later change to the environment can invalidate the pointer. A
        // variable set to nothing gives an empty string, which is not the same as no value.
        return std::string(value);
    }
    return std::nullopt;
}

} // namespace morvane
