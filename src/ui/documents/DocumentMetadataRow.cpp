/*
 * Builds the row of facts about one clip: a button that opens the format menu, then chips for
 * where the clip came from, its age, its counts and whether it is sensitive. Everything is read
 * from the clip once, in the constructor; afterwards setNow() rewrites the age chip and nothing
 * else. A press on the button makes a new menu, and choosing an entry sends the format and the
 * clip's id to the source, leaving the row itself as it was.
 */
#include "ui/documents/DocumentMetadataRow.hpp"

#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>

#include "app/documents/DocumentHeaderPresenter.hpp"
#include "app/settings/ViewEnvironment.hpp"
#include "platform/settings/TypographyFonts.hpp"
#include "ui/shared/FormatIcon.hpp"
#include "ui/shared/HoverButton.hpp"
#include "ui/shared/KitSupport.hpp"
#include "ui/shared/MetaChip.hpp"
#include "ui/shared/SourceAppIcon.hpp"

namespace morvane {

namespace {

// The format menu's label: the format's glyph, its title and, when picked by hand, a
// pointing hand; no indicator arrow.
class FormatButton final : public HoverButton {
public:
    // Copies the format and the override flag, so the button shows the clip as it was when the row
    // was built. The title becomes the button's text, which sizing, painting and the accessible
    // name all share.
    FormatButton(const ClipboardItem &item, const MorvanePalette &palette, const Typography &type,
                 QWidget *parent)
        : HoverButton(parent), m_format(item.detectedFormat),
          m_overridden(item.formatWasOverridden), m_colour(color(palette.textSecondary)),
          m_font(TypographyFonts::ui(type, 11, FontWeight::regular)),
          m_handFont(TypographyFonts::ui(type, 8, FontWeight::regular))
    {
        setObjectName(QStringLiteral("formatButton"));
        const auto name = title(m_format);
        // The length is passed along, so the title need not end in a null character.
        setText(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
        setAccessibleName(text());
        setToolTip(DocumentHeaderPresenter::formatToolTip(m_overridden));
        clickable(this);
    }

    // Adds up the widths that paintEvent() draws: 10 for the glyph, 4 of gap and the text, then 4
    // and a square hand when the format was overridden. Text 40 wide with a hand of 9 gives 54 +
    // 13 = 67. A change to either method needs the same change in the other.
    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(m_font);
        double width = 10 + 4 + metrics.horizontalAdvance(text());
        if (m_overridden) {
            width += 4 + QFontMetricsF(m_handFont).height();
        }
        return {static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(metrics.height()))};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double middle = height() / 2.0;
        const auto symbol = symbolName(m_format);
        SymbolImage::paintTinted(
            painter, QRectF(0, middle - 5, 10, 10),
            QString::fromUtf8(symbol.data(), static_cast<qsizetype>(symbol.size())), m_colour);
        painter.setFont(m_font);
        painter.setPen(m_colour);
        const double textWidth = QFontMetricsF(m_font).horizontalAdvance(text());
        // Starts after the glyph and its gap, 10 + 4. The extra 1 of width leaves room for
        // rounding, so the last letter is not clipped.
        painter.drawText(QRectF(14, 0, textWidth + 1, height()),
                         Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text());
        if (m_overridden) {
            const double hand = QFontMetricsF(m_handFont).height();
            SymbolImage::paintTinted(painter,
                                     QRectF(14 + textWidth + 4, middle - hand / 2, hand, hand),
                                     QStringLiteral("hand.point.up.left"), m_colour);
        }
    }

private:
    ContentFormat m_format;
    bool m_overridden;
    QColor m_colour;
    QFont m_font;
    QFont m_handFont;
};

} // namespace

// Keeps a reference to the source, which must outlive the row, and copies of the id and creation
// time for the menu and setNow().
DocumentMetadataRow::DocumentMetadataRow(ReadingPaneSource &source, const ClipSummary &clip,
                                         Date now, QWidget *parent)
    : QWidget(parent), m_source(source), m_clipID(clip.item.id), m_createdAt(clip.item.createdAt)
{
    setObjectName(QStringLiteral("metadataRow"));
    const ViewEnvironment &environment = ViewEnvironment::of(parent);
    const MorvanePalette &palette = environment.palette();
    const ClipboardItem &item = clip.item;

    auto *layout = new QHBoxLayout(this);
    // The menu is pulled 5 towards the leading edge.
    layout->setContentsMargins(-5, 0, 0, 0);
    layout->setSpacing(11);

    m_formatButton = new FormatButton(item, palette, environment.typography(), this);
    connect(m_formatButton, &QAbstractButton::clicked, this, [this] {
        // popup() returns at once, so the menu has to live on the heap. It deletes itself on
        // closing; otherwise each press would leave another menu owned by the row.
        QMenu *menu = makeFormatMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(m_formatButton->mapToGlobal(QPoint(0, m_formatButton->height())));
    });
    layout->addWidget(m_formatButton);

    // Takes either a symbol's name or a ready icon widget, and adds the chip to the layout and to
    // m_chips in the same order.
    const auto chip = [&](std::optional<QString> symbol, QWidget *icon, const QString &text,
                          std::optional<QColor> tint) {
        auto *made = new MetaChip(std::move(symbol), icon, text, tint, this);
        m_chips.push_back(made);
        layout->addWidget(made);
    };
    if (item.sourceApplicationName) {
        const auto bundle =
            item.sourceBundleIdentifier
                ? std::optional(QString::fromStdString(*item.sourceBundleIdentifier))
                : std::nullopt;
        const QString name = QString::fromStdString(*item.sourceApplicationName);
        chip(std::nullopt, new SourceAppIcon(bundle, name, 11), name, std::nullopt);
    }
    chip(QStringLiteral("clock"), nullptr,
         DocumentHeaderPresenter::captureTime(item.createdAt, now), std::nullopt);
    // Must directly follow the time chip: its index is 0 or 1, depending on whether there is a
    // source chip.
    m_age = m_chips.back();
    chip(QStringLiteral("textformat.size"), nullptr, DocumentHeaderPresenter::counts(item),
         std::nullopt);
    if (item.isSensitive) {
        chip(QStringLiteral("eye.slash"), nullptr, tr("sensitive"), color(palette.negative));
    }
    // Takes up the spare width, so the chips stay together at the leading side.
    layout->addStretch(1);
}

void DocumentMetadataRow::setNow(Date now)
{
    m_age->setText(DocumentHeaderPresenter::captureTime(m_createdAt, now));
}

// Made when the button is pressed: a hidden menu kept in the row is laid out, its symbols
// drawn, as soon as a faded control in the header paints, once for every clip shown.
QMenu *DocumentMetadataRow::makeFormatMenu(QWidget *parent)
{
    auto *menu = new QMenu(parent);
    for (const auto &entry : DocumentHeaderPresenter::formatMenu()) {
        QAction *action = menu->addAction(
            SymbolImage::tintedIcon(entry.symbol, menu->palette().color(QPalette::Text)),
            entry.title);
        const ContentFormat format = entry.format;
        // The connection ends with the row, whose source pointer it holds. The id is copied, so
        // the choice goes to the clip this row was built for.
        connect(action, &QAction::triggered, this,
                [source = &m_source, format, id = m_clipID] { source->setFormat(format, id); });
    }
    return menu;
}

} // namespace morvane
