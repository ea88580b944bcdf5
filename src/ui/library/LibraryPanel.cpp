/*
 * Builds the library panel, a column of header, search box, collection bar and a stack that shows
 * either the list or an empty state. The query lives in LibraryModel: typing or clearing calls
 * setQuery, and queryChanged comes back through showQuery, which brings the field, the
 * placeholder, the row delegate and the stack into line. Focus runs both ways, from the model
 * through followFocus and from the field through eventFilter. The small helper widgets look up
 * their colours as they paint, while the labels and the field hold fonts and palettes that
 * applyEnvironment has to set again after each change.
 */
#include "ui/library/LibraryPanel.hpp"

#include <QAbstractButton>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/clipboard/ClipboardRepository.hpp"
#include "app/files/OpenFileStore.hpp"
#include "app/library/LibraryListModel.hpp"
#include "app/library/LibraryModel.hpp"
#include "app/library/LibraryPanelText.hpp"
#include "platform/settings/TypographyFonts.hpp"
#include "platform/shared/QtText.hpp"
#include "ui/library/CollectionBar.hpp"
#include "ui/library/LibraryListView.hpp"
#include "ui/sessions/Divider.hpp"
#include "ui/shared/FocusRing.hpp"
#include "ui/shared/KitSupport.hpp"

namespace morvane {
namespace {

// A system symbol in a square, in one of the palette's text colours.
class Symbol final : public QWidget {
public:
    // `tertiary` is kept as a flag and turned into a colour in paintEvent, so a palette change
    // needs a repaint and no new call here.
    Symbol(QString name, double side, bool tertiary, QWidget *parent)
        : QWidget(parent), m_name(std::move(name)), m_tertiary(tertiary)
    {
        setFixedSize(static_cast<int>(side), static_cast<int>(side));
    }
    void setName(const QString &name)
    {
        m_name = name;
        update();
    }
    QString name() const { return m_name; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const auto &palette = ViewEnvironment::of(this).palette();
        SymbolImage::paintTinted(painter, rect(), m_name,
                                 color(m_tertiary ? palette.textTertiary : palette.textSecondary));
    }

private:
    QString m_name;
    bool m_tertiary;
};

// The clear button of the search field: the filled cross, no ground.
class ClearButton final : public QAbstractButton {
public:
    // NoFocus keeps a click from taking the keyboard focus out of the search field, so no FocusOut
    // reaches the panel's eventFilter and typing can go on. The glyph is inset by 1.5 on each
    // side, which leaves an 11 by 11 cross in the 14 by 14 click area.
    explicit ClearButton(QWidget *parent) : QAbstractButton(parent)
    {
        setFixedSize(14, 14);
        setFocusPolicy(Qt::NoFocus);
        const auto help = toQString(LibraryPanelText::clearSearchHelp);
        setToolTip(help);
        setAccessibleName(help);
        clickable(this);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        SymbolImage::paintTinted(painter, QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5),
                                 "xmark.circle.fill",
                                 color(ViewEnvironment::of(this).palette().textTertiary));
    }
};

// The sunken box round the search row; its outline turns accent while the field has focus.
class SearchBox final : public QWidget {
public:
    explicit SearchBox(QWidget *parent) : QWidget(parent) {}
    void setFocused(bool focused)
    {
        m_focused = focused;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const auto &palette = ViewEnvironment::of(this).palette();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset puts the 1-pixel outline on pixel centres; drawn on the widget's
        // edge, half of its width would be clipped.
        const auto shape = roundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6);
        painter.fillPath(shape, color(palette.surfaceSunken));
        QColor outline = color(m_focused ? palette.accent : palette.border);
        if (m_focused)
            outline.setAlphaF(0.5f);
        painter.setPen(QPen(outline, 1));
        painter.drawPath(shape);
    }

private:
    bool m_focused = false;
};

// QLabel guesses the format by default and would render text that looks like markup. Plain text
// shows characters such as < and & as they are.
QLabel *plainLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Changes WindowText on a copy of the label's palette, so its other roles stay as they were. Font
// and colour are stored in the label, which is why applyEnvironment must call this again when
// either changes.
void paintText(QLabel *label, const QFont &font, const SrgbColor &colour)
{
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color(colour));
    label->setPalette(palette);
}

} // namespace

