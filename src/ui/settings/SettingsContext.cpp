#include <QAbstractButton>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>

#include "platform/clipboard/DesktopEntries.hpp"
#include "ui/settings/SettingsContext.hpp"

namespace morvane {

SettingsDialogs SettingsDialogs::standard()
{
    SettingsDialogs dialogs;
    dialogs.chooseExportFile = [](QWidget *parent) -> std::optional<QString> {
        const QString start = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                              "/ulvar-library.json";
        const QString file = QFileDialog::getSaveFileName(parent, "Export the Morvane library",
                                                          start, "JSON (*.json)");
        return file.isEmpty() ? std::nullopt : std::optional(file);
    };
    dialogs.chooseImportFile = [](QWidget *parent) -> std::optional<QString> {
        const QString file =
            QFileDialog::getOpenFileName(parent, "Import a Morvane library", {}, "JSON (*.json)");
        return file.isEmpty() ? std::nullopt : std::optional(file);
    };
    dialogs.chooseApplication = [](QWidget *parent) -> std::optional<std::string> {
        const auto entries = DesktopEntries::installed().all();
        QStringList names;
        for (const auto &entry : entries) {
            names << QString::fromStdString(entry.name + "  (" + entry.id + ")");
        }
        bool chosen = false;
        const QString name = QInputDialog::getItem(parent, "Choose an app for Morvane to ignore",
                                                   "Application:", names, 0, false, &chosen);
        const auto index = names.indexOf(name);
        if (!chosen || index < 0) {
            return std::nullopt;
        }
        return entries[static_cast<std::size_t>(index)].id;
    };
    dialogs.confirm = [](QWidget *parent, const QString &question) {
        QMessageBox box(QMessageBox::Warning, "Clear the whole library", question,
                        QMessageBox::Cancel, parent);
        auto *clear = box.addButton("Clear", QMessageBox::DestructiveRole);
        box.setDefaultButton(QMessageBox::Cancel);
        box.setTextFormat(Qt::PlainText);
        box.exec();
        return box.clickedButton() == clear;
    };
    return dialogs;
}

} // namespace morvane
