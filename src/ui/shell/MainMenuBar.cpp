/*
 * Fills the window's menu bar and keeps the File and Edit items in step with the file selected in
 * the library. The View, Clip and Window items are built from command lists and hand their command
 * to the environment, while the items that act on one file look it up when they are triggered. A
 * change of the selection or of the open files leads to refresh, which sets the enabled states and
 * attaches to the undo history of the file shown; steps in that history then lead to
 * refreshHistory alone.
 */
#include "ui/shell/MainMenuBar.hpp"

#include <QMainWindow>
#include <QMenuBar>
#include <QUndoStack>

#include "app/files/FileUndoRegistry.hpp"
#include "app/files/OpenFileStore.hpp"
#include "app/library/LibraryModel.hpp"
#include "app/shell/AppEnvironment.hpp"
#include "app/shell/MenuCommands.hpp"
#include "app/shell/Updater.hpp"
#include "platform/shared/QtText.hpp"
#include "platform/shared/ShortcutLabel.hpp"
#include "ui/shell/CheckForUpdatesItem.hpp"

namespace morvane {

namespace {

// Turns an item's key and modifier flags into a Qt sequence, or an empty one when the item has no
// key. The command flag becomes Ctrl and the control flag becomes Meta, so the two stay distinct:
// command and shift with Qt::Key_P give Ctrl+Shift+P.
QKeySequence keysOf(const MenuCommands::Item &item)
{
    if (item.key == Qt::Key_unknown) {
        return {};
    }
    int modifiers = 0;
    if (item.command) {
        modifiers |= Qt::CTRL;
    }
    if (item.shift) {
        modifiers |= Qt::SHIFT;
    }
    if (item.control) {
        modifiers |= Qt::META;
    }
    return QKeySequence(modifiers | item.key);
}

// Binds the keys and shows their label, in the program's one form, beside the title.
void setKeys(QAction *action, const QString &title, const QKeySequence &keys)
{
    action->setShortcut(keys);
    action->setText(menuItemText(title, keySequenceLabel(keys)));
}

// Adds one action for each item and a separator for each divider. An item that is not a divider
// must carry an action, since it is dereferenced here without a check.
void addItems(QMenu *menu, const std::vector<MenuCommands::Item> &items,
              AppEnvironment &environment)
{
    QPointer<AppEnvironment> target(&environment);
    for (const auto &item : items) {
        if (item.isDivider()) {
            menu->addSeparator();
            continue;
        }
        auto *action = menu->addAction(QString());
        setKeys(action, toQString(item.action->title()), keysOf(item));
        // The command is captured by value, so the handler does not depend on the item list after
        // this function returns. The guarded pointer makes a trigger do nothing once the
        // environment is gone.
        QObject::connect(action, &QAction::triggered, menu, [target, command = *item.action] {
            if (target) {
                target->perform(command);
            }
        });
    }
}

} // namespace

// The window becomes the parent of this object and so deletes it. The environment is kept by
// reference and has to outlive any use of the menus.
MainMenuBar::MainMenuBar(QMainWindow &window, AppEnvironment &environment, Updater &, Hooks hooks)
    : QObject(&window), m_environment(environment), m_hooks(std::move(hooks))
{
    QMenuBar *bar = window.menuBar();
    QPointer<AppEnvironment> target(&environment);

    // Each title's "&" letter opens its menu with Alt, as menus do on the Linux desktops.
    QMenu *application = bar->addMenu(QStringLiteral("&Morvane"));
    m_updates = addCheckForUpdatesItem(*application, environment);
    application->addSeparator();
    auto *settings = application->addAction(QString());
    setKeys(settings, QStringLiteral("Settings…"), QKeySequence(Qt::CTRL | Qt::Key_Comma));
    connect(settings, &QAction::triggered, this, [target] {
        if (target) {
            target->perform(AppAction(AppAction::Case::openSettings));
        }
    });
    application->addSeparator();
    auto *quit = application->addAction(QString());
    setKeys(quit, QStringLiteral("Quit Morvane"), QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(quit, &QAction::triggered, this, [this] {
        // Calling an empty std::function throws, so a hook that was not set is skipped.
        if (m_hooks.quit) {
            m_hooks.quit();
        }
    });

    m_file = bar->addMenu(QStringLiteral("&File"));
    auto *open = m_file->addAction(QString());
    setKeys(open, QStringLiteral("Open…"), QKeySequence(Qt::CTRL | Qt::Key_O));
    connect(open, &QAction::triggered, this, [this] {
        if (m_hooks.showWindow) {
            m_hooks.showWindow();
        }
        m_environment.presentOpenPanel();
    });
    m_save = m_file->addAction(QString());
    setKeys(m_save, QStringLiteral("Save"), QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(m_save, &QAction::triggered, this, [this] {
        // The file is looked up at the moment of the trigger, so the command acts on the current
        // selection and does nothing when no file is selected.
        if (const auto file = m_environment.libraryModel().selectedFile()) {
            m_environment.saveFile(*file);
        }
    });
    m_reload = m_file->addAction(QStringLiteral("Reload from Disk"));
    connect(m_reload, &QAction::triggered, this, [this] {
        if (const auto file = m_environment.libraryModel().selectedFile()) {
            m_environment.reloadFile(*file);
        }
    });
    m_file->addSeparator();
    m_closeFile = m_file->addAction(QStringLiteral("Close File"));
    connect(m_closeFile, &QAction::triggered, this, [this] {
        if (const auto file = m_environment.libraryModel().selectedFile()) {
            m_environment.closeFile(*file);
        }
    });
    m_closeAll = m_file->addAction(QStringLiteral("Close All Files"));
    connect(m_closeAll, &QAction::triggered, this, [this] { m_environment.closeAllFiles(); });

    QMenu *edit = bar->addMenu(QStringLiteral("&Edit"));
    m_undo = edit->addAction(QString());
    // A standard key takes the first binding of the platform, so Redo may be Ctrl+Shift+Z on one
    // desktop and Ctrl+Y on another.
    setKeys(m_undo, QStringLiteral("Undo"), QKeySequence(QKeySequence::Undo));
    m_redo = edit->addAction(QString());
    setKeys(m_redo, QStringLiteral("Redo"), QKeySequence(QKeySequence::Redo));
    // Both Edit handlers share this lookup, which gives null when no file is selected.
    const auto shownHistory = [this]() -> QUndoStack * {
        const auto file = m_environment.libraryModel().selectedFile();
        return file ? m_environment.undoHistories().manager(file->id) : nullptr;
    };
    connect(m_undo, &QAction::triggered, this, [shownHistory] {
        if (auto *history = shownHistory()) {
            history->undo();
        }
    });
    connect(m_redo, &QAction::triggered, this, [shownHistory] {
        if (auto *history = shownHistory()) {
            history->redo();
        }
    });

    m_view = bar->addMenu(QStringLiteral("&View"));
    addItems(m_view, MenuCommands::viewItems(), environment);
    m_clip = bar->addMenu(QStringLiteral("&Clip"));
    addItems(m_clip, MenuCommands::clipItems(), environment);
    m_window = bar->addMenu(QStringLiteral("&Window"));
    addItems(m_window, MenuCommands::windowItems(), environment);

    // A disabled action ignores its shortcut too, so the states must be right while the menus are
    // closed; refreshing only when a menu opens would leave Ctrl+S out of date.
    connect(&environment.libraryModel(), &LibraryModel::selectionChanged, this,
            &MainMenuBar::refresh);
    connect(&environment.files(), &OpenFileStore::filesChanged, this, &MainMenuBar::refresh);
    connect(m_file, &QMenu::aboutToShow, this, &MainMenuBar::refresh);
    connect(edit, &QMenu::aboutToShow, this, &MainMenuBar::refresh);
    refresh();
}

void MainMenuBar::refresh()
{
    // Read in place: the menu follows every keystroke in an edited file, and a long file's
    // texts are not copied for it.
    const auto &files = m_environment.files();
    const auto &selection = m_environment.libraryModel().selection();
    // The selection may be empty or something other than a file; the file is then null, and the
    // state is worked out from that and the number of open files.
    const TextFile *file =
        selection && selection->isFile() ? files.find(selection->id) : nullptr;
    const auto state = MenuCommands::fileMenuState(file, files.files().size());
    m_save->setEnabled(state.canSave);
    m_reload->setEnabled(state.canReload);
    m_closeFile->setEnabled(state.canCloseFile);
    m_closeAll->setEnabled(state.canCloseAll);
    auto *history = file ? m_environment.undoHistories().manager(file->id) : nullptr;
    // Since refresh runs so often, it connects only when the history differs; otherwise each run
    // would add one more connection. The old history is let go first, so a file no longer shown
    // cannot drive the items. On the first run the stored connection is empty and disconnecting it
    // does nothing.
    if (history != m_history) {
        disconnect(m_historyChanges);
        // This is a guarded pointer that turns null when the stack is destroyed, so a new stack at
        // the same address still counts as different.
        m_history = history;
        if (history) {
            m_historyChanges =
                connect(history, &QUndoStack::indexChanged, this, &MainMenuBar::refreshHistory);
        }
    }
    // This runs even when the history is the same, as its undo and redo states may have changed.
    refreshHistory();
}

void MainMenuBar::refreshHistory()
{
    // Without a history both items are disabled.
    m_undo->setEnabled(m_history && m_history->canUndo());
    m_redo->setEnabled(m_history && m_history->canRedo());
}

} // namespace morvane
