/*
 * Lays out a fixed-size search panel and ties it to a presenter that is also the list's model.
 * Typed text becomes the presenter's query, and a model reset then decides between the rows and
 * the hint. The keyboard focus stays in the field: an event filter turns its navigation keys into
 * presenter calls, and a change of highlight comes back as a signal that scrolls the list. The
 * presenter is held by reference, so it must outlive the panel's use of it.
 */
#include "ui/palette/CommandPaletteView.hpp"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "app/palette/CommandPalette.hpp"
#include "platform/settings/TypographyFonts.hpp"
#include "platform/shared/QtText.hpp"
#include "ui/palette/PaletteRowDelegate.hpp"
#include "ui/shared/KitSupport.hpp"

namespace morvane {
namespace {

// Sets both the row's height in the layout and the y at which paintEvent draws the divider, so the
// line falls in the one-pixel gap left below the row.
constexpr int searchRowHeight = 50;

// The magnifying glass at the start of the search row.
class SearchSymbol final : public QWidget {
public:
    explicit SearchSymbol(QWidget *parent) : QWidget(parent) { setFixedSize(16, 16); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The colour is looked up at each paint, so a repaint is enough to take on a new palette.
        SymbolImage::paintTinted(painter, rect(), "magnifyingglass",
                                 color(ViewEnvironment::of(this).palette().textTertiary));
    }
};

} // namespace

CommandPaletteView::CommandPaletteView(CommandPalette &presenter, QWidget *parent)
    : QWidget(parent), m_presenter(presenter), m_environment(new EnvironmentFollower(this)),
      m_field(new QLineEdit(this)), m_results(new QListView(this)),
      m_stack(new QStackedWidget(this)), m_searchIcon(new SearchSymbol(this)),
      m_empty(new QWidget(this)), m_scroll(new QVariantAnimation(this))
{
    setFixedSize(panelWidth, panelHeight);
    setAttribute(Qt::WA_StyledBackground, false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *search = new QWidget(this);
    search->setFixedHeight(searchRowHeight);
    auto *searchLayout = new QHBoxLayout(search);
    searchLayout->setContentsMargins(16, 0, 16, 0);
    searchLayout->setSpacing(9);
    m_searchIcon->setParent(search);
    searchLayout->addWidget(m_searchIcon);
    m_field->setParent(search);
    m_field->setFrame(false);
    m_field->setPlaceholderText("Search clips and commands");
    m_field->setAccessibleName("Search clips and commands");
    // The filter sees key presses before the line edit does, so the arrows can steer the list
    // while letters still go into the field.
    m_field->installEventFilter(this);
    searchLayout->addWidget(m_field, 1);
    layout->addWidget(search);
    layout->addSpacing(1); // the divider, painted

    m_results->setModel(&presenter);
    m_results->setItemDelegate(new PaletteRowDelegate(m_results));
    m_results->setFrameShape(QFrame::NoFrame);
    // The highlight belongs to the presenter and is painted by the delegate from a role. A
    // selection in the view would be a second, competing mark, and focus in the list would take
    // the keys from the field.
    m_results->setSelectionMode(QAbstractItemView::NoSelection);
    m_results->setFocusPolicy(Qt::NoFocus);
    // Without tracking, `entered` would fire only while a mouse button is held, and plain hovering
    // would go unnoticed.
    m_results->setMouseTracking(true);
    // Makes the scroll bar count in pixels, which the eased scrolling needs to move smoothly
    // rather than row by row.
    m_results->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_results->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_results->setAutoFillBackground(false);
    m_results->viewport()->setAutoFillBackground(false);
    // Mouse events of a scroll area arrive at its viewport, so the Leave event is caught there and
    // not on the list itself.
    m_results->viewport()->installEventFilter(this);
    m_results->setAccessibleName("Results");
    clickable(m_results->viewport());

    auto *emptyLayout = new QVBoxLayout(m_empty);
    emptyLayout->setSpacing(6);
    emptyLayout->addStretch();
    // The order matters: applyEnvironment styles the first label as the heading and the other as
    // the smaller hint.
    for (const char *text : {"Nothing matches", "Try a clip's words, or an action's name"}) {
        auto *label = new QLabel(text, m_empty);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignHCenter);
        emptyLayout->addWidget(label);
    }
    emptyLayout->addStretch();

    auto *rows = new QWidget(this);
    auto *rowsLayout = new QVBoxLayout(rows);
    rowsLayout->setContentsMargins(6, 6, 6, 6);
    rowsLayout->addWidget(m_results);
    m_stack->addWidget(rows);
    m_stack->addWidget(m_empty);
    layout->addWidget(m_stack, 1);

    // `textEdited` reports only the user's edits; text set from code with setText does not change
    // the query.
    connect(m_field, &QLineEdit::textEdited, this,
            [this](const QString &text) { m_presenter.setQuery(fromQString(text)); });
    connect(m_results, &QListView::clicked, this,
            [this](const QModelIndex &index) { m_presenter.run(index.row()); });
    connect(m_results, &QListView::entered, this, [this](const QModelIndex &index) {
        m_presenter.setHovered(fromQString(index.data(CommandPalette::IdRole).toString()));
    });
    connect(&presenter, &CommandPalette::highlightedChanged, this,
            &CommandPaletteView::centreHighlightedRow);
    // Rows or hint is decided again on a reset only; rows inserted or removed without one would
    // not switch the page.
    connect(&presenter, &QAbstractItemModel::modelReset, this, &CommandPaletteView::showRowsOrHint);
    connect(m_environment, &EnvironmentFollower::changed, this,
            &CommandPaletteView::applyEnvironment);
    m_scroll->setDuration(100);
    m_scroll->setEasingCurve(QEasingCurve::OutQuad);
    connect(m_scroll, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_results->verticalScrollBar()->setValue(value.toInt());
    });
    // The signals report later changes only, so the first fonts, colours and page are set here.
    applyEnvironment();
    showRowsOrHint();
}

