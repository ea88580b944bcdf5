#include "ui/shell/MorvaneWindowController.hpp"

#include <optional>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextEdit>
#include <QWindow>

#include "app/claude/sessions/ClaudeSessionsModel.hpp"
#include "app/library/LibraryModel.hpp"
#include "app/settings/SettingsStore.hpp"
#include "app/shell/AppEnvironment.hpp"
#include "app/shell/LibraryCommands.hpp"
#include "platform/keys/QtKeys.hpp"
#include "ui/sessions/SessionSidebar.hpp"
#include "ui/sessions/SessionsRoot.hpp"
#include "ui/shell/MainWindow.hpp"
#include "ui/shell/MainWindowView.hpp"
#include "ui/shell/UtilityRail.hpp"

namespace morvane {

namespace {

// How the text view holding `widget` (the view itself or its viewport) takes keys; absent
// when no text view holds it.
struct TextViewKeys {
    bool editable = false;
    bool selectableByKeyboard = false;
};

std::optional<TextViewKeys> textViewKeys(const QWidget *widget)
{
    for (auto *current = widget; current; current = current->parentWidget()) {
        if (const auto *plain = qobject_cast<const QPlainTextEdit *>(current)) {
            return TextViewKeys{!plain->isReadOnly(), (plain->textInteractionFlags() &
                                                       Qt::TextSelectableByKeyboard) != 0};
        }
        if (const auto *rich = qobject_cast<const QTextEdit *>(current)) {
            return TextViewKeys{!rich->isReadOnly(),
                                (rich->textInteractionFlags() & Qt::TextSelectableByKeyboard) != 0};
        }
    }
    return std::nullopt;
}

// A text view that keeps every key: an editable or selectable document text. The search
// field, a line edit, is not one of them.
bool keepsEveryKey(const QWidget *widget)
{
    const auto keys = textViewKeys(widget);
    return keys && (keys->editable || keys->selectableByKeyboard);
}

// A field the user types into: an editable line edit or text view.
bool takesTyping(const QWidget *widget)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(widget)) {
        return !line->isReadOnly();
    }
    const auto keys = textViewKeys(widget);
    return keys && keys->editable;
}

} // namespace

MorvaneWindowController::MorvaneWindowController(AppEnvironment &environment,
                                                 MainWindowView::Parts parts, QObject *parent)
    : QObject(parent), m_environment(environment), m_parts(std::move(parts))
{
}

MorvaneWindowController::~MorvaneWindowController()
{
    removeMonitors();
    delete m_window.data();
}

MainWindow &MorvaneWindowController::window()
{
    if (!m_window) {
        build();
    }
    return *m_window;
}

void MorvaneWindowController::build()
{
    m_window = new MainWindow(&m_environment);
    m_sized = false;
    m_view = new MainWindowView(m_environment, m_parts, m_window);
    m_parts.answerButton = nullptr;
    m_window->setCentralWidget(m_view);
    // The view holds the content's minimum; the window adds its menu bar to it, so that the
    // smallest window still shows the whole rail and panel.
    QPointer<MorvaneWindowController> self(this);
    m_window->onClose = [self] {
        if (self) {
            self->removeMonitors();
        }
    };
    m_window->onBecomeKey = [self](bool fromOwnModal) {
        if (!self) {
            return;
        }
        self->m_environment.setHasUnseenClaudeAnswer(false);
        // The focus coming back from a question of ours is not the user coming back to the
        // window: looking again then would put a cancelled question straight back up.
        if (!fromOwnModal) {
            self->m_environment.checkOpenFilesForExternalChange();
        }
    };
}

void MorvaneWindowController::show()
{
    MainWindow &shown = window();
    m_environment.libraryModel().selectFirstIfNeeded();
    if (!shown.isVisible()) {
        if (!m_sized) {
            // The content's size is the one below the menu bar, which is known only now.
            const QWidget *menus = shown.menuWidget();
            const int menuHeight = menus && !menus->isHidden() ? menus->sizeHint().height() : 0;
            shown.resize(contentWidth, contentHeight + menuHeight);
            m_sized = true;
        }
        if (const auto *screen = QGuiApplication::primaryScreen()) {
            const QRect available = screen->availableGeometry();
            // A window larger than the screen's free area is brought within it, frame and
            // all once the frame is known, never below its minimum.
            const QWindow *native = shown.windowHandle();
            const QSize room =
                available.size().shrunkBy(native ? native->frameMargins() : QMargins());
            const QSize fitted = shown.size()
                                     .boundedTo(room)
                                     .expandedTo(shown.minimumSizeHint())
                                     .expandedTo(shown.minimumSize());
            if (fitted != shown.size()) {
                shown.resize(fitted);
            }
            QRect frame = shown.frameGeometry();
            frame.moveCenter(available.center());
            shown.move(frame.topLeft());
        }
    }
    // A minimised window is visible to Qt, and the desktop neither shows nor activates it
    // until it is restored: restored, it comes back as it was, maximised or not.
    if (QWindow *native = shown.windowHandle();
        native != nullptr && native->windowStates().testFlag(Qt::WindowMinimized)) {
        native->setWindowStates(native->windowStates() & ~Qt::WindowMinimized);
    }
    shown.show();
    shown.raise();
    shown.activateWindow();
    installMonitors();
    m_environment.libraryWindow = shown.windowHandle();
    QPointer<MorvaneWindowController> self(this);
    m_environment.hideWindow = [self] {
        if (self) {
            self->hide();
        }
    };
}

