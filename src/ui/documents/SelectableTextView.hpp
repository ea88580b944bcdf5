#pragma once

// A read-only, selectable block of plain text as tall as its content, for the text and raw
// modes of the reading pane. It does not scroll itself: asked to show a position, it has the
// scroll area around it bring that line into sight with up to 180 of text above it. A line far
// longer than a screen (a minified file) is cut into blocks of its own for the view, since a
// block is laid out whole; what is copied or dragged from it is the text as given.

#include <optional>
#include <unordered_map>
#include <vector>

#include <QColor>
#include <QFont>
#include <QString>
#include <QTextEdit>
#include <QTimer>

#include "core/document/TextDirection.hpp"

namespace morvane {

class SelectableTextView : public QTextEdit {
    Q_OBJECT

public:
    explicit SelectableTextView(QWidget *parent = nullptr);

    // Replaces the text only when text or font changed, so a selection survives a recolour.
    void setContent(const QString &text, const QFont &font, const QColor &colour,
                    double lineSpacing, TextDirection direction);
    // Serves a scroll request once per request number; `target` counts UTF-16 units. The
    // target is clamped into the text (the start of an empty one), brought into sight by the
    // scroll area around the view, and gets the insertion point.
    void setScroll(std::optional<int> target, int request);
    std::optional<int> lastRequest() const { return m_lastRequest; }
    // `target` clamped to the offsets of the text's characters: 0 to its length minus one.
    static int clampedOffset(int target, int length);
    // The rectangle brought into sight for an offset, in the view's coordinates: the line at
    // the offset with up to 180 of text above it.
    QRect scrollRect(int offset) const;
    // The offsets of `text` where the view starts a new block within a line: every line
    // longer than `pieceLength` is cut into pieces of at most that, after a space or a
    // separator near the end of each where there is one, never within a character.
    static constexpr int pieceLength = 16'384;
    static std::vector<int> pieceBreaks(const QString &text);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    // The selection as it stands in the text given, without the cuts of long lines.
    QMimeData *createMimeDataFromSelection() const override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Keeps the heights of the document shown and the view's size following its layout.
    void followDocument();
    // The height of a long text still being laid out in the background: the blocks laid
    // out so far as they stand, the rest at their average; none once it is laid out whole.
    std::optional<int> heightSoFar() const;
    // A position in the document for an offset in the text given, and back.
    int shownPosition(int offset) const;
    int textOffset(int position) const;

    // What setContent last applied.
    struct Shown {
        QString text;
        QFont font;
        QColor colour;
        double lineSpacing = 0;
        TextDirection direction = TextDirection::leftToRight;

        bool operator==(const Shown &) const = default;
    };
    std::optional<Shown> m_shown;
    // Where the text given is cut (`pieceBreaks`), and the document's positions of those cuts;
    // while it is cut, the document's positions of the line breaks that stand for a CR LF pair,
    // and the pairs' offsets in the text.
    std::vector<int> m_breaks;
    std::vector<int> m_cuts;
    std::vector<int> m_pairs;
    std::vector<int> m_pairOffsets;
    std::optional<int> m_lastRequest;
    // Heights by width for the current text, font and spacing.
    mutable std::unordered_map<int, int> m_heights;
    mutable bool m_measuring = false;
    // The background layout's progress as last seen (the last block laid out), and the
    // look that follows it.
    mutable int m_laidOutBlocks = -1;
    QTimer *m_layoutWatch = nullptr;
};

} // namespace morvane
