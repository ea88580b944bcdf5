#pragma once

// A read-only, selectable block of plain text as tall as its content, for the text and raw
// modes of the reading pane. It does not scroll itself: asked to show a position, it has the
// scroll area around it bring that line into sight with up to 180 of text above it.

#include <optional>
#include <unordered_map>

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

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Keeps the heights of the document shown and the view's size following its layout.
    void followDocument();
    // The height of a long text still being laid out in the background: the blocks laid
    // out so far as they stand, the rest at their average; none once it is laid out whole.
    std::optional<int> heightSoFar() const;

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