void MorvaneWindowController::hide()
{
    if (m_window) {
        m_window->hide();
    }
}

void MorvaneWindowController::toggle()
{
    if (m_window && m_window->isVisible() && m_window->isActiveWindow()) {
        hide();
    } else {
        show();
    }
}

void MorvaneWindowController::applyAppearance(AppearanceMode, const MorvaneTheme &) {}

void MorvaneWindowController::installMonitors()
{
    if (!m_keyMonitor && !m_clickMonitor) {
        qApp->installEventFilter(this);
    }
    m_keyMonitor = true;
    m_clickMonitor = true;
}

void MorvaneWindowController::removeMonitors()
{
    if (m_keyMonitor || m_clickMonitor) {
        qApp->removeEventFilter(this);
    }
    m_keyMonitor = false;
    m_clickMonitor = false;
    m_consumedPress.reset();
}

bool MorvaneWindowController::belongsToWindow(QObject *object) const
{
    const auto *widget = qobject_cast<QWidget *>(object);
    return m_window && widget && widget->window() == m_window;
}

std::optional<FocusTarget> MorvaneWindowController::pane(double x, double width,
                                                         bool showsLibraryPanel)
{
    if (x < UtilityRail::width) {
        return std::nullopt;
    }
    if (showsLibraryPanel && x > width - MainWindowView::panelWidth) {
        return FocusTarget::library;
    }
    return FocusTarget::content;
}

KeyContext MorvaneWindowController::context(const KeyPress &press) const
{
    KeyContext context;
    auto &library = m_environment.libraryModel();
    LibraryCommands *commands = m_environment.library();
    context.focus = commands ? commands->focus() : library.focus();
    const auto &selection = library.selection();
    context.hasSelectedClip = selection && selection->isClip();
    context.isEditingText = qobject_cast<QLineEdit *>(QApplication::focusWidget()) != nullptr;
    // Only select-all in the reader asks for the display mode; reading the clip copies its
    // texts, so a plain "a" typed into the search does not.
    if (context.hasSelectedClip && press.key == Key::a && press.command &&
        context.focus != FocusTarget::search && !context.isEditingText) {
        if (const auto clip = library.selectedClip()) {
            context.displayMode = library.displayMode(*clip);
        }
    }
    if (press.key == Key::upArrow || press.key == Key::downArrow) {
        context.hasMultipleSections = commands ? commands->currentSectionCount() > 1
                                               : library.currentSections().size() > 1;
    }
    context.isEverythingSelected = library.isEverythingSelected();
    // The library's query is out of sight in the sessions workspace: Escape hides the window.
    context.hasQuery = !library.query().empty() &&
                       m_environment.settings().workspaceMode() == WorkspaceMode::library;
    context.isPaletteOpen = m_environment.isPaletteOpen();
    return context;
}

bool MorvaneWindowController::leftToTheWindow(const QKeyEvent &event)
{
    // X11's text fields bind Ctrl+E to the end of the line. In this window it is the shown
    // file's edit key, and the library's search field, which holds the keys most of the
    // time, would otherwise keep it from the file header.
    const auto modifiers = event.modifiers() & ~Qt::KeypadModifier;
    return modifiers == Qt::ControlModifier && event.key() == Qt::Key_E &&
           qobject_cast<QLineEdit *>(QApplication::focusWidget()) != nullptr;
}

bool MorvaneWindowController::keptByTheTextView(const QKeyEvent &event)
{
    // A text view with the keys selects its own text with Ctrl+A, as the desktop's Edit menu
    // would have it; the Clip menu's Select All, on the same key, selects a document shown
    // in blocks and would leave a text view's text as it was.
    const auto *focused = QApplication::focusWidget();
    return focused != nullptr && keepsEveryKey(focused) && event.matches(QKeySequence::SelectAll);
}

bool MorvaneWindowController::keptByTheTextField(const QKeyEvent &event)
{
    // Ctrl+Backspace deletes the word before the cursor in every field of the desktop. The
    // Clip menu's Delete Clip is on the same key, and would delete the shown clip instead.
    return event.matches(QKeySequence::DeleteStartOfWord) &&
           takesTyping(QApplication::focusWidget());
}

