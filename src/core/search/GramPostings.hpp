#pragma once

#include <cstdint>
#include <span>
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
    // The same into `out`, whose buffers are reused.
    void candidates(const std::vector<std::string_view> &terms, Narrowed &out) const;

    void clear();

    // Gives back the room the lists grew into beyond their length and keeps each list in
    // its smaller form (after a bulk add).
    void shrink();

    // Takes over the lists of the parts of `later`, in order, whose documents must each be
    // larger than every document before them: what workers built for later parts of a
    // library. The lists are joined by a few threads, each list by one, and a list that
    // takes documents takes its smaller form as shrink() gives it.
    void absorb(std::span<const GramPostings> later);

private:
    // Ascending documents, in one of two forms. As a rule the gaps between them, seven
    // bits a byte: most grams are held by many documents, and their gaps fit one byte.
    // A gram held by more than one document in eight takes less room as a bit per
    // document (`dense`): four bytes give the first document's byte (its number / 8),
    // then each byte holds eight documents from there, the lowest bit first.
    struct List {
        std::vector<std::uint8_t> bytes;
        std::uint32_t last = 0;
        std::uint32_t count : 31 = 0;
        std::uint32_t dense : 1 = 0;

        void append(std::uint32_t document);
        void append(const List &later);
        template <typename Visit> void forEach(Visit &&visit) const;
        // Keeps the documents of `documents` (ascending) that the list holds.
        void keepHeld(std::vector<std::uint32_t> &documents) const;
        // Takes the smaller form and gives back spare room.
        void compact();

    private:
        std::uint32_t firstByte() const;
        std::uint32_t first() const;
        std::size_t denseSize(std::uint32_t from) const
        {
            return 4 + (last >> 3) - (from >> 3) + 1;
        }
        std::size_t gapSize() const;
        void toDense();
        void toGaps();
        // Dense: room for the bits up to `document`, and its bit set.
        void setBit(std::uint32_t document);
    };

    static constexpr std::uint32_t noList = 0xFFFFFFFF;

    List &listFor(std::uint32_t key);
    const List *list(std::string_view gram) const;
    const List *listOf(std::uint32_t key) const;

    // Every gram held somewhere, keyed as the seen-gram bits are (triples below 1 << 24,
    // then single bytes, then byte pairs), in an open-addressed table from the key to its
    // list. A text holds few of the possible grams, so a table of those it holds is far
    // smaller than an array over all of them, above all in the parts of a library that
    // workers build side by side.
    std::vector<std::uint32_t> m_keys;
    std::vector<std::uint32_t> m_slots;
    std::vector<List> m_lists;
};

} // namespace morvane::search
