// Every text the program shows, walked as a user would meet it: the main window in both
// workspaces, its menus, the tray menu, the palette, each popover and context menu, and the
// settings window on every tab, over a library whose titles, collections, files and
// sessions hold "&", right-to-left text and long names. No text may show a key in another
// desktop's glyphs, and no "&" typed by the user may be lost to a menu mnemonic.

#include <algorithm>
#include <fstream>
#include <set>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

#include "app/claude/sessions/ClaudeSessionsModel.hpp"
#include "app/clipboard/ClipboardRepository.hpp"
#include "app/files/OpenFileStore.hpp"
#include "app/library/CollectionBarRules.hpp"
#include "app/library/LibraryModel.hpp"
#include "app/library/LibraryShellCommands.hpp"
#include "app/settings/AppearanceModel.hpp"
#include "app/settings/SettingsStore.hpp"
#include "app/shell/ShellFixture.hpp"
#include "app/shell/Updater.hpp"
#include "core/clipboard/ClipCollection.hpp"
#include "platform/settings/DefaultApplications.hpp"
#include "platform/settings/DesktopAppearance.hpp"
#include "support/AwaitTask.hpp"
#include "support/SessionStates.hpp"
#include "ui/library/CollectionBar.hpp"
#include "ui/library/CollectionChip.hpp"
#include "ui/library/LibraryListView.hpp"
#include "ui/library/NewCollectionPopover.hpp"
#include "ui/palette/CommandPaletteOverlay.hpp"
#include "ui/palette/CommandPaletteView.hpp"
#include "ui/settings/FontRow.hpp"
#include "ui/settings/FontSample.hpp"
#include "ui/settings/SettingsContext.hpp"
#include "ui/settings/SettingsTabStrip.hpp"
#include "ui/settings/SettingsWindow.hpp"
#include "ui/settings/ThemePicker.hpp"
#include "ui/shared/ThemeApplier.hpp"
#include "ui/shell/AnswerRailButton.hpp"
#include "ui/shell/MainMenuBar.hpp"
#include "ui/shell/MainWindow.hpp"
#include "ui/shell/MenuBarView.hpp"
#include "ui/shell/MorvaneWindowController.hpp"
#include "ui/support/Screenshots.hpp"
#include "ui/support/StillApplications.hpp"

namespace morvane::linux_texts_walk_test {
namespace {

// Milliseconds, for the one wait that has a condition to poll; the other pauses go through
// settle().
constexpr int deadline = 10'000;

// The user's own texts holding an ampersand, and how each reads when the "&" is lost.
const struct {
    const char *typed;
    // The typed text after the mnemonic rule has run over it once too often: the "&" goes and the
    // character behind it stays. "Tools & Terminal" therefore keeps both its spaces, and the
    // double space gives the loss away.
    const char *lost;
} ampersands[] = {
    {"R&D notes", "RD notes"},
    {"Alpha&Zulu", "AlphaZulu"},
    {"Tips&Tricks.md", "TipsTricks.md"},
    {"Q&A service", "QA service"},
    {"Tools & Terminal", "Tools  Terminal"},
    {"Text & Notes", "Text  Notes"},
};

// What Qt shows of a text that carries a mnemonic: "&&" is one "&", "&x" is "x".
QString shownWithMnemonic(const QString &text)
{
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The index steps over the "&" and the next character is taken as it is: "R&&D" gives
        // "R&D", "R&D" gives "RD", "&File" gives "File", and a single "&" at the end adds nothing.
        if (text[i] == QLatin1Char('&')) {
            if (++i < text.size()) {
                shown += text[i];
            }
        } else {
            shown += text[i];
        }
    }
    return shown;
}

// One text and the place it was met. `where` grows from the caller's label by class, role or menu
// path; shows() searches it and failures print it. `shown` has any mnemonic already resolved.
struct Seen {
    QString where;
    QString shown;
};

// Gathers every text of widgets, actions, item models and the accessibility tree.
class Walk {
public:
    // Walks the root and then its descendants, since findChildren() leaves the root out. Hidden
    // widgets are among them, so their texts are held to the same rules. The accessibility tree is
    // walked once, from the root down.
    void window(QWidget *root, const QString &where)
    {
        widget(root, where);
        for (auto *child : root->findChildren<QWidget *>()) {
            widget(child, where);
        }
        accessible(QAccessible::queryAccessibleInterface(root), where, 0);
    }

    // Records the title and then each action; action() calls back here for submenus, so one call
    // covers the whole tree of menus.
    void menu(QMenu *menu, const QString &where)
    {
        add(where + " menu title", menu->title(), true);
        for (auto *action : menu->actions()) {
            this->action(action, where);
        }
    }

