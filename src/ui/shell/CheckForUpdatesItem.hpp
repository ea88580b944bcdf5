#pragma once

class QAction;
class QMenu;

namespace morvane {

class AppEnvironment;

// The "Check for Updates…" item of the application menu and the tray menu: always enabled,
// it runs the same command as the palette's, which says where updates come from; its tip says
// so before it is chosen.
QAction *addCheckForUpdatesItem(QMenu &menu, AppEnvironment &environment);

} // namespace morvane
