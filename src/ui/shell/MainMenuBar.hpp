#pragma once

// The main window's menu bar: the application menu (Check for Updates…, Settings…, Quit),
// File (open, save, reload, close), Edit (Undo and Redo of the file shown), View and
// Clip. The View and Clip items name a command the dispatcher carries out and are always
// enabled; the File items follow the selected file.

#include <functional>

#include <QObject>
#include <QPointer>
#include <QUndoStack>

class QAction;
class QMainWindow;
class QMenu;
class QUndoStack;

namespace morvane {

class AppEnvironment;
class Updater;

class MainMenuBar final : public QObject {
    Q_OBJECT

public:
    struct Hooks {
        // Brings the main window up (before the open panel).
        std::function<void()> showWindow;
        std::function<void()> quit;
    };

    MainMenuBar(QMainWindow &window, AppEnvironment &environment, Updater &updater, Hooks hooks);

    QAction *updatesAction() const { return m_updates; }
    QMenu *fileMenu() const { return m_file; }
    QMenu *viewMenu() const { return m_view; }
    QMenu *clipMenu() const { return m_clip; }
    QMenu *windowMenu() const { return m_window; }
    QAction *saveAction() const { return m_save; }
    QAction *reloadAction() const { return m_reload; }
    QAction *closeFileAction() const { return m_closeFile; }
    QAction *closeAllAction() const { return m_closeAll; }
    QAction *undoAction() const { return m_undo; }
    QAction *redoAction() const { return m_redo; }

    // Sets the File and Edit items' enabled states from the selected file now.
    void refresh();

private:
    void refreshHistory();

    AppEnvironment &m_environment;
    QPointer<QUndoStack> m_history;
    QMetaObject::Connection m_historyChanges;
    Hooks m_hooks;
    QAction *m_updates;
    QMenu *m_file;
    QMenu *m_view;
    QMenu *m_clip;
    QMenu *m_window;
    QAction *m_save;
    QAction *m_reload;
    QAction *m_closeFile;
    QAction *m_closeAll;
    QAction *m_undo;
    QAction *m_redo;
};

} // namespace morvane
