#include "ui/shared/BlockBounds.hpp"

namespace morvane {

BlockBounds BlockBounds::of(int index, QWidget *blockView)
{
    BlockBounds bounds;
    bounds.m_anchors[index] = blockView;
    return bounds;
}

void BlockBounds::merge(const BlockBounds &later)
{
    for (const auto &[index, view] : later.m_anchors) {
        m_anchors[index] = view;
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

bool BlockBounds::contains(int index) const
{
    return m_anchors.contains(index);
}

std::optional<QRectF> BlockBounds::rect(int index, const QWidget *container) const
{
    const auto found = m_anchors.find(index);
    if (found == m_anchors.end() || found->second.isNull() || container == nullptr) {
        return std::nullopt;
    }
    const QWidget *view = found->second;
    if (view != container && !container->isAncestorOf(view)) {
        return std::nullopt;
    }
    return QRectF(view->mapTo(container, QPoint(0, 0)), QSizeF(view->size()));
}

} // namespace morvane
