#pragma once

// The thin accent bar in the left margin of the reader, beside the block being read. It lies
// over its parent (the reader's content), takes no clicks, glides with a spring when the
// block changes, follows its block's moves and resizes at once (call `refresh` when the
// reader scrolls), and fades in and out as it starts and stops being drawn.

#include <optional>

#include <QWidget>

#include "ui/shared/BlockBounds.hpp"

namespace morvane {

class AnimatedValue;
class EnvironmentFollower;

class ReadingMarker : public QWidget {
    Q_OBJECT

public:
    explicit ReadingMarker(QWidget *container);

    void setAnchors(const BlockBounds &anchors);
    void setBlock(std::optional<int> block);
    // Re-reads the block's bounds (after scrolling or a layout change); no animation.
    void refresh();

    std::optional<int> block() const { return m_block; }
    // The bar's rectangle: where it is going, and whether it is drawn at all.
    std::optional<QRectF> barTarget() const;
    // Where the bar is drawn now.
    QRectF barRect() const;
    bool isShown() const { return m_shown; }
    double opacity() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place(bool blockChanged);
    void watch(QWidget *view);

    BlockBounds m_anchors;
    std::optional<int> m_block;
    QPointer<QWidget> m_watched;
    bool m_shown = false;
    double m_x = 0;
    EnvironmentFollower *m_environment;
    AnimatedValue *m_top;
    AnimatedValue *m_height;
    AnimatedValue *m_opacity;
};

} // namespace morvane