void CommandPaletteView::applyEnvironment()
{
    const auto &environment = ViewEnvironment::of(this);
    const auto &palette = environment.palette();
    const auto &type = environment.typography();
    m_field->setFont(TypographyFonts::ui(type, 15, FontWeight::regular));
    QPalette colours = m_field->palette();
    // A clear base lets the surface painted by the panel show through the field.
    colours.setColor(QPalette::Base, Qt::transparent);
    colours.setColor(QPalette::Text, color(palette.textPrimary));
    colours.setColor(QPalette::PlaceholderText, color(palette.textTertiary));
    m_field->setPalette(colours);

    const auto labels = m_empty->findChildren<QLabel *>();
    for (int i = 0; i < labels.size(); ++i) {
        labels[i]->setFont(TypographyFonts::ui(type, i == 0 ? 13 : 11, FontWeight::regular));
        QPalette text = labels[i]->palette();
        text.setColor(QPalette::WindowText,
                      color(i == 0 ? palette.textSecondary : palette.textTertiary));
        labels[i]->setPalette(text);
    }
    update();
}

void CommandPaletteView::centreHighlightedRow()
{
    // With no valid highlighted row there is nothing to centre, and the list stays where it is.
    const auto index = m_presenter.index(m_presenter.highlighted());
    if (!index.isValid())
        return;
    // Find where centring puts the row, then ease there from where the list stands.
    auto *bar = m_results->verticalScrollBar();
    const int from = bar->value();
    m_results->scrollTo(index, QAbstractItemView::PositionAtCenter);
    // The bar limits the value to its range, so near either end of the list centring may not move
    // it at all.
    const int to = bar->value();
    if (from == to)
        return;
    // Undoes the jump made by scrollTo before anything is repainted. If the bar stood at 40 and
    // centring gave 160, it goes back to 40 and the animation covers the 120 pixels.
    bar->setValue(from);
    // Starting an animation that is already running does nothing, so an earlier scroll is stopped
    // before the new one begins.
    m_scroll->stop();
    m_scroll->setStartValue(from);
    m_scroll->setEndValue(to);
    m_scroll->start();
}

void CommandPaletteView::showRowsOrHint()
{
    // The page numbers follow the order of the addWidget calls in the constructor: 0 is the rows,
    // 1 the hint.
    m_stack->setCurrentIndex(m_presenter.rowCount() == 0 ? 1 : 0);
}

void CommandPaletteView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Once the panel is on screen, the field takes the keys.
    QTimer::singleShot(0, m_field, [field = m_field] { field->setFocus(Qt::PopupFocusReason); });
}

void CommandPaletteView::paintEvent(QPaintEvent *)
{
    const auto &palette = ViewEnvironment::of(this).palette();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards, a one-pixel pen covers whole pixels: centred on x = 0.5 it fills 0 to
    // 1. On the very edge, half of it would be clipped.
    const auto shape = roundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius);
    painter.fillPath(shape, color(palette.surface));
    painter.setPen(QPen(color(palette.border), 1));
    painter.drawPath(shape);
    painter.fillRect(QRectF(0, searchRowHeight, width(), 1), color(palette.border));
}

bool CommandPaletteView::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true keeps a handled key from the line edit; other keys fall through and are typed
    // as usual.
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Up:
            m_presenter.move(-1);
            return true;
        case Qt::Key_Down:
            m_presenter.move(1);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            m_presenter.runHighlighted();
            return true;
        case Qt::Key_Escape:
            m_presenter.dismiss();
            return true;
        default:
            break;
        }
    }
    // Leaving the list enters no other row, so no `entered` follows and the hover has to be ended
    // here.
    if (watched == m_results->viewport() && event->type() == QEvent::Leave) {
        if (const auto &hovered = m_presenter.hovered())
            m_presenter.leave(*hovered);
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace morvane
