/*
 * Builds the callbacks through which the file commands question the user, choose files or show a
 * file in its folder. The questions go through ask, which returns the index of the button pressed,
 * and each callback turns that index into its own answer, so the order of a button list and the
 * numbers compared after it must change together. The callbacks that open a dialog hold the parent
 * through a QPointer: once the parent is gone, the dialog simply opens without one.
 */
#include "ui/shell/FilePromptDialogs.hpp"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QUrl>

#include "core/files/FileDropTarget.hpp"
#include "platform/shared/QtText.hpp"

namespace morvane {
namespace {

QString name(const TextFile &file)
{
    return toQString(file.displayName);
}

struct Choice {
    QString title;
    // What the button does, by which the desktop places it; Escape presses the one that
    // rejects.
    QMessageBox::ButtonRole role;
};

// Runs a modal question with the buttons given, the first being the default; returns the
// index of the button pressed, or -1 when the dialog was closed otherwise.
int ask(QWidget *parent, const QString &text, const QString &detail,
        const std::vector<Choice> &buttons)
{
    QMessageBox box(parent);
    box.setIcon(QMessageBox::Warning);
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setInformativeText(detail);
    std::vector<QPushButton *> made;
    for (const auto &button : buttons) {
        made.push_back(box.addButton(button.title, button.role));
    }
    // The list must not be empty, since front needs an element.
    box.setDefaultButton(made.front());
    box.exec();
    for (std::size_t i = 0; i < made.size(); ++i) {
        // The buttons are compared by pointer because exec returns no usable index for buttons
        // added with a text and a role. Escape counts as a click on the single button with the
        // reject role, so it gives that button's index rather than -1.
        if (box.clickedButton() == made[i]) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Asks the desktop's file manager over the session bus to show the file selected in its folder,
// and opens the folder alone if that fails.
void showInFolder(const std::filesystem::path &path)
{
    const QString url = QUrl::fromLocalFile(toQString(path.string())).toString();
    auto call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
                                               QStringLiteral("/org/freedesktop/FileManager1"),
                                               QStringLiteral("org.freedesktop.FileManager1"),
                                               QStringLiteral("ShowItems"));
    // ShowItems takes a list of URIs and a startup identifier, so even one file travels in a list.
    call << QStringList{url} << QString();
    // The call blocks its thread for at most 3 seconds. A missing service or a timeout comes back
    // as an error message, which leads to the fallback below.
    const auto reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 3000);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(toQString(path.parent_path().string())));
    }
}

} // namespace

QStringList openPanelFilters()
{
    // Qt reads the patterns from the parentheses, separated by spaces. The extensions "md" and
    // "txt", for example, would give "Text and Markdown files (*.md *.txt)".
    QStringList patterns;
    for (const auto &extension : FileDropTarget::openableExtensions()) {
        patterns << QStringLiteral("*.") + toQString(extension);
    }
    return {QStringLiteral("Text and Markdown files (%1)").arg(patterns.join(QLatin1Char(' '))),
            QStringLiteral("All files (*)")};
}

FilePrompts filePromptDialogs(QWidget *parent)
{
    QPointer<QWidget> owner(parent);
    FilePrompts prompts;
    prompts.chooseFilesToOpen = [owner] {
        QFileDialog dialog(owner, QStringLiteral("Open a text file"));
        dialog.setFileMode(QFileDialog::ExistingFiles);
        const QStringList filters = openPanelFilters();
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(filters.front());
        std::vector<std::filesystem::path> chosen;
        // Cancelling leaves the list empty, which is how the caller learns that nothing was
        // chosen.
        if (dialog.exec() == QDialog::Accepted) {
            for (const auto &file : dialog.selectedFiles()) {
                chosen.emplace_back(fromQString(file));
            }
        }
        return chosen;
    };
    prompts.askAboutUnsavedWork = [owner](const TextFile &file) {
        const int answer =
            ask(owner,
                QStringLiteral("Do you want to save the changes you made to %1?").arg(name(file)),
                QStringLiteral("Your changes will be lost if you don't save them."),
                {{QStringLiteral("Save"), QMessageBox::AcceptRole},
                 {QStringLiteral("Cancel"), QMessageBox::RejectRole},
                 {QStringLiteral("Don't Save"), QMessageBox::DestructiveRole}});
        // Save is 0, Cancel 1 and Don't Save 2. Both 1 and -1 end as cancel, so work is discarded
        // only when its button is pressed.
        if (answer == 0) {
            return UnsavedWorkReview::Answer::save;
        }
        return answer == 2 ? UnsavedWorkReview::Answer::discard : UnsavedWorkReview::Answer::cancel;
    };
    prompts.askAboutExternalChange = [owner](const TextFile &file) {
        const int answer = ask(owner, QStringLiteral("%1 changed on disk.").arg(name(file)),
                               QStringLiteral("You have unsaved changes here. Keep them, or reload "
                                              "what is on disk?"),
                               {{QStringLiteral("Keep My Changes"), QMessageBox::AcceptRole},
                                {QStringLiteral("Reload From Disk"), QMessageBox::DestructiveRole},
                                {QStringLiteral("Cancel"), QMessageBox::RejectRole}});
        // The order differs from the question above: 1 is the reload and 2 is Cancel. Closing the
        // dialog, -1, also counts as cancel.
        if (answer == 0) {
            return ExternalChangeAnswer::keepMine;
        }
        return answer == 1 ? ExternalChangeAnswer::reloadFromDisk : ExternalChangeAnswer::cancel;
    };
    prompts.confirmDiscardingChanges = [owner](const TextFile &file) {
        // Only index 0, the reload, gives true; Cancel and a closed dialog give false. As the
        // first button, the reload is also the default, so Enter confirms it.
        return ask(owner, QStringLiteral("Reload %1 from disk?").arg(name(file)),
                   QStringLiteral("Your unsaved changes will be lost."),
                   {{QStringLiteral("Reload From Disk"), QMessageBox::DestructiveRole},
                    {QStringLiteral("Cancel"), QMessageBox::RejectRole}}) == 0;
    };
    prompts.revealInFolder = showInFolder;
    return prompts;
}

} // namespace morvane