// The list keeps a reference to the file actions, so it is given the member m_fileActions; the
// parameter has been moved from by then and ends with the constructor. The widgets are built
// first, then connected, then filled.
LibraryPanel::LibraryPanel(LibraryModel &model, ClipboardRepository &repository,
                           FileActions fileActions, QWidget *parent)
    : QWidget(parent), m_model(model), m_fileActions(std::move(fileActions)),
      m_environment(new EnvironmentFollower(this)), m_rows(new LibraryListModel(model, this)),
      m_body(new QWidget), m_ring(new FocusRing(m_body, 4, 6, this)), m_eyebrow(plainLabel(m_body)),
      m_title(plainLabel(m_body)), m_count(plainLabel(m_body)), m_searchBox(nullptr),
      m_search(new QLineEdit), m_clear(nullptr),
      m_collections(new CollectionBar(model, repository, m_body)),
      m_stack(new QStackedWidget(m_body)),
      m_list(new LibraryListView(model, *m_rows, m_fileActions, m_stack)),
      m_empty(new QWidget(m_stack)), m_emptySymbol(nullptr), m_emptyTitle(plainLabel(m_empty)),
      m_emptyMessage(plainLabel(m_empty))
{
    setAccessibleName("Library");
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_ring);

    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Header: the fixed eyebrow, then "Paste history" with the count on its baseline.
    auto *header = new QVBoxLayout();
    header->setContentsMargins(14, 10, 14, 10);
    header->setSpacing(1);
    m_eyebrow->setText(toQString(LibraryPanelText::eyebrow));
    header->addWidget(m_eyebrow);
    auto *titleRow = new QHBoxLayout();
    m_title->setText(toQString(LibraryPanelText::title));
    titleRow->addWidget(m_title, 0, Qt::AlignBaseline);
    titleRow->addStretch();
    m_count->setAccessibleName("Clips listed");
    titleRow->addWidget(m_count, 0, Qt::AlignBaseline);
    header->addLayout(titleRow);
    column->addLayout(header);

    // Search: symbol, field, clear button in a sunken rounded box.
    auto *box = new SearchBox(m_body);
    m_searchBox = box;
    auto *searchRow = new QHBoxLayout(box);
    searchRow->setContentsMargins(9, 6, 9, 6);
    searchRow->setSpacing(6);
    searchRow->addWidget(new Symbol("magnifyingglass", 12, true, box));
    m_search->setParent(box);
    m_search->setFrame(false);
    m_search->setAccessibleName("Search");
    // Focus events go to the field and not to the panel, so the panel watches them through a
    // filter. m_searchBox is already set here, which eventFilter relies on.
    m_search->installEventFilter(this);
    searchRow->addWidget(m_search, 1);
    m_clear = new ClearButton(box);
    searchRow->addWidget(m_clear);
    auto *searchOutside = new QHBoxLayout();
    searchOutside->setContentsMargins(12, 0, 12, 10);
    searchOutside->addWidget(box);
    column->addLayout(searchOutside);

    column->addWidget(m_collections);
    column->addWidget(new Divider(Qt::Horizontal, m_body));

    // The list, or the empty state in its place.
    auto *emptyLayout = new QVBoxLayout(m_empty);
    emptyLayout->setContentsMargins(24, 24, 24, 24);
    emptyLayout->setSpacing(6);
    emptyLayout->addStretch();
    auto *symbol = new Symbol("tray", 22, true, m_empty);
    m_emptySymbol = symbol;
    emptyLayout->addWidget(symbol, 0, Qt::AlignHCenter);
    m_emptyTitle->setAlignment(Qt::AlignHCenter);
    emptyLayout->addWidget(m_emptyTitle);
    m_emptyMessage->setAlignment(Qt::AlignHCenter);
    m_emptyMessage->setWordWrap(true);
    emptyLayout->addWidget(m_emptyMessage);
    emptyLayout->addStretch();
    m_stack->addWidget(m_list);
    m_stack->addWidget(m_empty);
    // The stretch of 1 gives the stack the height left over by the rows above it.
    column->addWidget(m_stack, 1);

    // textEdited is sent for the user's edits but not for setText, so the text that showQuery
    // writes into the field doesn't come back here as a new query.
    connect(m_search, &QLineEdit::textEdited, this,
            [this](const QString &text) { m_model.setQuery(fromQString(text)); });
    // Return copies the selected clip, or the top match when nothing is selected.
    connect(m_search, &QLineEdit::returnPressed, this, [this] { m_model.copySelected(); });
    // Clearing leaves the focus where it is.
    connect(m_clear, &QAbstractButton::clicked, this, [this] { m_model.setQuery({}); });
    connect(&model, &LibraryModel::queryChanged, this, &LibraryPanel::showQuery);
    connect(&model, &LibraryModel::focusChanged, this, &LibraryPanel::followFocus);
    // The placeholder depends on whether any file is open, so a change of the files goes through
    // showQuery too.
    connect(&model.files(), &OpenFileStore::filesChanged, this, &LibraryPanel::showQuery);
    connect(m_rows, &QAbstractItemModel::rowsInserted, this, &LibraryPanel::showListOrEmptyState);
    connect(m_rows, &QAbstractItemModel::rowsRemoved, this, &LibraryPanel::showListOrEmptyState);
    connect(m_rows, &QAbstractItemModel::modelReset, this, &LibraryPanel::showListOrEmptyState);
    connect(m_environment, &EnvironmentFollower::changed, this, &LibraryPanel::applyEnvironment);
    // Loading can end without a single row being inserted. The row signals would then stay silent,
    // and this one is what brings up the empty state.
    connect(&repository, &ClipboardRepository::loadingChanged, this,
            &LibraryPanel::showListOrEmptyState);

    // The signals report later changes, so the present state is fetched once by hand. For focus
    // just the ring is set; followFocus, which also moves the keyboard focus, waits for
    // focusChanged.
    applyEnvironment();
    showQuery();
    m_ring->setFocused(m_model.focus() == FocusTarget::library);
}

