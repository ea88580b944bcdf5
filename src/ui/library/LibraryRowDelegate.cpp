/*
 * Lays out, hit-tests and paints the rows of the library list, with one set of constants behind
 * all three so that heights, drawn parts and press targets agree. Painting branches on the row's
 * kind; cards and file rows first turn the model's data into a content object that decides what
 * shows, and hit-testing builds the same objects to learn which buttons can be hit. Fonts, text
 * widths and shaped lines are kept for the current typography and filled in from const methods as
 * rows ask for them. Hover is stored state that the caller sets before painting, and both painting
 * and hit-testing read it.
 */
#include "ui/library/LibraryRowDelegate.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>

#include <QAbstractItemView>
#include <QDateTime>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QPainter>
#include <QStaticText>
#include <QTextOption>
#include <QToolTip>

#include "app/library/ClipCardContent.hpp"
#include "app/library/FileRowContent.hpp"
#include "app/library/LibraryListModel.hpp"
#include "app/library/LibraryPanelText.hpp"
#include "app/shared/IconContent.hpp"
#include "core/shared/HomeFolder.hpp"
#include "platform/settings/TypographyFonts.hpp"
#include "platform/shared/QtText.hpp"
#include "ui/shared/FormatIcon.hpp"
#include "ui/shared/KitSupport.hpp"
#include "ui/shared/SourceAppIcon.hpp"

namespace morvane {
namespace {

using Kind = LibraryListModel::RowKind;

// The shared frame of cards and file rows.
constexpr double padLeading = 12;
constexpr double padTrailing = 8;
constexpr double padVertical = 9;
constexpr double spacing = 10;
constexpr double iconFrame = 16;
constexpr double iconSize = 11;
constexpr double lineGap = 3;
constexpr double buttonSide = 22;
constexpr double buttonGap = 2;
constexpr double spacerMinimum = 4;
constexpr double selectionBar = 2;
// The open-files header and the divider below the files.
constexpr double headerPadX = 14;
constexpr double headerPadTop = 10;
constexpr double headerPadBottom = 6;
constexpr double dividerSpace = 6;
constexpr double notePad = 14;

// This title is measured in buttonRect and again in paintFilesHeader, both times in the closeAll
// font; the press target lies over the words only as long as the two use the same text and font.
const QString closeAllTitle = QStringLiteral("Close all");
const QString closeAllHelp = QStringLiteral("Close every open file");
const QString openFilesTitle = QStringLiteral("OPEN FILES");

} // namespace

// Made once per typography: every layout asks each of up to thousands of rows for its height.
// The lines shown are cut, measured and shaped once too, since shaping a text costs more than
// drawing it and the same cards are painted frame after frame (a keystroke in the search
// paints most of the cards it painted before).
struct LibraryRowDelegate::Fonts {
    QFont title, preview, chip, eyebrow, closeAll;
    double titleHeight = 0, previewHeight = 0, chipHeight = 0;

    explicit Fonts(const Typography &type)
    {
        title = TypographyFonts::ui(type, 12.5, FontWeight::medium);
        preview = TypographyFonts::ui(type, 11, FontWeight::regular);
        chip = TypographyFonts::ui(type, 11, FontWeight::regular);
        eyebrow = TypographyFonts::ui(type, 9.5, FontWeight::semibold);
        // The spacing widens every measurement made with this font, so it has to be set before the
        // font is measured or drawn.
        eyebrow.setLetterSpacing(QFont::AbsoluteSpacing, 1.1);
        closeAll = TypographyFonts::ui(type, 10, FontWeight::medium);
        titleHeight = QFontMetricsF(title).height();
        previewHeight = QFontMetricsF(preview).height();
        // At least 10, the side of the source application's icon, so that with a very small font
        // the icon still fits in the height rowHeight reserves for the chip line.
        chipHeight = std::max(QFontMetricsF(chip).height(), 10.0);
    }

