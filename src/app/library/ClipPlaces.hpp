#pragma once

// Where each clip of the library stands, found by id: an open-addressed table, twice the
// library's size, each cell a whole id and its place plus one (zero for an empty cell), so
// that a look-up reads the table and no clip. An id the list holds twice keeps its first
// place. Made again after each change of a large library, where a node per clip cost
// several times as much.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/clipboard/ClipboardItem.hpp"
#include "core/shared/Uuid.hpp"

namespace morvane {

class ClipPlaces {
public:
    explicit ClipPlaces(const std::vector<ClipSummary> &summaries);

    // Where that id stands in the list the table was made of; absent when it holds none.
    std::optional<std::size_t> find(const Uuid &id) const;

private:
    struct Cell {
        Uuid id;
        std::uint32_t place = 0;
    };

    std::size_t cellOf(const Uuid &id) const;

    std::vector<Cell> m_cells;
};

} // namespace morvane