LibraryPanel::~LibraryPanel() = default;

void LibraryPanel::applyEnvironment()
{
    const auto &environment = ViewEnvironment::of(this);
    const auto &palette = environment.palette();
    const auto &type = environment.typography();
    auto eyebrow = TypographyFonts::ui(type, 9.5, FontWeight::semibold);
    eyebrow.setLetterSpacing(QFont::AbsoluteSpacing, 1.1);
    paintText(m_eyebrow, eyebrow, palette.textTertiary);
    paintText(m_title, TypographyFonts::ui(type, 15, FontWeight::semibold), palette.textPrimary);
    // The count is in the system's monospaced face, not the interface face.
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(11);
    paintText(m_count, mono, palette.textTertiary);

    m_search->setFont(TypographyFonts::ui(type, 12, FontWeight::regular));
    QPalette field = m_search->palette();
    // A transparent base lets the sunken ground painted by SearchBox show through the field.
    field.setColor(QPalette::Base, Qt::transparent);
    field.setColor(QPalette::Text, color(palette.textPrimary));
    field.setColor(QPalette::PlaceholderText, color(palette.textTertiary));
    m_search->setPalette(field);

    paintText(m_emptyTitle, TypographyFonts::ui(type, 12, FontWeight::medium),
              palette.textSecondary);
    paintText(m_emptyMessage, TypographyFonts::ui(type, 11, FontWeight::regular),
              palette.textTertiary);
    // Row heights come from the delegate and the list's fonts, so the rows are laid out again
    // after a change of typography.
    m_list->doItemsLayout();
    update();
}

void LibraryPanel::showQuery()
{
    const auto query = toQString(m_model.query());
    // setText moves the cursor to the end, so it is skipped when the text already matches. Typing
    // b between a and c sends "abc" to the model; when the same "abc" comes back, the cursor stays
    // after the b.
    if (m_search->text() != query)
        m_search->setText(query);
    m_search->setPlaceholderText(
        toQString(LibraryPanelText::searchPlaceholder(!m_model.files().files().empty())));
    m_clear->setVisible(!m_model.query().empty());
    m_list->rowDelegate().setQuery(m_model.query());
    showListOrEmptyState();
    // Rows that stay listed under a new query need not cause a model signal, yet the delegate now
    // draws with another query. The repaint goes to the viewport because a scroll area draws its
    // contents there.
    m_list->viewport()->update();
}

