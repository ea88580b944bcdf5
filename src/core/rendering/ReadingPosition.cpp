/*
 * Sorts its own copy of the blocks by top, then walks it backwards, so the first block whose top
 * is at or above the line is the lowest-placed one.
 */
#include "core/rendering/ReadingPosition.hpp"

#include <algorithm>

namespace morvane::ReadingPosition {

std::optional<int> block(double y, std::vector<Block> blocks)
{
    if (blocks.empty()) {
        return std::nullopt;
    }
    std::stable_sort(blocks.begin(), blocks.end(),
                     [](const Block &a, const Block &b) { return a.minY < b.minY; });
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) {
        if (it->minY <= y) {
            return it->index;
        }
    }
    return blocks.front().index;
}

} // namespace morvane::ReadingPosition
