#pragma once

// One block's text, laid out with QTextLayout and drawn by hand: wrapped at the widget's
// width (or kept on one line per paragraph for code and table cells), in the block's own
// direction, with extra space between lines. The text can be selected with the mouse and
// copied; a click on a link opens it when its address may be opened.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QColor>
#include <QTextLayout>
#include <QWidget>

#include "core/document/TextDirection.hpp"
#include "ui/documents/InlineTextRenderer.hpp"

namespace morvane {

class BlockTextView : public QWidget {
    Q_OBJECT

public:
    struct Options {
        TextDirection direction = TextDirection::leftToRight;
        // Qt::AlignLeading follows the direction; absolute sides stay put.
        Qt::Alignment alignment = Qt::AlignLeading;
        double lineSpacing = 0;
        bool wraps = true;
        QFont font;
        QMargins padding;
    };

    BlockTextView(StyledText text, Options options,
                  std::function<void(const QUrl &)> onOpenLink = {}, QWidget *parent = nullptr);

    // The characters laid out, direction marks included.
    QString text() const { return m_text.text; }
    const StyledText &styledText() const { return m_text; }
    const Options &options() const { return m_options; }
    // The selection as plain text, without direction marks.
    QString selectedText() const;
    void selectAll();
    // The address of the link at a point, when there is one.
    std::optional<QString> linkAt(const QPointF &point) const;
    // Where a character is drawn, in this widget's coordinates.
    QRectF characterRect(int position) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // A run of the text's lines laid out on its own: Qt's layout splits its runs at every
    // format boundary by inserting into one list, which grows quadratic with the tokens of a
    // long highlighted listing. A piece ends just before a line separator (which draws
    // nothing); the next starts after it.
    struct Piece {
        int start = 0;
        int end = 0;
        std::unique_ptr<QTextLayout> layout;
    };
    static constexpr int linesPerPiece = 256;

    QTextOption textOption(bool wraps) const;
    // Splits the text into pieces of `linesPerPiece` lines, once.
    void makePieces() const;
    // Lays every piece out again with `option`, each new line handed to `placeLine`.
    void layOutPieces(const QTextOption &option,
                      const std::function<void(QTextLine &)> &placeLine) const;
    // Lays the text out for a widget `width` wide; kept until the width changes.
    void layOut(double width) const;
    // A piece's layout with the format runs that reach it; runs in text order are found by
    // halves.
    std::unique_ptr<QTextLayout> pieceLayout(int start, int end, bool formatsInOrder) const;
    // The piece that holds a text position; the last one for a position past the end.
    const Piece &pieceAt(int position) const;
    double naturalWidth() const;
    int cursorAt(const QPointF &point) const;
    QPointF origin() const;

    StyledText m_text;
    Options m_options;
    std::function<void(const QUrl &)> m_onOpenLink;
    mutable std::vector<Piece> m_pieces;
    mutable double m_laidOutWidth = -1;
    mutable double m_height = 0;
    mutable std::optional<double> m_naturalWidth;
    int m_anchor = 0;
    int m_cursor = 0;
    bool m_dragged = false;
};

} // namespace morvane