// Picks the page from the row count and the loading state: no rows while loading shows the bare
// list, no rows after loading shows the empty state, and any row shows the list.
void LibraryPanel::showListOrEmptyState()
{
    // While the library is read in, an empty list is no news: no count, no empty state.
    const bool loading = m_model.repository().isLoading();
    // Hidden, not only empty: an empty label is still measured in its monospaced face.
    m_count->setVisible(!loading);
    // The count covers clips, while the empty state below tests all rows. With two open files and
    // no clips the count is given for 0, but the list stays up.
    m_count->setText(loading ? QString()
                             : toQString(LibraryPanelText::count(
                                   static_cast<std::size_t>(m_rows->clips().rowCount()))));
    const auto empty = LibraryPanelText::emptyState(m_model.query());
    // The cast holds because the constructor stores a Symbol in m_emptySymbol; emptySymbol()
    // relies on the same.
    static_cast<Symbol *>(m_emptySymbol)->setName(toQString(empty.symbol));
    m_emptyTitle->setText(toQString(empty.title));
    m_emptyMessage->setText(toQString(empty.message));
    const bool showsEmpty = m_rows->rowCount() == 0 && !loading;
    // Hidden, not only behind the list: a stack measures every page it holds, and the
    // empty state's two faces would be loaded for a window that does not show them.
    m_emptyTitle->setVisible(showsEmpty);
    m_emptyMessage->setVisible(showsEmpty);
    m_stack->setCurrentWidget(showsEmpty ? m_empty : static_cast<QWidget *>(m_list));
}

bool LibraryPanel::showsEmptyState() const
{
    // Asks the stack for its page rather than the widget for its visibility, so the answer also
    // holds while the window is hidden.
    return m_stack->currentWidget() == m_empty;
}

// The text is refreshed even while the list is showing, so a non-empty title doesn't mean the
// empty state is on screen; showsEmptyState tells that.
QString LibraryPanel::emptyTitle() const
{
    return m_emptyTitle->text();
}

QString LibraryPanel::emptyMessage() const
{
    return m_emptyMessage->text();
}

QString LibraryPanel::emptySymbol() const
{
    return static_cast<Symbol *>(m_emptySymbol)->name();
}

// Carries the model's focus area over to the widgets. The hasFocus checks leave the field alone
// when it already agrees, as when the user's own click started the change. OtherFocusReason,
// unlike a Tab or shortcut reason, doesn't make the line edit select all its text.
void LibraryPanel::followFocus()
{
    const bool searching = m_model.focus() == FocusTarget::search;
    m_ring->setFocused(m_model.focus() == FocusTarget::library);
    if (searching && !m_search->hasFocus())
        m_search->setFocus(Qt::OtherFocusReason);
    else if (!searching && m_search->hasFocus())
        m_search->clearFocus();
}

bool LibraryPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_search) {
        if (event->type() == QEvent::FocusIn) {
            static_cast<SearchBox *>(m_searchBox)->setFocused(true);
            // Clicking into the field makes search the focus area; leaving it sets nothing.
            m_model.setFocus(FocusTarget::search);
        } else if (event->type() == QEvent::FocusOut) {
            // Switching to another window also sends FocusOut. As just the outline changes here,
            // the model still names search as the focus area when the window comes back.
            static_cast<SearchBox *>(m_searchBox)->setFocused(false);
        }
    }
    // The base class returns false, so the event goes on to the field; returning true would
    // swallow it, and the line edit would miss its own focus handling.
    return QWidget::eventFilter(watched, event);
}

void LibraryPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Fills the ground behind the child widgets; those that paint no background of their own, such
    // as the labels, show this colour.
    painter.fillRect(rect(), color(ViewEnvironment::of(this).palette().surface));
}

} // namespace morvane