    // Messages come and go between the walks, so the test records each one as it is announced.
    void status(const QString &text) { add("status line", text, false); }

    const std::vector<Seen> &seen() const { return m_seen; }

    // Both arguments match as parts of a text: "settings" finds all the settings tabs, and "tray"
    // finds the tray's submenus too.
    bool shows(const QString &where, const QString &text) const
    {
        return std::any_of(m_seen.begin(), m_seen.end(), [&](const Seen &s) {
            return s.where.contains(where) && s.shown.contains(text);
        });
    }

private:
    // The single way into m_seen. Empty texts are dropped, and `mnemonic` tells whether Qt would
    // treat "&" specially in this place. Repeats are kept, so a text met in two walks is stored
    // twice.
    void add(const QString &where, const QString &text, bool mnemonic)
    {
        if (!text.isEmpty()) {
            m_seen.push_back({where, mnemonic ? shownWithMnemonic(text) : text});
        }
    }

    void action(QAction *action, const QString &where)
    {
        // An action can hang on several widgets and menus; it is recorded once, under the first
        // place that reaches it. In later walks it is skipped together with its submenu, so the
        // order of the walks decides which `where` an action gets.
        if (!m_actions.insert(action).second) {
            return;
        }
        add(where + " action", action->text(), true);
        // Only the action's text is read as carrying a mnemonic. The tips and the icon text are
        // recorded as plain text, where resolving "&" again would itself lose one.
        add(where + " action tooltip", action->toolTip(), false);
        add(where + " action status tip", action->statusTip(), false);
        add(where + " action icon text", action->iconText(), false);
        if (auto *submenu = action->menu()) {
            // Submenus extend the path, so their entries are found under places such as "card menu
            // › Collection".
            menu(submenu, where + " › " + shownWithMnemonic(action->text()));
        }
    }

    // Records the properties that all widgets share, then what the particular kind displays, then
    // the actions attached to it.
    void widget(QWidget *widget, const QString &where)
    {
        const QString name = where + " " + widget->metaObject()->className();
        add(name + " tooltip", widget->toolTip(), false);
        add(name + " accessible name", widget->accessibleName(), false);
        add(name + " accessible description", widget->accessibleDescription(), false);
        add(name + " status tip", widget->statusTip(), false);
        add(name + " what's this", widget->whatsThis(), false);
        // Only a top-level widget displays its title, so a title set on a child is left out.
        if (widget->isWindow()) {
            add(name + " title", widget->windowTitle(), false);
        }
        if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
            add(name + " text", button->text(), true);
        } else if (auto *label = qobject_cast<QLabel *>(widget)) {
            // A label treats "&" as a mnemonic only when it has a buddy; without one the character
            // is drawn as it stands.
            add(name + " text", label->text(), label->buddy() != nullptr);
        } else if (auto *field = qobject_cast<QLineEdit *>(widget)) {
            add(name + " text", field->text(), false);
            add(name + " placeholder", field->placeholderText(), false);
        } else if (auto *box = qobject_cast<QComboBox *>(widget)) {
            for (int i = 0; i < box->count(); ++i) {
                add(name + " item", box->itemText(i), false);
            }
        } else if (auto *view = qobject_cast<QAbstractItemView *>(widget)) {
            // A view may have no model yet. Of a model, the first column of the top-level rows is
            // read, up to 400 rows.
            if (auto *model = view->model()) {
                for (int row = 0; row < std::min(model->rowCount(), 400); ++row) {
                    const auto index = model->index(row, 0);
                    // The standard roles, then the models' own (shortcut labels, titles).
                    std::vector<int> roles{Qt::DisplayRole, Qt::ToolTipRole,
                                           Qt::AccessibleTextRole, Qt::StatusTipRole};
                    // Forty roles are tried, from Qt::UserRole to Qt::UserRole + 39. A model that
                    // defines roles beyond that needs a larger bound here, or their texts go
                    // unwalked.
                    for (int role = Qt::UserRole; role < Qt::UserRole + 40; ++role) {
                        roles.push_back(role);
                    }
                    for (const int role : roles) {
                        const QVariant value = model->data(index, role);
                        // Only values stored as strings are taken; converting the rest would
                        // record numbers and flags as if they were shown texts.
                        if (value.typeId() == QMetaType::QString) {
                            add(name + " row", value.toString(), false);
                        }
                    }
                }
            }
        } else if (auto *menu = qobject_cast<QMenu *>(widget)) {
            // `this->` is needed because the local variable has the method's name; the loops over
            // actions below need it for the same reason.
            this->menu(menu, where);
        } else if (auto *bar = qobject_cast<QMenuBar *>(widget)) {
            for (auto *action : bar->actions()) {
                this->action(action, where + " menu bar");
            }
        }
        // Menus and menu bars come by here too, but their actions were recorded above and
        // m_actions filters them out.
        for (auto *action : widget->actions()) {
            this->action(action, name);
        }
    }

