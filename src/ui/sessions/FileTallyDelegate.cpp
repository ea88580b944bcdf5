/*
 * Draws the two kinds of row in a FileActivityModel: folder headings with a count at the right,
 * and file lines with a symbol, name, optional badge and age. sizeHint tells them apart by
 * FolderRole and paint by the row's isFolder flag. The gaps between rows are part of the rows' own
 * heights, so paint has to leave out exactly the space that sizeHint added.
 */
#include "ui/sessions/FileTallyDelegate.hpp"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QPainter>

#include "app/sessions/FileActivityModel.hpp"
#include "ui/sessions/SessionsLook.hpp"
#include "ui/shared/ElidedLabel.hpp"
#include "ui/shared/KitSupport.hpp"

namespace morvane {
namespace {

constexpr double groupGap = 16;  // between one folder's last row and the next heading
constexpr double headingGap = 2; // under a heading and between rows
constexpr double rowPadding = 4; // above and below a file's line
constexpr double tallySpacing = 10; // between the parts of a file's line
constexpr double glyphFrame = 14;
// Least distance between the age and the name or badge before it.
constexpr double tallyMinimumGap = 8;

} // namespace

FileTallyDelegate::FileTallyDelegate(QWidget *view, double zoom)
    : QStyledItemDelegate(view), m_view(view), m_zoom(zoom)
{
}

QSize FileTallyDelegate::sizeHint(const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const
{
    const SessionsLook look(m_view, m_zoom);
    if (index.data(FileActivityModel::FolderRole).toBool()) {
        const double line = QFontMetricsF(look.ui(9.5, FontWeight::medium, 0.9)).height();
        // The gap separating groups belongs to the heading below it, and the first row has no
        // group above. With a line of 12 and no scaling, the first heading is 14 high and later
        // ones 30.
        const double above = index.row() == 0 ? 0 : look.pt(groupGap);
        return {option.rect.width(),
                static_cast<int>(std::ceil(above + line + look.pt(headingGap)))};
    }
    const double line = QFontMetricsF(look.systemMono(11, FontWeight::regular)).height();
    // The name's font sets the height: a line of 13 gives 13 + 8 + 2 = 23 without scaling.
    return {option.rect.width(),
            static_cast<int>(std::ceil(line + 2 * look.pt(rowPadding) + look.pt(headingGap)))};
}

void FileTallyDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const
{
    const auto *model = qobject_cast<const FileActivityModel *>(index.model());
    if (!model) {
        return;
    }
    const auto &row = model->row(index.row());
    const SessionsLook look(m_view, m_zoom);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);
    const QColor tertiary = look.color(&MorvanePalette::textTertiary);

    if (row.isFolder) {
        const QFont title = look.ui(9.5, FontWeight::medium, 0.9);
        const QFont count = look.ui(9.5, FontWeight::regular);
        // Must match the gap in sizeHint, or the heading would be drawn outside the height
        // reserved for it.
        const double above = index.row() == 0 ? 0 : look.pt(groupGap);
        const QRectF line(option.rect.left(), option.rect.top() + above, option.rect.width(),
                          QFontMetricsF(title).height());
        painter->setPen(tertiary);
        painter->setFont(count);
        const double countWidth = QFontMetricsF(count).horizontalAdvance(row.count);
        painter->drawText(line, Qt::AlignVCenter | Qt::AlignRight, row.count);
        painter->setFont(title);
        // The count keeps its full width and the title yields: in a row 300 wide, a count of 12
        // leaves 300 - 12 - 9 = 279.
        const double room = std::max(0.0, line.width() - countWidth - look.pt(9));
        painter->drawText(
            QRectF(line.left(), line.top(), room, line.height()), Qt::AlignVCenter | Qt::AlignLeft,
            QFontMetricsF(title).elidedText(oneLine(row.text), Qt::ElideMiddle, room));
        // Leaving early for a heading still needs its own restore() to match the save() above.
        painter->restore();
        return;
    }

    // Takes off the gap reserved at the bottom, so that symbol and texts centre on the line itself
    // and not on the line plus its gap.
    const QRectF rect(option.rect.left(), option.rect.top(), option.rect.width(),
                      option.rect.height() - look.pt(headingGap));
    const double glyphSize = look.pt(11);
    const double frame = look.pt(glyphFrame);
    SymbolImage::paintTinted(*painter,
                             QRectF(rect.left() + (frame - glyphSize) / 2,
                                    rect.center().y() - glyphSize / 2, glyphSize, glyphSize),
                             row.symbol, look.color(row.tint));

    const QFont small = look.ui(10.5, FontWeight::regular);
    painter->setFont(small);
    painter->setPen(tertiary);
    const double ageWidth = QFontMetricsF(small).horizontalAdvance(row.age);
    painter->drawText(QRectF(rect.right() - ageWidth, rect.top(), ageWidth, rect.height()),
                      Qt::AlignVCenter | Qt::AlignRight, row.age);
    const double right = rect.right() - ageWidth - look.pt(tallyMinimumGap);

    const QFont mono = look.uiMono(10, FontWeight::regular);
    const double badgeWidth =
        row.badge.isEmpty() ? 0 : QFontMetricsF(mono).horizontalAdvance(row.badge);
    const double left = rect.left() + frame + look.pt(tallySpacing);
    // The badge's width and spacing are set aside before the name is elided, so a long name can't
    // push the badge into the age. For a row 300 wide without scaling, with an age of 30 and a
    // badge of 20, the name starts at 24, the right limit is 262 and the name gets 262 - 24 - 30 =
    // 208.
    const double nameRoom = std::max(
        0.0, right - left - (row.badge.isEmpty() ? 0 : badgeWidth + look.pt(tallySpacing)));
    const QFont nameFont = look.systemMono(11, FontWeight::regular);
    const QFontMetricsF nameMetrics(nameFont);
    const QString name = nameMetrics.elidedText(oneLine(row.text), Qt::ElideMiddle, nameRoom);
    // The badge follows the name as drawn instead of sitting in a column. A name 100 wide puts it
    // at 24 + 100 + 10 = 134, while one filling its 208 puts it at 242, ending exactly at the
    // limit of 262. The cap holds that limit even if the elided text measures wider than its room.
    const double nameWidth = std::min(nameRoom, nameMetrics.horizontalAdvance(name));
    painter->setFont(nameFont);
    painter->setPen(look.color(&MorvanePalette::textPrimary));
    painter->drawText(QRectF(left, rect.top(), nameRoom, rect.height()),
                      Qt::AlignVCenter | Qt::AlignLeft, name);
    if (!row.badge.isEmpty()) {
        painter->setFont(mono);
        painter->setPen(tertiary);
        painter->drawText(
            QRectF(left + nameWidth + look.pt(tallySpacing), rect.top(), badgeWidth, rect.height()),
            Qt::AlignVCenter | Qt::AlignLeft, row.badge);
    }
    painter->restore();
}

} // namespace morvane
