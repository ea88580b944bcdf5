/*
 * Keeps block views in a vector sorted by unique block index, so lookups are binary searches.
 * Views are held weakly: an entry outlives its widget and then yields null.
 */
#include "ui/shared/BlockBounds.hpp"

#include <algorithm>

namespace morvane {

namespace {

bool before(const std::pair<int, QPointer<QWidget>> &anchor, int index)
{
    return anchor.first < index;
}

} // namespace

BlockBounds BlockBounds::of(int index, QWidget *blockView)
{
    BlockBounds bounds;
    bounds.m_anchors.emplace_back(index, blockView);
    return bounds;
}

void BlockBounds::merge(const BlockBounds &later)
{
    for (const auto &[index, view] : later.m_anchors) {
        // Blocks arriving in order skip the search: after index 4, index 5 is appended, while
        // index 2 goes on to lower_bound.
        if (m_anchors.empty() || m_anchors.back().first < index) {
            m_anchors.emplace_back(index, view);
            continue;
        }
        const auto at = std::lower_bound(m_anchors.begin(), m_anchors.end(), index, before);
        if (at != m_anchors.end() && at->first == index) {
            at->second = view;
        } else {
            // Inserting at the lower bound keeps the order that every search relies on.
            m_anchors.emplace(at, index, view);
        }
    }
}

std::vector<QWidget *> BlockBounds::views() const
{
    std::vector<QWidget *> result;
    for (const auto &[index, view] : m_anchors) {
        if (!view.isNull()) {
            result.push_back(view.data());
        }
    }
    return result;
}

QWidget *BlockBounds::view(int index) const
{
    const auto at = std::lower_bound(m_anchors.begin(), m_anchors.end(), index, before);
    return at != m_anchors.end() && at->first == index ? at->second.data() : nullptr;
}

// Stays true for an entry whose view has been destroyed, where view() gives null.
bool BlockBounds::contains(int index) const
{
    const auto at = std::lower_bound(m_anchors.begin(), m_anchors.end(), index, before);
    return at != m_anchors.end() && at->first == index;
}

std::optional<QRectF> BlockBounds::rect(int index, const QWidget *container) const
{
    const QWidget *view = this->view(index);
    if (view == nullptr || container == nullptr) {
        return std::nullopt;
    }
    // mapTo needs an ancestor, and isAncestorOf is false for the widget itself, so that case is
    // admitted separately.
    if (view != container && !container->isAncestorOf(view)) {
        return std::nullopt;
    }
    return QRectF(view->mapTo(container, QPoint(0, 0)), QSizeF(view->size()));
}

} // namespace morvane
