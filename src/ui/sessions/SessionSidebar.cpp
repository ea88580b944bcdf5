/*
 * Puts a filter field above the list of sessions and passes input on to two models: typed text
 * goes to the sessions model, while clicks, activation and arrow keys go to the row model. The
 * filter text comes back through filterTextChanged, so the field also follows changes made
 * elsewhere. The view's own selection is off, and the delegate marks the row that the model calls
 * selected. Both models are held by reference and must outlive the sidebar.
 */
#include "ui/sessions/SessionSidebar.hpp"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QVBoxLayout>

#include "app/claude/sessions/ClaudeSessionsModel.hpp"
#include "app/sessions/SessionSidebarModel.hpp"
#include "ui/sessions/Divider.hpp"
#include "ui/sessions/SessionLabel.hpp"
#include "ui/sessions/SessionRowDelegate.hpp"
#include "ui/sessions/SymbolLabel.hpp"
#include "ui/shared/KitSupport.hpp"

namespace morvane {

SessionSidebar::SessionSidebar(ClaudeSessionsModel &sessions, SessionSidebarModel &rows,
                               double zoom, QWidget *parent)
    : QWidget(parent), m_sessions(sessions), m_zoom(zoom), m_filter(new QLineEdit),
      m_list(new QListView), m_rows(rows), m_environment(new EnvironmentFollower(this))
{
    const SessionsLook look(this, zoom);
    setFixedWidth(look.px(280));
    setAutoFillBackground(true);
    auto *column = new QVBoxLayout(this);
    // The desktop draws the title bar above the content, so no band is kept for it: the
    // filter row starts at the top, level with the session header's title row.
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *filterRow = new QWidget;
    filterRow->setFixedHeight(look.px(33));
    auto *filterLayout = new QHBoxLayout(filterRow);
    filterLayout->setContentsMargins(look.px(14), 0, look.px(14), 0);
    filterLayout->setSpacing(look.px(7));
    filterLayout->addWidget(
        new SymbolLabel(QStringLiteral("magnifyingglass"), QString(),
                        {10.5, FontWeight::regular, &MorvanePalette::textTertiary}, zoom));
    m_filter->setFrame(false);
    m_filter->setPlaceholderText(SessionSidebarModel::filterPlaceholder());
    m_filter->setAccessibleName(SessionSidebarModel::filterPlaceholder());
    m_filter->setText(QString::fromStdString(sessions.filterText()));
    filterLayout->addWidget(m_filter, 1);
    filterLayout->addWidget(
        new SessionLabel(SessionSidebarModel::filterHint(),
                         SessionLabel::Style(10, FontWeight::regular, &MorvanePalette::textTertiary)
                             .withOpacity(0.7),
                         zoom));
    column->addWidget(filterRow);
    column->addWidget(new Divider(Qt::Horizontal));

    m_list->setModel(&rows);
    // A view does not own its delegate; this one is freed as a child of the list.
    m_list->setItemDelegate(new SessionRowDelegate(m_list, zoom));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setMouseTracking(true);
    // Together with the transparent base colour set in restyle, this lets the sidebar's surface
    // show behind the rows.
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setAutoFillBackground(false);
    m_list->setAccessibleName(QStringLiteral("Sessions"));
    // Lets eventFilter see the arrow keys before QListView acts on them.
    m_list->installEventFilter(this);
    column->addWidget(m_list, 1);

    // textEdited reports the user's edits but not setText, so writing the model's text into the
    // field does not send it back to the model.
    connect(m_filter, &QLineEdit::textEdited, this,
            [this](const QString &text) { m_sessions.setFilterText(text.toStdString()); });
    connect(&m_sessions, &ClaudeSessionsModel::filterTextChanged, this, [this] {
        const QString text = QString::fromStdString(m_sessions.filterText());
        // setText moves the cursor to the end and clears the undo history. Skipping it when the
        // text already matches keeps the cursor in place while the user types in the middle.
        if (m_filter->text() != text) {
            m_filter->setText(text);
        }
    });
    connect(m_list, &QListView::clicked, &rows,
            [&rows](const QModelIndex &index) { rows.activate(index.row()); });
    // Activation comes from the platform's own gesture, such as Return or a double click, and
    // leads to the same call as a click.
    connect(m_list, &QListView::activated, &rows,
            [&rows](const QModelIndex &index) { rows.activate(index.row()); });
    connect(m_environment, &EnvironmentFollower::changed, this, &SessionSidebar::restyle);
    // Sets the first fonts and colours without waiting for a change.
    restyle();
}

// Sets the bottom margin of the whole column; the list is the item with stretch, so it gives up
// the height. The value is used as it is, in pixels and without zoom, and replaces the one before,
// so 0 takes the inset away.
void SessionSidebar::setFootInset(int height)
{
    QMargins margins = layout()->contentsMargins();
    margins.setBottom(height);
    layout()->setContentsMargins(margins);
}

bool SessionSidebar::eventFilter(QObject *watched, QEvent *event)
{
    // The arrows move the selection itself: the list has no current row of its own.
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const auto &key = static_cast<const QKeyEvent &>(*event);
        // Arrow keys can carry the keypad modifier, on macOS for one, so it is masked out first.
        // Down and Shift+Down then pass the test, while Ctrl+Down goes on to the list.
        const auto modifiers = key.modifiers() & ~Qt::KeypadModifier;
        if ((key.key() == Qt::Key_Up || key.key() == Qt::Key_Down) &&
            (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier)) {
            const int row = m_rows.step(key.key() == Qt::Key_Down ? 1 : -1);
            // A negative row means there is nothing to scroll to.
            if (row >= 0) {
                m_list->scrollTo(m_rows.index(row));
            }
            // The key is consumed even when no row came back, so QListView does not move a current
            // row of its own.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SessionSidebar::restyle()
{
    const SessionsLook look(this, m_zoom);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, look.color(&MorvanePalette::surface));
    setPalette(colours);
    m_filter->setFont(look.ui(11.5, FontWeight::regular));
    QPalette field = m_filter->palette();
    field.setColor(QPalette::Base, Qt::transparent);
    field.setColor(QPalette::Text, look.color(&MorvanePalette::textPrimary));
    field.setColor(QPalette::PlaceholderText, look.color(&MorvanePalette::textTertiary));
    m_filter->setPalette(field);
    QPalette list = m_list->palette();
    list.setColor(QPalette::Base, Qt::transparent);
    m_list->setPalette(list);
    // The delegate's row heights depend on the environment's fonts, so the rows have to be laid
    // out again and not just repainted.
    m_list->doItemsLayout();
}

} // namespace morvane
