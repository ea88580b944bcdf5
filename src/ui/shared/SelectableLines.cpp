/*
 * Shows a fixed list of text lines in a read-only text edit that grows to fit its text instead of
 * scrolling. The constructor sets the edit up once and then fills it through `rebuild`, which runs
 * again when the environment changes and lays the lines down afresh. Layouts learn the height from
 * `heightForWidth`, on which both size hints rely, and a change in the document's size makes them
 * ask again.
 */
#include "ui/shared/SelectableLines.hpp"

#include <cmath>
#include <memory>

#include <QAbstractTextDocumentLayout>

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "ui/shared/KitSupport.hpp"

namespace morvane {

SelectableLines::SelectableLines(std::vector<Line> lines, std::function<QFont()> font, int spacing,
                                 QWidget *parent)
    : QTextEdit(parent), m_lines(std::move(lines)), m_font(std::move(font)), m_spacing(spacing),
      m_environment(new EnvironmentFollower(this))
{
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    document()->setDocumentMargin(0);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(m_environment, &EnvironmentFollower::changed, this, &SelectableLines::rebuild);
    // The text's height follows the width the layout gives it.
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this] { updateGeometry(); });
    rebuild();
}

void SelectableLines::rebuild()
{
    const auto &palette = m_environment->environment().palette();
    const QFont font = m_font();
    QTextDocument *text = document();
    // Refilling from nothing also drops whatever the user had selected.
    text->clear();
    text->setDefaultFont(font);
    QTextCursor cursor(text);
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        QTextBlockFormat block;
        // Room goes between lines only: three lines with a spacing of 4 get 4, 4 and 0 below them.
        block.setBottomMargin(i + 1 < m_lines.size() ? m_spacing : 0);
        QTextCharFormat format;
        format.setFont(font);
        format.setForeground(m_lines[i].color(palette));
        // A cleared document still holds one empty block, so the first line takes that one over;
        // inserting a block here too would leave an empty line on top.
        if (i == 0) {
            cursor.setBlockFormat(block);
            cursor.setBlockCharFormat(format);
        } else {
            cursor.insertBlock(block, format);
        }
        cursor.insertText(m_lines[i].text, format);
    }
    QPalette colours = this->palette();
    colours.setColor(QPalette::Base, Qt::transparent);
    // `front` needs at least one line, hence the test.
    colours.setColor(QPalette::Text, m_lines.empty() ? QColor() : m_lines.front().color(palette));
    setPalette(colours);
    updateGeometry();
}

int SelectableLines::heightForWidth(int width) const
{
    // Measured on a copy, so that the shown document keeps the width it is laid out at.
    std::unique_ptr<QTextDocument> copy(document()->clone());
    copy->setDefaultFont(document()->defaultFont());
    copy->setDefaultTextOption(document()->defaultTextOption());
    copy->setDocumentMargin(document()->documentMargin());
    // QTextDocument takes a negative width as no wrapping at all, so the width is kept at 1 or
    // more.
    copy->setTextWidth(std::max(width, 1));
    return static_cast<int>(std::ceil(copy->size().height()));
}

QSize SelectableLines::sizeHint() const
{
    const int width = std::max(this->width(), 200);
    return {width, heightForWidth(width)};
}

QSize SelectableLines::minimumSizeHint() const
{
    // Measured at 200 or more rather than at 40, where the wrapping would ask for a far taller
    // minimum.
    return {40, heightForWidth(std::max(width(), 200))};
}

} // namespace morvane
