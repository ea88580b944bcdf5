#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/search/GramPostings.hpp"
#include "core/shared/Date.hpp"
#include "core/shared/Uuid.hpp"

namespace morvane {

// One clip's search record. The three texts are stored already folded
// (SearchFolding::fold); the index compares them as they stand.
struct SearchEntry {
    Uuid id;
    std::string title;
    std::string searchText;
    std::string collectionName;
    Date createdAt;

    bool operator==(const SearchEntry &) const = default;
};

// The clip library's search index: one entry per clip, newest first after a rebuild.
// Ranking is by fixed points per term and field, then the later creation time, then the
// order of the entries. Besides the entries it keeps which bytes, byte pairs and byte
// triples each entry's texts hold, so that a query tests only the entries that can
// match; what it returns is exactly what a test of every entry would give. Search is
// not safe to run while the index is changed, nor from two threads at once.
class SearchIndex {
public:
    // Points a term earns, by the first test that holds (entry field against term).
    static constexpr long long titleEqualPoints = 1000;
    static constexpr long long titlePrefixPoints = 600;
    static constexpr long long titleContainsPoints = 420;
    static constexpr long long collectionPoints = 300;
    static constexpr long long searchTextPoints = 120;

    SearchIndex() = default;
    explicit SearchIndex(std::vector<SearchEntry> entries);

    // Drops every entry with the same id and puts this one first.
    void insert(SearchEntry entry);
    // Replaces the first entry with the same id where it stands; inserts when none.
    void update(SearchEntry entry);
    // Drops every entry with that id.
    void remove(const Uuid &id);
    // Drops every entry with any of these ids: the orders are filtered once and the index
    // renumbered at most once, however many go (one id at a time, clearing most of a
    // large library renumbered it again and again).
    void remove(const std::vector<Uuid> &ids);

    // Ids of the entries that match every term of the query, best first; every id in
    // index order when the query has no terms.
    std::vector<Uuid> search(std::string_view query) const;
    // The same into `ids`, whose room is kept: a fresh buffer for a query matching most of
    // a large library costs more in page faults than the query itself.
    void search(std::string_view query, std::vector<Uuid> &ids) const;
    // The same with each found entry's slot beside its id, so that a caller can keep what
    // it knows of an entry by slot (valid while `revision()` stays the same).
    void search(std::string_view query, std::vector<Uuid> &ids,
                std::vector<std::uint32_t> &slots) const;

    // Slots number the entries, live and dropped, until the index next changes; a number
    // that no other index and no other state of this one has had.
    std::uint64_t revision() const { return m_revision; }
    std::size_t slotCount() const { return m_slots.size(); }
    bool isLive(std::uint32_t slot) const { return m_slots[slot].live; }
    const Uuid &idAt(std::uint32_t slot) const { return m_slots[slot].entry.id; }

    // The folded query split at white space, empty pieces dropped.
    static std::vector<std::string> terms(std::string_view query);
    // Does ahead, in the thread that searches, what the first large search would do once:
    // starts the threads that share the scoring and makes the room the search works in.
    void prepare() const;

    // The entries in index order.
    std::vector<SearchEntry> entries() const;
    // The same moved out, for a new index over them; this one is left empty.
    std::vector<SearchEntry> takeEntries() &&;
    // The first entry with that id, absent when none.
    const SearchEntry *find(const Uuid &id) const;
    std::size_t size() const { return m_slots.size() - m_deadCount; }
    bool empty() const { return size() == 0; }

    bool operator==(const SearchIndex &other) const { return entries() == other.entries(); }

private:
    // An entry and its place: entries are numbered in the order they were added (the
    // number of the gram lists), and ordered by `position`, smaller first.
    struct Slot {
        SearchEntry entry;
        std::int64_t position = 0;
        bool live = true;
    };

    static constexpr std::uint32_t noSlot = 0xFFFFFFFF;

    void add(SearchEntry entry, std::int64_t position);
    // The id table: `indexId` files a live slot under its entry's id, `unindexId` takes
    // it out again (before the slot is killed, while it still holds its id).
    void indexId(std::uint32_t slot);
    void unindexId(std::uint32_t slot);
    // Takes every slot of that id out of the id table, adding each to `slots`.
    void unindexAll(const Uuid &id, std::vector<std::uint32_t> &slots);
    // Files the slot in the first empty cell from its id's, the table having room.
    void placeId(std::uint32_t slot);
    std::size_t idCell(const Uuid &id) const;
    // The live slot of that id with the smallest position, noSlot when none.
    std::uint32_t firstSlotOf(const Uuid &id) const;
    void kill(std::uint32_t slot);
    // Marks the slot dead and empties its texts; the orders still name it.
    void bury(std::uint32_t slot);
    void compactWhenSparse();
    bool earlier(std::uint32_t a, std::uint32_t b) const;
    void changed();
    void searchInto(std::string_view query, std::vector<Uuid> &ids,
                    std::vector<std::uint32_t> *slots) const;

    std::vector<Slot> m_slots;
    // The live slots by id: an open-addressed table of slot numbers, each found through
    // its entry's id, one cell per slot (so an id several entries hold has several). A
    // node and a list for each of 100,000 ids took ten times the room of this table.
    std::vector<std::uint32_t> m_idCells;
    // Cells holding a slot or marked as emptied, which both lengthen a search.
    std::size_t m_idCellsUsed = 0;
    search::GramPostings m_grams;
    std::size_t m_deadCount = 0;
    std::int64_t m_frontPosition = 0;
    // Live slots by ascending position (the index order), and by descending creation
    // time, then ascending position (the ranking's order among equal scores). Kept
    // current by every change, which costs one move within each array of numbers.
    std::vector<std::uint32_t> m_byPosition;
    std::vector<std::uint32_t> m_byRecency;
    std::uint64_t m_revision = 0;
};

} // namespace morvane
