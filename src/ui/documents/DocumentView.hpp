#pragma once

// A parsed document drawn as a column of block views, 21 apart at the standard type
// settings. Only the blocks near the visible area have views: they are built as they come
// near it and released once they are far from it, so that a long document costs a frame no
// more than a short one. Every block has a height: an estimate until the block is measured
// (when its view is built, or a few at a time while the program is idle), which moves the
// blocks below it; a correction above the visible area scrolls by as much, so what the
// reader sees stays put. Each block with a view publishes its bounds under its index.
// Setting an equal document keeps the column as it is.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include "core/document/ClaudeDocument.hpp"
#include "core/document/SharedDocument.hpp"
#include "ui/documents/DocumentStyle.hpp"
#include "ui/shared/BlockBounds.hpp"

class QAbstractScrollArea;

namespace morvane {

class EnvironmentFollower;

class DocumentView : public QWidget {
    Q_OBJECT

public:
    explicit DocumentView(QWidget *parent = nullptr);

    // An equal document changes nothing: the built blocks stay. The same shared document
    // again is known equal without a comparison.
    void setDocument(SharedDocument document);
    void setDocument(ClaudeDocument document);
    const ClaudeDocument &document() const { return *m_document; }

    void setOnCopyCode(std::function<void(const std::string &)> onCopyCode);
    // Opens a link address; the default hands it to the desktop.
    void setOnOpenLink(std::function<void(const QUrl &)> onOpenLink);
    // The direction a block takes when its own text cannot decide.
    void setDocumentDirection(TextDirection direction);
    // Paints every text run of the document as selected.
    void setEverythingSelected(bool selected);

    // The gap between blocks.
    double spacing() const;
    int blockCount() const { return static_cast<int>(m_document->blocks.size()); }
    // How many blocks have their measured height (the rest stand at an estimate).
    int builtCount() const { return m_measuredCount; }
    // How many times the column was started afresh (a new document or look).
    int columnBuilds() const { return m_columnBuilds; }
    // The view of a top-level block, built when needed; it stays until the reader scrolls
    // far from it.
    QWidget *blockView(int index);
    // Measures every block now, rather than while the program is idle.
    void buildAll();
    // The bounds of the top-level blocks that have a view, by index.
    const BlockBounds &blockBounds() const { return m_bounds; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

signals:
    // Blocks were built or moved: the published bounds changed.
    void blocksChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The first block in view and where its top stood, held in place across a change of
    // the heights above it.
    struct Anchor {
        int index = -1;
        int top = 0;
    };

    // Builds the column again; the first `kept` blocks stay (their blocks unchanged), and
    // the last `tail` blocks, unchanged too, keep the heights measured for them.
    void restart(int kept = 0, int tail = 0);
    DocumentStyle makeStyle() const;
    QAbstractScrollArea *scrollArea() const;
    // The part of the column in view, in its own coordinates.
    std::pair<double, double> visibleRange() const;
    double layoutWidth() const;
    double estimateHeight(const DocumentBlock &block, double width) const;
    // The block's view, built and measured; the block's height follows it.
    QWidget *make(int index);
    int measureView(QWidget *view) const;
    // Takes a measured height for the block.
    void measured(std::size_t index, double height);
    // Builds the views near the visible area and releases those far from it.
    void fill();
    void measureLater();
    void measureSome();
    // Measures the views there are again (a width change or a block sizing itself), and
    // every other block afresh from an estimate when the width changed.
    void remeasure(bool widthChanged);
    Anchor anchor() const;
    // The blocks from `from` on moved: places the views, publishes their bounds and keeps
    // `anchor` where it stood.
    void settle(const Anchor &anchor, int from, bool released = false);
    // Ends a change of the column; a block that sized itself meanwhile is measured next.
    void idle();
    void hold(const Anchor &anchor);

    SharedDocument m_document;
    DocumentStyle m_style;
    std::function<void(const std::string &)> m_onCopyCode;
    std::function<void(const QUrl &)> m_onOpenLink;
    TextDirection m_direction = TextDirection::leftToRight;
    bool m_everythingSelected = false;
    EnvironmentFollower *m_environment;

    // By block: its view (null when it has none), its height and top in the column, and
    // whether the height is measured or estimated.
    std::vector<QWidget *> m_views;
    std::vector<double> m_heights;
    std::vector<double> m_tops;
    std::vector<char> m_measured;
    // The blocks with a view, in no order.
    std::vector<int> m_live;
    BlockBounds m_bounds;
    int m_measuredCount = 0;
    // Every block before it is measured.
    int m_frontier = 0;
    double m_width = -1;
    int m_columnBuilds = 0;
    unsigned m_generation = 0;
    bool m_measureQueued = false;
    int m_height = 0;
    bool m_busy = false;
    bool m_layoutPending = false;
    QPointer<QAbstractScrollArea> m_area;
    // Its viewport, kept apart: the viewport's events still reach the filter while the scroll
    // area is being destroyed, when the area may no longer be asked for it.
    QPointer<QWidget> m_viewport;
};

} // namespace morvane
