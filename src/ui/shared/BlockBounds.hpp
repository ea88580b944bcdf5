#pragma once

// The bounds every block view of a document publishes under its block index, resolved into
// rectangles of the view that reads them (the reader). Combining two maps lets the later
// one win for an index both hold.

#include <optional>
#include <utility>
#include <vector>

#include <QPointer>
#include <QRectF>
#include <QWidget>

namespace morvane {

class BlockBounds {
public:
    BlockBounds() = default;

    // The one-entry map of a block view.
    static BlockBounds of(int index, QWidget *blockView);

    // Merges `later` into this map; `later` wins for an index both hold.
    void merge(const BlockBounds &later);

    bool contains(int index) const;
    bool isEmpty() const { return m_anchors.empty(); }
    // The block views still alive.
    std::vector<QWidget *> views() const;
    // The view published under `index`, if it is still alive.
    QWidget *view(int index) const;
    // The block's bounds in `container`'s coordinates; absent for an unknown index or a
    // block view that is gone or not under `container`.
    std::optional<QRectF> rect(int index, const QWidget *container) const;

private:
    // Ordered by index. A document's blocks come in order, so that publishing one appends
    // and a copy of a long document's bounds is one block of memory.
    std::vector<std::pair<int, QPointer<QWidget>>> m_anchors;
};

} // namespace morvane
