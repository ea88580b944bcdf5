#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace morvane::search {

// For every byte, byte pair and byte triple of the documents' texts, the documents that
// hold it: ascending document numbers, each at most once. A document is numbered when it
// is added and numbers only grow, so adding one appends to the lists it touches and
// costs time in its own length only. Documents are never taken out; the owner skips
// the numbers it no longer uses and starts over when they pile up.
class GramPostings {
public:
    // Adds the grams of every text to document `document`, which must be larger than
    // every document added so far. Grams never span two texts.
    void add(std::uint32_t document, std::initializer_list<std::string_view> texts);

    static bool isExact(std::string_view term) { return term.size() <= 3; }

    // Documents that may hold every one of `terms` (none empty), ascending: a superset
    // of those that do, narrowed by the rarest grams of all the terms together.
    // `held[i]` is true when every document returned is known to hold term i (a term of
    // up to three bytes whose own list narrowed them), so that it needs no text test.
    struct Narrowed {
        std::vector<std::uint32_t> documents;
        std::vector<bool> held;
    };
    Narrowed candidates(const std::vector<std::string_view> &terms) const;

    void clear();

    // Gives back the room the lists grew into beyond their length (after a bulk add).
    void shrink();

    // Takes over the lists of `later`, whose documents must all be larger than every
    // document here: what one worker built for a later part of a library.
    void absorb(const GramPostings &later);

private:
    // Ascending documents as the gaps between them, seven bits a byte: most grams are
    // held by many documents, and their gaps fit one byte.
    struct List {
        std::vector<std::uint8_t> gaps;
        std::uint32_t last = 0;
        std::uint32_t count = 0;

        void append(std::uint32_t document);
        void append(const List &later);
        template <typename Visit> void forEach(Visit &&visit) const;
        // Keeps the documents of `documents` (ascending) that the list holds.
        void keepHeld(std::vector<std::uint32_t> &documents) const;
    };

    static constexpr std::uint32_t noList = 0xFFFFFFFF;

    List &tripleList(std::uint32_t key);
    const List *list(std::string_view gram) const;

    // Single bytes at [0, 256), byte pairs at 256 + (first << 8 | second).
    std::vector<List> m_short = std::vector<List>(256 + 65536);
    // Byte triples: an open-addressed table from the triple to its list, since a table
    // over every possible triple would dwarf a small library.
    std::vector<std::uint32_t> m_tripleKeys;
    std::vector<std::uint32_t> m_tripleSlots;
    std::vector<List> m_triples;
};

} // namespace morvane::search
