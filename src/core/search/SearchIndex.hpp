#pragma once

#include <string>
#include <string_view>
#include <vector>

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
// Each search walks the whole list; there is deliberately no other structure to keep
// in step with the library.
struct SearchIndex {
    std::vector<SearchEntry> entries;

    // Points a term earns, by the first test that holds (entry field against term).
    static constexpr long long titleEqualPoints = 1000;
    static constexpr long long titlePrefixPoints = 600;
    static constexpr long long titleContainsPoints = 420;
    static constexpr long long collectionPoints = 300;
    static constexpr long long searchTextPoints = 120;

    SearchIndex() = default;
    explicit SearchIndex(std::vector<SearchEntry> entries) : entries(std::move(entries)) {}

    // Drops every entry with the same id and puts this one first.
    void insert(SearchEntry entry);
    // Replaces the first entry with the same id where it stands; inserts when none.
    void update(SearchEntry entry);
    // Drops every entry with that id.
    void remove(const Uuid &id);

    // Ids of the entries that match every term of the query, best first; every id in
    // index order when the query has no terms.
    std::vector<Uuid> search(std::string_view query) const;

    // The folded query split at white space, empty pieces dropped.
    static std::vector<std::string> terms(std::string_view query);

    bool operator==(const SearchIndex &) const = default;
};

} // namespace morvane
