#include "core/search/SearchIndex.hpp"

#include <algorithm>

#include "core/search/ByteSearch.hpp"
#include "core/search/SearchFolding.hpp"
#include "core/text/Text.hpp"

namespace morvane {

namespace {

// Both sides are folded, so a byte substring test is the canonical-equivalence test
// the ranking asks for.
bool contains(std::string_view haystack, std::string_view needle)
{
    return search::containsBytes(haystack, needle);
}

long long pointsFor(const SearchEntry &entry, std::string_view term)
{
    const std::string_view title = entry.title;
    if (title.size() >= term.size() && title.compare(0, term.size(), term) == 0) {
        return title.size() == term.size() ? SearchIndex::titleEqualPoints
                                           : SearchIndex::titlePrefixPoints;
    }
    if (contains(title, term)) {
        return SearchIndex::titleContainsPoints;
    }
    if (contains(entry.collectionName, term)) {
        return SearchIndex::collectionPoints;
    }
    if (contains(entry.searchText, term)) {
        return SearchIndex::searchTextPoints;
    }
    return 0;
}

struct Scored {
    const SearchEntry *entry;
    long long score;
};

} // namespace

void SearchIndex::insert(SearchEntry entry)
{
    remove(entry.id);
    entries.insert(entries.begin(), std::move(entry));
}

void SearchIndex::update(SearchEntry entry)
{
    const auto it = std::find_if(entries.begin(), entries.end(),
                                 [&](const SearchEntry &e) { return e.id == entry.id; });
    if (it == entries.end()) {
        insert(std::move(entry));
        return;
    }
    *it = std::move(entry);
}

void SearchIndex::remove(const Uuid &id)
{
    std::erase_if(entries, [&](const SearchEntry &e) { return e.id == id; });
}

std::vector<std::string> SearchIndex::terms(std::string_view query)
{
    const std::string folded = SearchFolding::fold(query);
    std::vector<std::string> out;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < folded.size()) {
        const auto decoded = text::decodeScalar(folded, i);
        if (text::isWhitespaceOrNewline(decoded.scalar)) {
            if (i > start) {
                out.emplace_back(folded, start, i - start);
            }
            start = i + decoded.length;
        }
        i += decoded.length;
    }
    if (folded.size() > start) {
        out.emplace_back(folded, start, folded.size() - start);
    }
    return out;
}

std::vector<Uuid> SearchIndex::search(std::string_view query) const
{
    const auto queryTerms = terms(query);
    std::vector<Uuid> ids;
    if (queryTerms.empty()) {
        ids.reserve(entries.size());
        for (const auto &entry : entries) {
            ids.push_back(entry.id);
        }
        return ids;
    }

    std::vector<Scored> results;
    results.reserve(std::min<std::size_t>(entries.size(), 512));
    for (const auto &entry : entries) {
        long long score = 0;
        bool matched = true;
        for (const auto &term : queryTerms) {
            const long long points = pointsFor(entry, term);
            if (points == 0) {
                matched = false;
                break;
            }
            score += points;
        }
        if (matched) {
            results.push_back({&entry, score});
        }
    }

    std::stable_sort(results.begin(), results.end(), [](const Scored &a, const Scored &b) {
        if (a.score != b.score) {
            return a.score > b.score;
        }
        return a.entry->createdAt > b.entry->createdAt;
    });
    ids.reserve(results.size());
    for (const auto &result : results) {
        ids.push_back(result.entry->id);
    }
    return ids;
}

} // namespace morvane