    // `text` in `font` (one of these) cut to `width` at `mode`'s end.
    QString elided(const QFont &font, const QString &text, Qt::TextElideMode mode,
                   double width) const
    {
        return kept(m_lines, Key{&font, text, mode, width},
                    [&] { return QFontMetricsF(font).elidedText(text, mode, width); });
    }
    double advance(const QFont &font, const QString &text) const
    {
        // No cutting takes part here, so the mode and the width are fixed fillers that let this
        // store share the key type of the other two.
        return kept(m_advances, Key{&font, text, Qt::ElideNone, 0},
                    [&] { return QFontMetricsF(font).horizontalAdvance(text); });
    }
    // The line `elided` gives, shaped in `font` for the base `direction`: plain text, never
    // wrapped. The painter draws it with its own pen.
    QStaticText shaped(const QFont &font, const QString &text, Qt::TextElideMode mode,
                       double width, Qt::LayoutDirection direction) const
    {
        // The key holds the uncut text and the width, so a repaint finds the shaped line without
        // cutting the text again. On a miss the inner call fills a different store, which leaves
        // this one untouched while the line is being made.
        return kept(m_shaped, Key{&font, text, mode, width, direction}, [&] {
            QStaticText line(elided(font, text, mode, width));
            // Without this the text format is detected automatically, and a clip whose text looks
            // like HTML would be drawn as rich text instead of as its characters.
            line.setTextFormat(Qt::PlainText);
            QTextOption option(Qt::AlignLeft);
            option.setTextDirection(direction);
            option.setWrapMode(QTextOption::NoWrap);
            line.setTextOption(option);
            // Lays the line out for this font ahead of drawing. A painter with another font set
            // would force a new layout, which is why drawLine sets the same font before it draws.
            line.prepare(QTransform(), font);
            return line;
        });
    }

private:
    // The font is identified by its address, not its value. That works because the callers pass
    // members of this same Fonts, which stays in one place on the heap, and a new typography
    // brings a new Fonts with empty stores. A temporary or copied font must not be passed: its
    // address could later belong to another font and return the wrong line.
    struct Key {
        const QFont *font;
        QString text;
        Qt::TextElideMode mode;
        double width;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        bool operator==(const Key &) const = default;
    };
    // Hashes the same five fields that the defaulted equality compares. A field added to Key
    // belongs here too, or keys that differ only in it will all collide.
    struct KeyHash {
        std::size_t operator()(const Key &key) const noexcept
        {
            return qHashMulti(0, key.font, key.text, int(key.mode), key.width, int(key.direction));
        }
    };
    // Enough for every line of a few screens of rows; a long scroll starts the store anew.
    static constexpr std::size_t keptLines = 4096;

    // Looks the key up and calls `measure` only on a miss. The result is returned by value because
    // a later miss may clear the store, which would leave a reference dangling; copies of QString
    // and QStaticText share their data and cost little.
    template <typename Value, typename Measure>
    static Value kept(std::unordered_map<Key, Value, KeyHash> &store, Key key, Measure measure)
    {
        if (const auto it = store.find(key); it != store.end())
            return it->second;
        // The limit holds for each store on its own. With 4096 entries held, the next new key
        // drops them all and is then stored as the first; entries still in use are simply measured
        // again when asked for.
        if (store.size() >= keptLines)
            store.clear();
        return store.emplace(std::move(key), measure()).first->second;
    }