    // Records name, description and help of a node and goes on to its children. A child may be
    // null or no longer valid, which ends that branch. The limits of 40 levels and 400 children
    // keep the walk finite on very large trees.
    void accessible(QAccessibleInterface *node, const QString &where, int depth)
    {
        if (!node || !node->isValid() || depth > 40) {
            return;
        }
        // The role goes into the place as a hexadecimal number, which tells nodes of different
        // kinds apart in a failure message.
        const QString name = where + " accessible " + QString::number(int(node->role()), 16);
        for (const auto text : {QAccessible::Name, QAccessible::Description, QAccessible::Help}) {
            add(name, node->text(text), false);
        }
        const int children = std::min(node->childCount(), 400);
        for (int i = 0; i < children; ++i) {
            accessible(node->child(i), where, depth + 1);
        }
    }

    std::vector<Seen> m_seen;
    // Used for identity only; the pointers are never followed. An action must stay alive until the
    // walk ends, or a new one at the same address would pass for it.
    std::set<QAction *> m_actions;
};

// Runs the event loop for a fixed 60 ms, so that queued updates, layout and showing are done
// before the texts are read. It waits for no condition.
void settle()
{
    QTest::qWait(60);
}

TEST(LinuxTexts, EveryTextShowsLinuxKeysAndKeepsTheUsersAmpersands)
{
    test::uiApplication();
    ThemeApplier::applyToApplication(MorvanePalette::dark());
    test::Shell shell;
    // The real library behind the commands, so that the status line says what a user sees.
    LibraryShellCommands commands(shell.environment->libraryModel());
    shell.environment->setLibrary(&commands);
    Walk walk;
    auto &library = shell.environment->libraryModel();
    // Connected before the first command runs, so that no message is missed. A cleared status has
    // no text and is passed over.
    QObject::connect(&library, &LibraryModel::statusMessageChanged, &library, [&] {
        if (const auto &message = library.statusMessage()) {
            walk.status(QString::fromStdString(*message));
        }
    });

    // 180 characters without a space, so nothing in the names built from it can be wrapped at a
    // word.
    const std::string longName(180, 'x');
    const std::vector<std::string> clips{
        "R&D notes\nthe quarterly plan",
        "שלום & עולם — רשימת קניות",
        "A very long title " + longName,
        "Q&A service returns 502 on /health",
    };
    for (const auto &text : clips) {
        test::recordClip(shell, text, "Tools & Terminal", 30);
    }
    auto collections = shell.repository().collections();
    for (const std::string &name :
         std::vector<std::string>{"Alpha&Zulu", "אלפא & בית", "Collection " + longName}) {
        // Each name is created against the list as it stands, including those added in earlier
        // rounds. The result is dereferenced unchecked, so the names here must be ones that
        // created() accepts.
        collections.push_back(*CollectionBarRules::created(name, collections));
    }
    shell.repository().saveCollections(collections);
    const auto file = shell.folder / "Tips&Tricks.md";
    // The temporary stream closes at the end of the statement, so the file is fully written before
    // openFiles() reads it.
    std::ofstream(file) << "# Tips & tricks\n\nKeep the & in names.\n";
    test::awaitTask(shell.environment->openFiles({file}));

    const auto now = shell.now;
    // The three sessions differ in status as well as in script and length, and their folder and
    // branch names carry the same difficult texts as the clips.
    auto qa = test::sessionState("qa", "/home/dev/projects/Q&A service", "feature/R&D",
                                 ClaudeSessionStatus::active(), now);
    auto hebrew = test::sessionState("he", "/home/dev/projects/פרויקט & ניסוי", "ראשי",
                                     ClaudeSessionStatus::waiting(), now - std::chrono::minutes(3));
    auto wide = test::sessionState("long", "/home/dev/projects/" + longName, longName,
                                   ClaudeSessionStatus::idle(), now - std::chrono::minutes(50));
    shell.environment->sessions().setStates({qa, hebrew, wide});

    MainWindowView::Parts parts;
    parts.answerButton = new ClaudeCaptureRailButton(*shell.environment);
    MorvaneWindowController controller(*shell.environment, parts);
    auto &window = controller.window();
    Updater updater;
    MainMenuBar menus(window, *shell.environment, updater, {});
    MenuBarView tray(*shell.environment, updater, {}, QColor(Qt::darkRed));
    controller.show();
    window.resize(1180, 760);
    library.setSelection(LibrarySelection::clip(shell.repository().summaries().back().id()));
    settle();

    // The library workspace, with a clip and then the file shown.
    shell.settings().setWorkspaceMode(WorkspaceMode::library);
    settle();
    walk.window(&window, "library (clip)");
    // One file was opened above, so the first in the store is "Tips&Tricks.md".
    library.setSelection(
        LibrarySelection::file(shell.environment->files().files().front().id));
    settle();
    // A second walk of the same window: its widgets are recorded again with what they now show,
    // while actions met in the first walk are skipped.
    walk.window(&window, "library (file)");
    walk.menu(tray.menu(), "tray");

    // The clip cards' and files' context menus, the collection chips' menus and the
    // new-collection popover.
    // The walk tells actions apart by address: the menus stay until it ends, so that no
    // later action takes the place of one already walked.
    std::vector<std::unique_ptr<QMenu>> walkedMenus;
    auto *list = window.findChild<LibraryListView *>();
    ASSERT_TRUE(list);
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        // A row without a menu of its own gives null and is passed over.
        if (auto *menu = list->makeMenu(row, list)) {
            walkedMenus.emplace_back(menu);
            walk.menu(menu, "card menu");
        }
    }
    auto *bar = window.findChild<CollectionBar *>();
    ASSERT_TRUE(bar);
    for (const auto &collection : shell.repository().collections()) {
        if (auto *menu = bar->makeChipMenu(collection.id, bar)) {
            walkedMenus.emplace_back(menu);
            walk.menu(menu, "chip menu");
        }
    }
    bar->newCollectionButton()->click();
    // The popover is fetched only after the click has been worked through.
    settle();
    walk.window(bar->popover(), "new collection popover");

    // The answer rail's popover opens once the pointer rests on its button.
    auto *answers = window.findChild<ClaudeCaptureRailButton *>();
    ASSERT_TRUE(answers);
    // The presenter is told of the hover directly, with no pointer moved. The popover appears
    // after a delay, hence the wait with a condition.
    answers->presenter().setHovering(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers->popover() != nullptr; }, deadline));
    walk.window(answers->popover(), "answer popover");
    answers->presenter().detailDismissed();

    // The palette, listing every command and then a search.
    shell.environment->perform(AppAction(AppAction::Case::openPalette));
    settle();
    // The overlay is looked up only after the command has opened it. It is a child of the window,
    // so walking the window covers it.
    auto *palette = window.findChild<CommandPaletteOverlay *>();
    ASSERT_TRUE(palette);
    walk.window(&window, "palette");
    // Typing narrows the list, so each search brings other rows into the walk.
    palette->panel()->field()->setText(QStringLiteral("theme"));
    settle();
    walk.window(&window, "palette search");
    palette->panel()->field()->setText(QStringLiteral("collection"));
    settle();
    walk.window(&window, "palette collections");
    QTest::keyClick(palette->panel()->field(), Qt::Key_Escape);
    settle();

    // Every command that stays inside the window, for the status line.
    for (const auto &action : AppAction::primaryCases()) {
        // Left out are the commands that act on the window as such, those that open the settings,
        // the updates or the palette, and the two that take clips away: back() below needs a clip
        // in every round.
        switch (action.tag()) {
        case AppAction::Case::hideWindow:
        case AppAction::Case::closeWindow:
        case AppAction::Case::minimizeWindow:
        case AppAction::Case::zoomWindow:
        case AppAction::Case::toggleFullScreen:
        case AppAction::Case::openSettings:
        case AppAction::Case::checkForUpdates:
        case AppAction::Case::clearLibrary:
        case AppAction::Case::deleteClip:
        case AppAction::Case::openPalette:
            continue;
        default:
            break;
        }
        // Selected anew for each command, because the one before may have moved the selection or
        // switched it to something else.
        library.setSelection(LibrarySelection::clip(shell.repository().summaries().back().id()));
        shell.environment->perform(action);
        // Handles what is already queued without the 60 ms pause; nothing is walked here, only
        // status messages are collected.
        QCoreApplication::processEvents();
    }
    shell.settings().setReadsClaudeTranscript(false);
    // With transcript reading just turned off, no answer can be kept, so the command is run for
    // the message it leaves in the status line.
    shell.environment->perform(AppAction(AppAction::Case::keepLastClaudeAnswer));

    // The sessions workspace, a session selected.
    shell.settings().setWorkspaceMode(WorkspaceMode::sessions);
    shell.environment->sessions().select(qa.session.id);
    settle();
    walk.window(&window, "sessions");
    shell.environment->sessions().select(hebrew.session.id);
    settle();
    walk.window(&window, "sessions (right to left)");

    // The settings window on every tab, with the theme and face popovers open.
    DesktopAppearance desktop{QPalette(), true};
    // The model and the context below work on these objects by reference, so `desktop` and
    // `appearance` have to stay in scope as long as the settings window.
    AppearanceModel appearance{shell.settings(), desktop};
    SettingsContext context{shell.settings(), appearance, &shell.repository()};
    context.defaultApplications = std::make_shared<test::StillApplications>("Text & Notes");
    // A fixed answer, so the texts on automatic pasting do not depend on the machine that runs the
    // test.
    context.actions.canTypeKeys = [] { return false; };
    context.supportFolder = "~/.local/share/Morvane & Co";
    // Without animation a pane is in its final state by the time settle() returns.
    context.animates = false;
    context.homeFolder = shell.folder / "home";
    context.claudeConfigDir = std::nullopt;
    SettingsWindow settings(std::move(context));
    settings.show();
    for (const auto tab : SettingsTabs::all) {
        settings.selectTab(tab);
        settle();
        walk.window(&settings, "settings " + SettingsTabs::title(tab));
        // The theme picker and the font row are looked for on this tab only; finding either
        // missing ends the test.
        if (tab == SettingsTab::appearance) {
            auto *themes = settings.findChild<ThemePicker *>();
            ASSERT_TRUE(themes);
            themes->button()->click();
            settle();
            ASSERT_TRUE(themes->popover());
            walk.window(themes->popover(), "theme popover");
            auto *face = settings.findChild<FontRow *>();
            ASSERT_TRUE(face);
            QTest::mouseClick(face->sample(), Qt::LeftButton);
            settle();
            // This popover is walked if it opened, but the test does not insist on it as it does
            // for the theme popover.
            if (face->popover()) {
                walk.window(face->popover(), "face popover");
            }
        }
    }

    // Nothing shows a glyph of another desktop's keys, and no "&" of the user's is lost.
    const QString glyphs = QString::fromUtf8("⌘⇧⌥⌃↩⌫");
    for (const auto &seen : walk.seen()) {
        // Each of these glyphs is a single UTF-16 unit, so going through the string by QChar takes
        // them one at a time.
        for (const QChar glyph : glyphs) {
            EXPECT_FALSE(seen.shown.contains(glyph))
                << seen.where.toStdString() << ": " << seen.shown.toStdString();
        }
        for (const auto &amp : ampersands) {
            // Looks for the damaged form, not for the typed one: most places show none of these
            // names, and that is no failure.
            EXPECT_FALSE(seen.shown.contains(QString::fromUtf8(amp.lost)))
                << seen.where.toStdString() << ": " << seen.shown.toStdString();
        }
    }

    // The places the user meets those names show them whole, with the keys in one form.
    EXPECT_TRUE(walk.shows("tray", "R&D notes"));
    // The path comes from the submenu's title, joined to the label of the walk by " › ".
    EXPECT_TRUE(walk.shows("card menu › Collection", "Alpha&Zulu"));
    // In a menu entry the tab separates the label from the key drawn at the right edge, while the
    // tooltips further down put the key in brackets.
    EXPECT_TRUE(walk.shows("tray", "Open Morvane\tSuper+Shift+V"));
    EXPECT_TRUE(walk.shows("tray", "Keep Claude's Last Answer\tSuper+Shift+J"));
    EXPECT_TRUE(walk.shows("menu bar", "Show Library\tCtrl+Meta+1"));
    EXPECT_TRUE(walk.shows("menu bar", "Copy Clip\tCtrl+Shift+C"));
    EXPECT_TRUE(walk.shows("library (clip)", "Copy (Ctrl+Shift+C)"));
    EXPECT_TRUE(walk.shows("library (clip)", "Library (Ctrl+1)"));
    EXPECT_TRUE(walk.shows("status line", "Super+Shift+J"));
    EXPECT_TRUE(walk.shows("answer popover", "/copy"));
    EXPECT_TRUE(walk.shows("settings", "Super+Shift+V"));
    // The checks in the loops above would pass on an empty list, so this makes sure that the walk
    // really gathered texts.
    EXPECT_GT(walk.seen().size(), 500U);
}

} // namespace
} // namespace morvane::linux_texts_walk_test