bool MorvaneWindowController::handleKey(QKeyEvent &event)
{
    auto *focused = QApplication::focusWidget();
    const auto modifiers = event.modifiers() & ~Qt::KeypadModifier;
    // Ctrl+W closes the shown file after its review, from its editor too: the editor keeps
    // the keys that type and move, and would otherwise hand this one to the window.
    if (modifiers == Qt::ControlModifier && event.key() == Qt::Key_W) {
        if (const auto file = m_environment.libraryModel().selectedFile()) {
            m_environment.closeFile(*file);
            return true;
        }
    }
    if (focused && keepsEveryKey(focused)) {
        return false;
    }
    // The sessions workspace shows Ctrl+F beside its filter: there the key finds sessions,
    // and never puts the keys in the library's search, hidden behind it. Escape in a filter
    // that holds text clears it, as it clears the library's search.
    if (m_environment.settings().workspaceMode() == WorkspaceMode::sessions) {
        const auto *root = m_view ? m_view->sessionsRoot() : nullptr;
        QLineEdit *filter = root ? root->sidebar()->filterField() : nullptr;
        if (modifiers == Qt::ControlModifier && event.key() == Qt::Key_F) {
            if (filter != nullptr && filter->isVisible()) {
                filter->setFocus(Qt::ShortcutFocusReason);
                filter->selectAll();
            }
            return true;
        }
        auto &sessions = m_environment.sessions();
        if (modifiers == Qt::NoModifier && event.key() == Qt::Key_Escape && filter != nullptr &&
            focused == filter && !sessions.filterText().empty()) {
            sessions.setFilterText({});
            return true;
        }
    }
    const KeyModifiers held = modifiersOf(event);
    const KeyPress press{keyOf(event), held.command, held.shift, held.option, held.control};
    const auto action = KeyRoute::action(press, context(press));
    // A library command with the library out of sight leaves the key to the sessions
    // workspace's own views: its list takes the arrows, its panes Tab.
    if (!action || !m_environment.actsInTheShownWorkspace(*action)) {
        return false;
    }
    m_environment.perform(*action);
    return true;
}

void MorvaneWindowController::handleClick(QMouseEvent &event, QObject *receiver)
{
    // A press that a child ignores reaches its parents too; it counts once.
    const auto stamp = event.timestamp();
    if (m_lastClick == stamp) {
        return;
    }
    m_lastClick = stamp;
    // A click in the menu bar opens a menu; the panes and the selection stay as they are.
    const auto *content = m_window->centralWidget();
    const auto *clicked = qobject_cast<const QWidget *>(receiver);
    if (content == nullptr || clicked == nullptr ||
        (clicked != content && !content->isAncestorOf(clicked))) {
        return;
    }
    auto &library = m_environment.libraryModel();
    library.setEverythingSelected(false);
    // Qt gives a clicked text field the keyboard focus before the click comes by here, and
    // the library's search field has then made search the focus area: the user is about to
    // type there, so the pane's focus must not take it back.
    if (const auto *field = qobject_cast<const QLineEdit *>(receiver); field && field->hasFocus()) {
        return;
    }
    const double width = content->width();
    const auto target =
        pane(event.scenePosition().x(), width, m_environment.settings().showsLibraryPanel());
    if (target && m_environment.settings().workspaceMode() == WorkspaceMode::library) {
        library.setFocus(*target);
    }
}

bool MorvaneWindowController::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress: {
        if (!m_keyMonitor || !belongsToWindow(watched)) {
            break;
        }
        auto &key = static_cast<QKeyEvent &>(*event);
        if (event->type() == QEvent::ShortcutOverride && leftToTheWindow(key)) {
            // Not taken over: the key goes to the window's shortcut, or else to the field.
            event->ignore();
            return true;
        }
        if (event->type() == QEvent::ShortcutOverride &&
            (keptByTheTextView(key) || keptByTheTextField(key))) {
            // Taken over: the key goes to the text view or field, not to the menus.
            event->accept();
            return true;
        }
        const std::pair<int, int> identity{key.key(), static_cast<int>(key.modifiers())};
        if (event->type() == QEvent::KeyPress && m_consumedPress == identity) {
            // Its command already ran when the shortcut override came by.
            m_consumedPress.reset();
            return true;
        }
        m_consumedPress.reset();
        if (handleKey(key)) {
            if (event->type() == QEvent::ShortcutOverride) {
                m_consumedPress = identity;
            }
            event->accept();
            return true;
        }
        break;
    }
    case QEvent::MouseButtonPress: {
        auto &click = static_cast<QMouseEvent &>(*event);
        if (m_clickMonitor && click.button() == Qt::LeftButton && belongsToWindow(watched)) {
            handleClick(click, watched);
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace morvane
