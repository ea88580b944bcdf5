#pragma once

// Which block of a document is being read: the lowest-placed block whose top is at or above
// the reading line (y grows downwards).

#include <optional>
#include <vector>

namespace morvane::ReadingPosition {

struct Block {
    int index = 0;
    double minY = 0;
    double maxY = 0;

    bool operator==(const Block &) const = default;
};

// Blocks are taken by their tops, in a stable order, so among equal tops the later in the
// input wins; a line above every block picks the topmost. Absent for no blocks.
std::optional<int> block(double y, std::vector<Block> blocks);

} // namespace morvane::ReadingPosition
