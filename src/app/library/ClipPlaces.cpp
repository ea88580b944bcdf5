/*
 * Builds an id-to-place table in one pass over the summaries and answers look-ups with the same
 * probe that chose the cells.
 */
#include "app/library/ClipPlaces.hpp"

#include <algorithm>
#include <bit>
#include <functional>

namespace morvane {

// At least half the cells stay empty, which is what ends each probe: 9 clips ask for 18 cells and
// get 32, and an empty list still gets 16.
ClipPlaces::ClipPlaces(const std::vector<ClipSummary> &summaries)
    : m_cells(std::bit_ceil(std::max<std::size_t>(16, 2 * summaries.size())))
{
    for (std::size_t i = 0; i < summaries.size(); ++i) {
        auto &cell = m_cells[cellOf(summaries[i].item.id)];
        if (cell.place == 0) {
            cell = {summaries[i].item.id, static_cast<std::uint32_t>(i + 1)};
        }
    }
}

std::optional<std::size_t> ClipPlaces::find(const Uuid &id) const
{
    const auto &cell = m_cells[cellOf(id)];
    if (cell.place == 0) {
        return std::nullopt;
    }
    return cell.place - 1;
}

std::size_t ClipPlaces::cellOf(const Uuid &id) const
{
    // The id's hash spread over all 64 bits: the upper bits pick the cell.
    const auto hash = static_cast<std::uint64_t>(std::hash<Uuid>{}(id)) * 0x9E3779B97F4A7C15ULL;
    // The mask can wrap the probe round because the size is a power of two.
    const auto mask = m_cells.size() - 1;
    auto cell = static_cast<std::size_t>(hash >> 32) & mask;
    while (m_cells[cell].place != 0 && !(m_cells[cell].id == id)) {
        cell = (cell + 1) & mask;
    }
    return cell;
}

} // namespace morvane
