#pragma once

// The earlier search index, kept for the benchmarks' side-by-side figures: a list of
// entries, each search testing every one of them; an insert scans the list for the id
// and moves every entry to make room at the front.

#include <algorithm>
#include <string_view>
#include <vector>

#include "core/search/ByteSearch.hpp"
#include "core/search/SearchIndex.hpp"

namespace morvane::bench {

inline long long pointsOf(const SearchEntry &entry, std::string_view term)
{
    const std::string_view title = entry.title;
    if (title.size() >= term.size() && title.compare(0, term.size(), term) == 0) {
        return title.size() == term.size() ? SearchIndex::titleEqualPoints
                                           : SearchIndex::titlePrefixPoints;
    }
    if (search::containsBytes(title, term)) {
        return SearchIndex::titleContainsPoints;
    }
    if (search::containsBytes(entry.collectionName, term)) {
        return SearchIndex::collectionPoints;
    }
    if (search::containsBytes(entry.searchText, term)) {
        return SearchIndex::searchTextPoints;
    }
    return 0;
}

inline std::vector<Uuid> searchEveryEntry(const std::vector<SearchEntry> &entries,
                                          std::string_view query)
{
    const auto terms = SearchIndex::terms(query);
    std::vector<Uuid> ids;
    if (terms.empty()) {
        for (const auto &entry : entries)
            ids.push_back(entry.id);
        return ids;
    }
    struct Scored {
        const SearchEntry *entry;
        long long score;
    };
    std::vector<Scored> results;
    results.reserve(std::min<std::size_t>(entries.size(), 512));
    for (const auto &entry : entries) {
        long long score = 0;
        bool matched = true;
        for (const auto &term : terms) {
            const long long points = pointsOf(entry, term);
            if (points == 0) {
                matched = false;
                break;
            }
            score += points;
        }
        if (matched)
            results.push_back({&entry, score});
    }
    std::stable_sort(results.begin(), results.end(), [](const Scored &a, const Scored &b) {
        if (a.score != b.score)
            return a.score > b.score;
        return a.entry->createdAt > b.entry->createdAt;
    });
    for (const auto &result : results)
        ids.push_back(result.entry->id);
    return ids;
}

inline void removeEveryEntry(std::vector<SearchEntry> &entries, const Uuid &id)
{
    std::erase_if(entries, [&](const SearchEntry &e) { return e.id == id; });
}

inline void insertEveryEntry(std::vector<SearchEntry> &entries, SearchEntry entry)
{
    removeEveryEntry(entries, entry.id);
    entries.insert(entries.begin(), std::move(entry));
}

} // namespace morvane::bench
