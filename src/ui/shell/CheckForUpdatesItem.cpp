/*
 * Appends an action to the caller's menu and routes its trigger through the environment's command
 * dispatch.
 */
#include "ui/shell/CheckForUpdatesItem.hpp"

#include <QMenu>
#include <QPointer>

#include "app/shell/AppEnvironment.hpp"
#include "app/shell/Updater.hpp"

namespace morvane {

QAction *addCheckForUpdatesItem(QMenu &menu, AppEnvironment &environment)
{
    auto *item = menu.addAction(QString::fromUtf8(Updater::buttonTitle));
    const QString whereFrom = QString::fromUtf8(Updater::packagedMessage);
    item->setToolTip(whereFrom);
    item->setStatusTip(whereFrom);
    // A QMenu shows no action tooltips by default; this enables them for the whole menu.
    menu.setToolTipsVisible(true);
    // Becomes null if the environment is destroyed before the menu, so a later click does nothing.
    QPointer<AppEnvironment> target(&environment);
    QObject::connect(item, &QAction::triggered, &menu, [target] {
        if (target) {
            target->perform(AppAction(AppAction::Case::checkForUpdates));
        }
    });
    return item;
}

} // namespace morvane
