#include "ui/shell/MenuBarView.hpp"

#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>

#include "app/clipboard/ClipboardRepository.hpp"
#include "app/library/LibraryModel.hpp"
#include "app/settings/SettingsStore.hpp"
#include "app/shell/AppEnvironment.hpp"
#include "app/shell/MenuCommands.hpp"
#include "app/shell/Updater.hpp"
#include "core/clipboard/ClipListText.hpp"
#include "platform/shared/QtText.hpp"
#include "platform/shared/ShortcutLabel.hpp"
#include "ui/shared/KitSupport.hpp"
#include "ui/shell/CheckForUpdatesItem.hpp"

namespace morvane {

MenuBarView::MenuBarView(AppEnvironment &environment, Updater &updater, Hooks hooks,
                         const QColor &flameColour, QObject *parent)
    : QObject(parent), m_environment(environment), m_updater(updater), m_hooks(std::move(hooks)),
      m_menu(new QMenu()), m_icon(new QSystemTrayIcon(this))
{
    setFlameColour(flameColour);
    m_icon->setToolTip(QStringLiteral("Morvane"));
    m_icon->setContextMenu(m_menu);
    // The tray host opens the menu on a right click; a left click opens it too, so either
    // button gives the menu.
    connect(m_icon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason why) {
                if (why == QSystemTrayIcon::Trigger && !m_menu->isVisible()) {
                    m_menu->popup(QCursor::pos());
                }
            });
    connect(&environment.repository(), &ClipboardRepository::summariesChanged, this,
            &MenuBarView::requestRebuild);
    connect(&environment.settings(), &SettingsStore::monitoringPausedChanged, this,
            &MenuBarView::requestRebuild);
    connect(&environment.settings(), &SettingsStore::showsMenuBarIconChanged, this,
            &MenuBarView::showOrHide);
    rebuild();
    showOrHide();
}

void MenuBarView::setFlameColour(const QColor &colour)
{
    const QIcon flame = SymbolImage::tintedIcon(QStringLiteral("flame"), colour);
    m_icon->setIcon(flame.isNull() ? QIcon(QStringLiteral(":/icons/morvane.svg")) : flame);
}

MenuBarView::~MenuBarView()
{
    m_icon->hide();
    delete m_menu;
}

void MenuBarView::requestRebuild()
{
    // An entry may be the one whose action changed the library: it goes only after its
    // signal has been delivered.
    if (m_rebuildPending) {
        return;
    }
    m_rebuildPending = true;
    QMetaObject::invokeMethod(this, &MenuBarView::rebuild, Qt::QueuedConnection);
}

bool MenuBarView::isShown() const
{
    return m_icon->isVisible();
}

void MenuBarView::showOrHide()
{
    // Shown whether or not a tray is there yet: Qt docks the icon when a tray host appears
    // later (a panel started after the program at login, or restarted).
    m_icon->setVisible(m_environment.settings().showsMenuBarIcon());
}

void MenuBarView::rebuild()
{
    m_rebuildPending = false;
    m_menu->clear();
    QPointer<AppEnvironment> target(&m_environment);
    // The tray menu stands outside the window: its keys are the global ones, which the
    // hot keys carry out; the items only name them.
    auto *open = m_menu->addAction(menuItemText(
        QStringLiteral("Open Morvane"), shortcutLabel(u"⌘⇧V", ShortcutScope::global)));
    connect(open, &QAction::triggered, m_menu, [this] {
        if (m_hooks.openLibrary) {
            m_hooks.openLibrary();
        }
    });

    const auto recent = MenuCommands::recentClips(m_environment.repository().summaries());
    if (!recent.empty()) {
        m_menu->addSeparator();
        m_menu->addSection(QStringLiteral("Recent"));
        for (const auto &clip : recent) {
            // A sensitive clip is named as the library names it: its text is not shown
            // until the user opens the clip.
            auto *row = m_menu->addAction(literalMenuText(toQString(ClipListText::title(clip))));
            connect(row, &QAction::triggered, m_menu, [target, id = clip.id()] {
                if (!target) {
                    return;
                }
                auto &library = target->libraryModel();
                library.setSelection(LibrarySelection::clip(id));
                library.copySelected();
            });
        }
    }

    m_menu->addSeparator();
    auto *keep = m_menu->addAction(menuItemText(QStringLiteral("Keep Claude's Last Answer"),
                                                shortcutLabel(u"⌘⇧J", ShortcutScope::global)));
    connect(keep, &QAction::triggered, m_menu, [target] {
        if (target) {
            target->perform(AppAction(AppAction::Case::keepLastClaudeAnswer));
        }
    });

    m_menu->addSeparator();
    auto &settings = m_environment.settings();
    auto *pause = m_menu->addAction(QStringLiteral("Pause monitoring"));
    pause->setCheckable(true);
    pause->setChecked(settings.isMonitoringPaused());
    connect(pause, &QAction::toggled, m_menu, [target](bool paused) {
        if (target) {
            target->settings().setMonitoringPaused(paused);
            target->applyMonitoringSetting();
        }
    });
    auto *clear = m_menu->addAction(QStringLiteral("Clear history"));
    clear->setEnabled(!m_environment.repository().summaries().empty());
    connect(clear, &QAction::triggered, m_menu, [target] {
        if (target) {
            target->libraryModel().clearEverything();
        }
    });

    m_menu->addSeparator();
    addCheckForUpdatesItem(*m_menu, m_environment);
    auto *settingsItem = m_menu->addAction(QStringLiteral("Settings…"));
    connect(settingsItem, &QAction::triggered, m_menu, [target] {
        if (target) {
            target->perform(AppAction(AppAction::Case::openSettings));
        }
    });
    auto *quit = m_menu->addAction(
        menuItemText(QStringLiteral("Quit Morvane"), shortcutLabel(u"⌘Q")));
    connect(quit, &QAction::triggered, m_menu, [this] {
        if (m_hooks.quit) {
            m_hooks.quit();
        }
    });
}

} // namespace morvane