    mutable std::unordered_map<Key, QString, KeyHash> m_lines;
    mutable std::unordered_map<Key, double, KeyHash> m_advances;
    mutable std::unordered_map<Key, QStaticText, KeyHash> m_shaped;
};

namespace {

QColor tinted(CardTint tint, const MorvanePalette &palette)
{
    switch (tint) {
    case CardTint::none:
        return color(palette.textTertiary);
    case CardTint::textSecondary:
        return color(palette.textSecondary);
    case CardTint::accent:
        return color(palette.accent);
    case CardTint::negative:
        return color(palette.negative);
    }
    // Reached only by a value outside the enumerators; the switch has no default, so a compiler
    // that checks enum switches can point out a newly added tint.
    return color(palette.textTertiary);
}

QColor mixed(const QColor &from, const QColor &to, double amount)
{
    const auto mix = [&](double a, double b) { return a + (b - a) * amount; };
    return QColor::fromRgbF(static_cast<float>(mix(from.redF(), to.redF())),
                            static_cast<float>(mix(from.greenF(), to.greenF())),
                            static_cast<float>(mix(from.blueF(), to.blueF())),
                            static_cast<float>(mix(from.alphaF(), to.alphaF())));
}

Kind kindOf(const QModelIndex &index)
{
    return static_cast<Kind>(index.data(LibraryListModel::KindRole).toInt());
}

// Null when the index belongs to another kind of model, such as a proxy, or when the model returns
// no file for the row. Callers test the result before using it.
const TextFile *fileOf(const QModelIndex &index)
{
    const auto *model = qobject_cast<const LibraryListModel *>(index.model());
    return model ? model->file(index.row()) : nullptr;
}

// Gathers a card's facts from the model's roles. It runs anew for each paint, hit test and tooltip
// of a card, so nothing here can go stale, but a slow role would be felt in every frame.
ClipCardFacts factsOf(const QModelIndex &index)
{
    ClipCardFacts facts;
    facts.title = fromQString(index.data(ClipListModel::TitleRole).toString());
    facts.preview = fromQString(index.data(ClipListModel::PreviewRole).toString());
    facts.format = static_cast<ContentFormat>(index.data(ClipListModel::FormatRole).toInt());
    // A null role value leaves the optional unset instead of storing an empty string, so an absent
    // source name stays distinct from an empty one; the bundle below is treated the same way.
    if (const auto name = index.data(ClipListModel::SourceNameRole); !name.isNull())
        facts.sourceName = fromQString(name.toString());
    if (const auto bundle = index.data(ClipListModel::SourceBundleRole); !bundle.isNull())
        facts.sourceBundle = fromQString(bundle.toString());
    facts.createdAt = Date(std::chrono::milliseconds(
        index.data(ClipListModel::CreatedAtRole).toDateTime().toMSecsSinceEpoch()));
    facts.isFavorite = index.data(ClipListModel::FavoriteRole).toBool();
    facts.isSensitive = index.data(ClipListModel::SensitiveRole).toBool();
    return facts;
}

QRectF contentOf(const QRectF &row)
{
    return row.adjusted(padLeading, padVertical, -padTrailing, -padVertical);
}

// The text column between the icon and the button column.
QRectF textColumn(const QRectF &content)
{
    const double left = content.left() + iconFrame + spacing;
    // Keeps the button column free even when no button shows, so texts do not move on hover. In a
    // row 300 wide starting at 0 the content ends at 292, the column runs from 38 to 292 - 22 - 20
    // - 4 = 246, and the texts get 208. In a very narrow row the width stops at 0 instead of
    // turning negative.
    const double right = content.right() - buttonSide - 2 * spacing - spacerMinimum;
    return {left, content.top(), std::max(0.0, right - left), content.height()};
}

void drawLine(QPainter &painter, const QRectF &area, const QString &text,
              const LibraryRowDelegate::Fonts &fonts, const QFont &font, const QColor &colour,
              Qt::TextElideMode elide, Qt::LayoutDirection direction,
              Qt::Alignment alignment = Qt::AlignLeft)
{
    // Font and pen are set before the save below, so they stay on the painter after this returns;
    // the outer save and restore in paint undo them at the end of the row.
    painter.setFont(font);
    painter.setPen(colour);
    const QStaticText line = fonts.shaped(font, text, elide, area.width(), direction);
    const QSizeF size = line.size();
    double x = area.left();
    if (alignment & Qt::AlignRight)
        x = area.right() - size.width();
    else if (alignment & Qt::AlignHCenter)
        x = area.left() + (area.width() - size.width()) / 2;
    // Clipped to its area like a drawn text, should a cut line still overhang by a fraction.
    painter.save();
    // Intersecting keeps the clip already set on the painter; replacing it would let a row at the
    // edge of the repainted area draw outside it.
    painter.setClipRect(area, Qt::IntersectClip);
    painter.drawStaticText(QPointF(x, area.top() + (area.height() - size.height()) / 2), line);
    painter.restore();
}

// What cards and file rows share: the ground (selection over hover) and the format icon;
// returns the padded frame of the row's content.
QRectF paintRowStart(QPainter &painter, const QRectF &row, const MorvanePalette &palette,
                     ContentFormat format, bool selected, bool hovered)
{
    if (selected)
        painter.fillRect(row, color(palette.selection));
    else if (hovered)
        painter.fillRect(row, color(palette.surfaceRaised));
    const QRectF frame = contentOf(row);
    // The icon of 11 is centred in a frame of 16 that starts 1 below the content's top, so it sits
    // 2.5 in from the left and 3.5 down. That extra 1 is why rowHeight compares against iconFrame
    // + 1.
    FormatIcon::paint(painter,
                      QRectF(frame.left() + (iconFrame - iconSize) / 2,
                             frame.top() + 1 + (iconFrame - iconSize) / 2, iconSize, iconSize),
                      format, color(selected ? palette.accent : palette.textTertiary));
    return frame;
}

} // namespace

// The clock and the home folder have working defaults, so the delegate can paint before either
// setter is called. A replacement clock must be callable, since an empty function throws when a
// card asks for the time.
LibraryRowDelegate::LibraryRowDelegate(QObject *parent)
    : QStyledItemDelegate(parent), m_now([] { return Clock::now(); }), m_home(currentHomeFolder())
{
}

// Defined here, where Fonts is a complete type; the unique_ptr to it could not be destroyed from
// the header, which only declares it.
LibraryRowDelegate::~LibraryRowDelegate() = default;

const ViewEnvironment &LibraryRowDelegate::environment(const QWidget *widget) const
{
    return m_environment ? *m_environment : ViewEnvironment::of(widget);
}

// Rebuilds the fonts, and with them the stored lines, when the typography differs from the one
// they were made for. A rebuild destroys the old object, so a returned reference must not be held
// across a change of typography or a call for a widget that uses another one.
const LibraryRowDelegate::Fonts &LibraryRowDelegate::fontsOf(const QWidget *widget) const
{
    const auto &type = environment(widget).typography();
    if (!m_fonts || m_fontsFor != type) {
        m_fonts = std::make_unique<Fonts>(type);
        m_fontsFor = type;
    }
    return *m_fonts;
}

// Only records the state; it requests no repaint, so the caller has to update the rows that lose
// or gain the hover.
void LibraryRowDelegate::setHover(std::optional<int> row, QPoint pointer, double buttonLight)
{
    m_hoveredRow = row;
    m_pointer = pointer;
    m_buttonLight = buttonLight;
}

// With no hovered row the optional is empty and compares unequal to every row number.
bool LibraryRowDelegate::isHovered(const QModelIndex &index) const
{
    return m_hoveredRow == index.row();
}

QSize LibraryRowDelegate::sizeHint(const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    const auto kind = kindOf(index);
    // Only a clip's height depends on the preview, so other kinds are not asked for that role.
    const bool preview =
        kind == Kind::clip && index.data(LibraryListModel::HasPreviewRole).toBool();
    return {option.rect.width(), rowHeight(option.widget, kind, preview)};
}

// Must add up the same parts, in the same sizes, that the paint methods step through; a line or
// gap changed in one place has to change in the other. A kind the switch does not handle gets
// height 0.
int LibraryRowDelegate::rowHeight(const QWidget *widget, LibraryListModel::RowKind kind,
                                  bool hasPreview) const
{
    const auto &fonts = fontsOf(widget);
    double height = 0;
    switch (kind) {
    case Kind::clip: {
        double text = fonts.titleHeight + lineGap + 1 + fonts.chipHeight;
        if (hasPreview)
            text += lineGap + fonts.previewHeight;
        // The two stacked buttons need 22 + 2 + 22 = 46 even when hidden, so hovering never
        // changes the height. With line heights of 15, 13 and 13, a card without a preview has 32
        // of text, is raised to 46 and ends at 64; with a preview the text is 48 and the card 66.
        height = std::max({text, iconFrame + 1, 2 * buttonSide + buttonGap}) + 2 * padVertical;
        break;
    }
    case Kind::file:
        height = std::max({fonts.titleHeight + lineGap + fonts.previewHeight, iconFrame + 1,
                           buttonSide}) +
                 2 * padVertical;
        break;
    case Kind::filesHeader:
        height = headerPadTop +
                 std::max(QFontMetricsF(fonts.eyebrow).height(),
                          QFontMetricsF(fonts.closeAll).height()) +
                 headerPadBottom;
        break;
    case Kind::filesDivider:
        height = dividerSpace + 1;
        break;
    case Kind::noClipsNote:
        height = 2 * notePad + fonts.previewHeight;
        break;
    }
    // Font heights are often fractional; rounding up keeps the last line from losing its lower
    // edge.
    return static_cast<int>(std::ceil(height));
}

QRectF LibraryRowDelegate::buttonRect(const QStyleOptionViewItem &option, const QModelIndex &index,
                                      Button button) const
{
    const QRectF row(option.rect);
    if (button == Button::closeAll) {
        const auto &fonts = fontsOf(option.widget);
        const double width = QFontMetricsF(fonts.closeAll).horizontalAdvance(closeAllTitle);
        // The target covers the row's full height and the padding to the right of the words, so it
        // is larger than the text that is drawn.
        return {row.right() + 1 - headerPadX - width, row.top(), width + headerPadX, row.height()};
    }
    (void)index;
    const QRectF content = contentOf(row);
    const double left = content.right() - buttonSide;
    // Favourite and a file's close button share the upper place, and remove sits below. In a row
    // at 0, 0 that is 300 wide, the upper one starts at 270, 9 and the lower one at 270, 33,
    // ending at 55, which leaves the 9 of padding in a card of the least height, 64.
    const double top = content.top() + (button == Button::remove ? buttonSide + buttonGap : 0.0);
    return {left, top, buttonSide, buttonSide};
}

std::optional<LibraryRowDelegate::Button>
LibraryRowDelegate::buttonAt(const QStyleOptionViewItem &option, const QModelIndex &index,
                             QPoint pointer) const
{
    // A button shows, and takes presses, only while its row is the hovered one.
    const bool hovered = isHovered(index) && option.rect.contains(pointer);
    // For cards and files the content object has the say on visibility, and the hover is only
    // passed to it, so a button it shows without hover can be hit as well. "Close all" ignores the
    // hover, and the divider and the note have nothing to press.
    switch (kindOf(index)) {
    case Kind::clip: {
        const auto content = ClipCardContent::make(factsOf(index), hovered, m_now());
        for (const auto &[button, shown] : {std::pair{Button::favorite, content.favorite},
                                            std::pair{Button::remove, content.remove}}) {
            if (shown.isVisible && buttonRect(option, index, button).contains(pointer))
                return button;
        }
        return std::nullopt;
    }
    case Kind::file: {
        const auto *file = fileOf(index);
        if (file && FileRowContent::make(*file, hovered, m_home).showsClose &&
            buttonRect(option, index, Button::close).contains(pointer))
            return Button::close;
        return std::nullopt;
    }
    case Kind::filesHeader:
        if (buttonRect(option, index, Button::closeAll).contains(pointer))
            return Button::closeAll;
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

void LibraryRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    // The branches leave fonts, pens, brushes and a render hint behind, and the view uses the same
    // painter for the next row. The base class is not called, so the style draws no selection or
    // focus of its own.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const auto &palette = environment(option.widget).palette();
    const auto &fonts = fontsOf(option.widget);
    switch (kindOf(index)) {
    case Kind::clip:
        paintCard(*painter, option, index);
        break;
    case Kind::file:
        paintFile(*painter, option, index);
        break;
    case Kind::filesHeader:
        paintFilesHeader(*painter, option);
        break;
    case Kind::filesDivider:
        // Fills the row's last pixel line. QRect's bottom is top + height - 1, so for a row 7 high
        // at 0 the line covers 6 to 7 and the 6 above it stay empty.
        painter->fillRect(
            QRectF(option.rect.left(), option.rect.bottom() + 1 - 1.0, option.rect.width(), 1.0),
            color(palette.border));
        break;
    case Kind::noClipsNote:
        drawLine(*painter, QRectF(option.rect).adjusted(notePad, notePad, -notePad, -notePad),
                 toQString(LibraryPanelText::noClipsNote(m_query)), fonts, fonts.preview,
                 color(palette.textTertiary), Qt::ElideRight, Qt::LeftToRight);
        break;
    }
    painter->restore();
}

void LibraryRowDelegate::paintButton(QPainter &painter, const QRectF &box, const QString &symbol,
                                     const QColor &tint, const QColor &hoverTint, bool lit) const
{
    // One value drives both effects: at 0.5 the ground has an alpha of 0.08 and the symbol is
    // halfway between its two tints. An unlit button ignores the stored light, which belongs to
    // the hovered button alone.
    const double light = lit ? m_buttonLight : 0.0;
    if (light > 0) {
        QColor ground = hoverTint;
        ground.setAlphaF(static_cast<float>(0.16 * light));
        painter.fillPath(roundedRect(box, 5), ground);
    }
    const double side = 12;
    SymbolImage::paintTinted(
        painter, QRectF(box.center().x() - side / 2, box.center().y() - side / 2, side, side),
        symbol, mixed(tint, hoverTint, light));
}

void LibraryRowDelegate::paintCard(QPainter &painter, const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    const auto &palette = environment(option.widget).palette();
    const auto &fonts = fontsOf(option.widget);
    const QRectF row(option.rect);
    // Selection is read from the model's role, not from the option's state, so the view's own
    // selection has no influence on how the row looks.
    const bool selected = index.data(LibraryListModel::SelectedRole).toBool();
    const bool hovered = isHovered(index);
    const auto facts = factsOf(index);
    const auto content = ClipCardContent::make(facts, hovered, m_now());

    const QRectF frame = paintRowStart(painter, row, palette, facts.format, selected, hovered);

    const QRectF column = textColumn(frame);
    double y = column.top();
    drawLine(painter, QRectF(column.left(), y, column.width(), fonts.titleHeight),
             toQString(content.title), fonts, fonts.title, color(palette.textPrimary),
             Qt::ElideRight, Qt::LeftToRight);
    y += fonts.titleHeight + lineGap;
    if (content.preview) {
        drawLine(painter, QRectF(column.left(), y, column.width(), fonts.previewHeight),
                 toQString(*content.preview), fonts, fonts.preview, color(palette.textTertiary),
                 Qt::ElideRight, Qt::LeftToRight);
        y += fonts.previewHeight + lineGap;
    }
    // The extra 1 above the chips is the same 1 that rowHeight adds to a card's text.
    y += 1;

    // The chips, 8 apart; a chip that does not fit is cut at its tail.
    double x = column.left();
    for (const auto &chip : content.chips) {
        const QColor tint = tinted(chip.tint, palette);
        const double iconSide = chip.icon == CardChip::Icon::sourceApplication ? 10.0 : 9.0;
        const double room = column.right() - x;
        // Stops at the first chip with no room for text after its icon and a gap of 4, so later
        // chips are dropped too, even narrower ones. It also guarantees that the text width
        // computed below is above 0.
        if (room <= iconSide + 4)
            break;
        const QRectF iconRect(x, y + (fonts.chipHeight - iconSide) / 2, iconSide, iconSide);
        if (chip.icon == CardChip::Icon::sourceApplication) {
            SourceAppIcon::paint(
                painter, iconRect,
                SourceAppIconRule::content(
                    facts.sourceBundle ? std::optional(toQString(*facts.sourceBundle))
                                       : std::nullopt,
                    facts.sourceName ? std::optional(toQString(*facts.sourceName)) : std::nullopt,
                    ApplicationIconCache::shared()),
                tint);
        } else {
            SymbolImage::paintTinted(painter, iconRect, toQString(chip.symbol), tint);
        }
        x += iconSide + 4;
        const QString text = toQString(chip.text);
        // A chip at 38 with an icon of 10 and a text 60 wide puts the text at 52, ends at 112 and
        // lets the next chip start at 120. A text wider than the rest of the column gets just that
        // rest and is cut.
        const double width = std::min(fonts.advance(fonts.chip, text), column.right() - x);
        drawLine(painter, QRectF(x, y, width, fonts.chipHeight), text, fonts, fonts.chip, tint,
                 Qt::ElideRight, Qt::LeftToRight);
        x += width + 8;
    }

    // The hover buttons keep their column whether they show or not.
    const auto hoveredButton =
        hovered ? buttonAt(option, index, m_pointer) : std::optional<Button>();
    // The stored pointer is consulted only for the hovered row, so a button that shows in another
    // row is painted unlit.
    for (const auto &[button, shown] : {std::pair{Button::favorite, content.favorite},
                                        std::pair{Button::remove, content.remove}}) {
        if (!shown.isVisible)
            continue;
        paintButton(painter, buttonRect(option, index, button), toQString(shown.symbol),
                    tinted(shown.tint, palette), tinted(shown.hoverTint, palette),
                    hoveredButton == button);
    }

    // Drawn last, over the selection ground. It is 2 wide inside the leading padding of 12, so it
    // covers neither icon nor text.
    if (selected)
        painter.fillRect(QRectF(row.left(), row.top(), selectionBar, row.height()),
                         color(palette.accent));
}

void LibraryRowDelegate::paintFile(QPainter &painter, const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    const auto *file = fileOf(index);
    // Leaves the row blank when the model gives no file; paint still restores the painter
    // afterwards.
    if (!file)
        return;
    const auto &palette = environment(option.widget).palette();
    const auto &fonts = fontsOf(option.widget);
    const QRectF row(option.rect);
    const bool selected = index.data(LibraryListModel::SelectedRole).toBool();
    const bool hovered = isHovered(index);
    const auto content = FileRowContent::make(*file, hovered, m_home);

    const QRectF frame = paintRowStart(painter, row, palette, file->format, selected, hovered);

    const QRectF column = textColumn(frame);
    // The name takes only the width it needs, so the dot follows it at the start of the row.
    const QString name = toQString(content.name);
    // A gap of 5 and a dot of 5. Taking them off the name's limit first keeps the dot inside the
    // column: with 208 available, a long name is cut to 198 and the dot ends exactly at the
    // column's edge.
    const double dotRoom = content.isUnsaved ? 5 + 5.0 : 0.0;
    const double nameWidth =
        std::min(fonts.advance(fonts.title, name), std::max(0.0, column.width() - dotRoom));
    drawLine(painter, QRectF(column.left(), column.top(), nameWidth, fonts.titleHeight), name,
             fonts, fonts.title, color(palette.textPrimary), Qt::ElideRight,
             content.nameDirection == TextDirection::rightToLeft ? Qt::RightToLeft
                                                                 : Qt::LeftToRight);
    if (content.isUnsaved) {
        const QRectF dot(column.left() + nameWidth + 5, column.top() + (fonts.titleHeight - 5) / 2,
                         5, 5);
        // The pen left by the name's text would otherwise draw an outline around the dot.
        painter.setPen(Qt::NoPen);
        painter.setBrush(color(palette.accent));
        painter.drawEllipse(dot);
    }
    const bool folderRightToLeft = content.folderDirection == TextDirection::rightToLeft;
    // Cut at the left, so a long folder keeps its end, the part nearest the file. A right-to-left
    // folder is also set against the column's right edge.
    drawLine(painter,
             QRectF(column.left(), column.top() + fonts.titleHeight + lineGap, column.width(),
                    fonts.previewHeight),
             toQString(content.folder), fonts, fonts.preview, color(palette.textTertiary),
             Qt::ElideLeft, folderRightToLeft ? Qt::RightToLeft : Qt::LeftToRight,
             folderRightToLeft ? Qt::AlignRight : Qt::AlignLeft);

    if (content.showsClose) {
        const bool lit = hovered && buttonAt(option, index, m_pointer) == Button::close;
        paintButton(painter, buttonRect(option, index, Button::close), "xmark",
                    color(palette.textSecondary), color(palette.negative), lit);
    }
    if (selected)
        painter.fillRect(QRectF(row.left(), row.top(), selectionBar, row.height()),
                         color(palette.accent));
}

void LibraryRowDelegate::paintFilesHeader(QPainter &painter,
                                          const QStyleOptionViewItem &option) const
{
    const auto &palette = environment(option.widget).palette();
    const auto &fonts = fontsOf(option.widget);
    const QRectF row =
        QRectF(option.rect).adjusted(headerPadX, headerPadTop, -headerPadX, -headerPadBottom);
    // Both texts share the first baseline.
    const double ascent =
        std::max(QFontMetricsF(fonts.eyebrow).ascent(), QFontMetricsF(fonts.closeAll).ascent());
    const double baseline = row.top() + ascent;
    painter.setPen(color(palette.textTertiary));
    painter.setFont(fonts.eyebrow);
    painter.drawText(QPointF(row.left(), baseline), openFilesTitle);
    painter.setFont(fonts.closeAll);
    const double width = QFontMetricsF(fonts.closeAll).horizontalAdvance(closeAllTitle);
    painter.drawText(QPointF(row.right() - width, baseline), closeAllTitle);
}

bool LibraryRowDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                   const QStyleOptionViewItem &option, const QModelIndex &index)
{
    QString help;
    // Uses the event's own position for the place, but the row must still be the stored hovered
    // one for buttons that show only on hover.
    if (const auto button = buttonAt(option, index, event->pos())) {
        switch (*button) {
        case Button::favorite:
        case Button::remove: {
            // Built as if hovered whatever the stored state, since the pointer is known to be on
            // one of the card's buttons here.
            const auto content = ClipCardContent::make(factsOf(index), true, m_now());
            help = toQString(*button == Button::favorite ? content.favorite.help
                                                         : content.remove.help);
            break;
        }
        case Button::close:
            help = toQString(FileRowContent::closeHelp);
            break;
        case Button::closeAll:
            help = closeAllHelp;
            break;
        }
    } else if (kindOf(index) == Kind::file) {
        const auto *file = fileOf(index);
        if (file && FileRowContent::hasUnsavedChanges(*file))
            help = toQString(FileRowContent::unsavedHelp);
    }
    if (help.isEmpty()) {
        // Removes a tooltip left from another spot. The result is true in either case, so the
        // event counts as handled and the base class's tooltip from the model is never used.
        QToolTip::hideText();
        return true;
    }
    QToolTip::showText(event->globalPos(), help, view);
    return true;
}

} // namespace morvane
