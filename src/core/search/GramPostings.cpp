#include "core/search/GramPostings.hpp"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "core/shared/Parallel.hpp"

namespace morvane::search {

namespace {

constexpr std::uint32_t tripleSpace = 1u << 24;
constexpr std::uint32_t shortSpace = 256 + 65536;

std::uint32_t unit(std::string_view text, std::size_t i)
{
    return static_cast<unsigned char>(text[i]);
}

std::uint32_t byteKey(std::string_view text, std::size_t i)
{
    return tripleSpace + unit(text, i);
}

std::uint32_t pairKey(std::string_view text, std::size_t i)
{
    return tripleSpace + 256 + (unit(text, i) << 8 | unit(text, i + 1));
}

std::uint32_t tripleKey(std::string_view text, std::size_t i)
{
    return unit(text, i) << 16 | unit(text, i + 1) << 8 | unit(text, i + 2);
}

std::uint32_t slotFor(std::uint32_t key, std::size_t capacity)
{
    return static_cast<std::uint32_t>((key * 0x9E3779B1u) & (capacity - 1));
}

// The grams one document holds, each once. A bit per possible gram (2 MB, reused by
// every document of the thread) makes the repeats of a long text cost a bit test each.
// The bits come zeroed from the system, so only the pages of grams a text holds become
// resident: a few hundred KB for most texts instead of 2 MB in each building thread.
class SeenGrams {
public:
    SeenGrams()
        : m_bits(static_cast<std::uint64_t *>(std::calloc(wordCount, sizeof(std::uint64_t))))
    {
        if (m_bits == nullptr) {
            throw std::bad_alloc();
        }
    }

    bool firstTime(std::uint32_t key)
    {
        auto &word = m_bits[key >> 6];
        const std::uint64_t bit = std::uint64_t{1} << (key & 63);
        if ((word & bit) != 0) {
            return false;
        }
        word |= bit;
        m_touched.push_back(key);
        return true;
    }
    void reset()
    {
        for (const auto key : m_touched) {
            m_bits[key >> 6] = 0;
        }
        m_touched.clear();
    }

private:
    static constexpr std::size_t wordCount = (tripleSpace + shortSpace) / 64 + 1;

    struct Free {
        void operator()(std::uint64_t *bits) const { std::free(bits); }
    };
    std::unique_ptr<std::uint64_t[], Free> m_bits;
    std::vector<std::uint32_t> m_touched;
};

std::size_t varintSize(std::uint32_t value)
{
    std::size_t size = 1;
    while (value >= 0x80) {
        value >>= 7;
        ++size;
    }
    return size;
}

void putVarint(std::vector<std::uint8_t> &bytes, std::uint32_t value)
{
    while (value >= 0x80) {
        bytes.push_back(static_cast<std::uint8_t>(value | 0x80));
        value >>= 7;
    }
    bytes.push_back(static_cast<std::uint8_t>(value));
}

} // namespace

// Calls visit(document) for each document in ascending order until it returns false.
template <typename Visit> void GramPostings::List::forEach(Visit &&visit) const
{
    if (dense) {
        const std::uint32_t from = firstByte();
        for (std::size_t at = 4; at < bytes.size(); ++at) {
            unsigned bits = bytes[at];
            while (bits != 0) {
                const auto bit = static_cast<std::uint32_t>(std::countr_zero(bits));
                if (!visit(static_cast<std::uint32_t>((from + at - 4) << 3 | bit))) {
                    return;
                }
                bits &= bits - 1;
            }
        }
        return;
    }
    std::uint32_t document = 0;
    std::uint32_t gap = 0;
    int shift = 0;
    for (const auto byte : bytes) {
        gap |= static_cast<std::uint32_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) != 0) {
            shift += 7;
            continue;
        }
        document += gap;
        if (!visit(document)) {
            return;
        }
        gap = 0;
        shift = 0;
    }
}

std::uint32_t GramPostings::List::firstByte() const
{
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data(), sizeof value);
    return value;
}

std::uint32_t GramPostings::List::first() const
{
    std::uint32_t document = 0;
    forEach([&](std::uint32_t d) {
        document = d;
        return false;
    });
    return document;
}

std::size_t GramPostings::List::gapSize() const
{
    std::size_t size = 0;
    std::uint32_t previous = 0;
    bool any = false;
    forEach([&](std::uint32_t document) {
        size += varintSize(any ? document - previous : document);
        previous = document;
        any = true;
        return true;
    });
    return size;
}

void GramPostings::List::setBit(std::uint32_t document)
{
    const std::size_t at = 4 + (document >> 3) - firstByte();
    if (at >= bytes.size()) {
        bytes.resize(at + 1);
    }
    bytes[at] = static_cast<std::uint8_t>(bytes[at] | (1u << (document & 7)));
}

void GramPostings::List::toDense()
{
    std::vector<std::uint8_t> bits(denseSize(first()));
    const std::uint32_t from = first() >> 3;
    std::memcpy(bits.data(), &from, sizeof from);
    forEach([&](std::uint32_t document) {
        const std::size_t at = 4 + (document >> 3) - from;
        bits[at] = static_cast<std::uint8_t>(bits[at] | (1u << (document & 7)));
        return true;
    });
    bytes = std::move(bits);
    dense = 1;
}

void GramPostings::List::toGaps()
{
    std::vector<std::uint8_t> gaps;
    gaps.reserve(gapSize());
    std::uint32_t previous = 0;
    bool any = false;
    forEach([&](std::uint32_t document) {
        putVarint(gaps, any ? document - previous : document);
        previous = document;
        any = true;
        return true;
    });
    bytes = std::move(gaps);
    dense = 0;
}

void GramPostings::List::compact()
{
    if (count == 0) {
        return;
    }
    const std::size_t asBits = denseSize(first());
    // Every gap takes a byte at least: a list of bits holding as many documents as its
    // bits take bytes stays bits without counting its gaps.
    const std::size_t asGaps = !dense ? bytes.size() : count >= asBits ? asBits : gapSize();
    if (!dense && asBits < asGaps) {
        toDense();
    } else if (dense && asGaps < asBits) {
        toGaps();
    } else {
        bytes.shrink_to_fit();
    }
}

void GramPostings::List::append(std::uint32_t document)
{
    if (count > 0 && document <= last) {
        return;
    }
    // A list that outgrows its room takes the dense form once that is smaller: built
    // in gaps to the end, the common grams of a large library would need three times
    // their room at the build's peak.
    if (!dense && bytes.size() >= 64 && bytes.size() == bytes.capacity() &&
        denseSize(first()) <= bytes.size()) {
        toDense();
    }
    if (dense) {
        setBit(document);
    } else {
        putVarint(bytes, count == 0 ? document : document - last);
    }
    last = document;
    ++count;
}

void GramPostings::List::append(const List &later)
{
    if (later.count == 0) {
        return;
    }
    if (count == 0) {
        *this = later;
        return;
    }
    if (dense || later.dense) {
        // Bits stay bits: the joined list keeps the dense form, with room for all of it.
        if (!dense) {
            toDense();
        }
        const std::size_t needed = 4 + (later.last >> 3) - firstByte() + 1;
        bytes.reserve(needed);
        if (later.dense) {
            // Both count bytes from document 0, so the later bytes fall on whole bytes here.
            const std::size_t offset = 4 + later.firstByte() - firstByte();
            bytes.resize(needed);
            for (std::size_t at = 4; at < later.bytes.size(); ++at) {
                bytes[offset + at - 4] =
                    static_cast<std::uint8_t>(bytes[offset + at - 4] | later.bytes[at]);
            }
        } else {
            later.forEach([&](std::uint32_t document) {
                setBit(document);
                return true;
            });
        }
        last = later.last;
        count += later.count;
        return;
    }
    // The later list's first gap counts from 0; the rest carry over as they are.
    std::uint32_t firstGap = 0;
    std::size_t length = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = later.bytes[length++];
        firstGap |= static_cast<std::uint32_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0) {
            break;
        }
    }
    // Room for exactly the joined list: grown by doubling, the lists of a whole library
    // would hold a quarter more than they need at the build's peak.
    bytes.reserve(bytes.size() + 5 + later.bytes.size() - length);
    putVarint(bytes, firstGap - last);
    bytes.insert(bytes.end(), later.bytes.begin() + static_cast<std::ptrdiff_t>(length),
                 later.bytes.end());
    last = later.last;
    count += later.count;
}

void GramPostings::absorb(std::span<const GramPostings> later)
{
    if (later.empty()) {
        return;
    }
    // Every gram of the parts gets its list here first, on this thread: the table and the
    // array of lists only change here. Then each list is joined by one thread alone.
    for (const auto &part : later) {
        for (const auto key : part.m_keys) {
            if (key != noList) {
                listFor(key);
            }
        }
    }
    std::vector<std::uint32_t> keyOf(m_lists.size(), noList);
    for (std::size_t i = 0; i < m_keys.size(); ++i) {
        if (m_keys[i] != noList) {
            keyOf[m_slots[i]] = m_keys[i];
        }
    }
    inParts(m_lists.size(), 1024, [&](std::size_t begin, std::size_t end) {
        for (auto at = begin; at < end; ++at) {
            auto &joined = m_lists[at];
            bool grew = false;
            for (const auto &part : later) {
                if (const auto *held = part.listOf(keyOf[at])) {
                    joined.append(*held);
                    grew = true;
                }
            }
            if (grew) {
                joined.compact();
            }
        }
    });
}

void GramPostings::List::keepHeld(std::vector<std::uint32_t> &documents) const
{
    std::size_t kept = 0;
    if (dense) {
        const std::uint32_t from = firstByte();
        for (const auto document : documents) {
            const std::size_t at = 4 + static_cast<std::size_t>(document >> 3) - from;
            if ((document >> 3) >= from && at < bytes.size() &&
                (bytes[at] >> (document & 7) & 1) != 0) {
                documents[kept++] = document;
            }
        }
        documents.resize(kept);
        return;
    }
    // Both ascending: one walk of the list, stopped once the documents run out. The
    // kept ones move down over places already read.
    std::size_t at = 0;
    const std::size_t n = documents.size();
    forEach([&](std::uint32_t document) {
        while (at < n && documents[at] < document) {
            ++at;
        }
        if (at < n && documents[at] == document) {
            documents[kept++] = document;
            ++at;
        }
        return at < n;
    });
    documents.resize(kept);
}

GramPostings::List &GramPostings::listFor(std::uint32_t key)
{
    if ((m_lists.size() + 1) * 2 > m_keys.size()) {
        const std::size_t capacity = std::max<std::size_t>(1024, m_keys.size() * 2);
        std::vector<std::uint32_t> keys(capacity, noList);
        std::vector<std::uint32_t> slots(capacity, noList);
        for (std::size_t i = 0; i < m_keys.size(); ++i) {
            if (m_keys[i] == noList) {
                continue;
            }
            auto slot = slotFor(m_keys[i], capacity);
            while (keys[slot] != noList) {
                slot = static_cast<std::uint32_t>((slot + 1) & (capacity - 1));
            }
            keys[slot] = m_keys[i];
            slots[slot] = m_slots[i];
        }
        m_keys = std::move(keys);
        m_slots = std::move(slots);
    }
    const std::size_t capacity = m_keys.size();
    auto slot = slotFor(key, capacity);
    while (m_keys[slot] != noList) {
        if (m_keys[slot] == key) {
            return m_lists[m_slots[slot]];
        }
        slot = static_cast<std::uint32_t>((slot + 1) & (capacity - 1));
    }
    m_keys[slot] = key;
    m_slots[slot] = static_cast<std::uint32_t>(m_lists.size());
    return m_lists.emplace_back();
}

const GramPostings::List *GramPostings::list(std::string_view gram) const
{
    return listOf(gram.size() == 1   ? byteKey(gram, 0)
                  : gram.size() == 2 ? pairKey(gram, 0)
                                     : tripleKey(gram, 0));
}

const GramPostings::List *GramPostings::listOf(std::uint32_t key) const
{
    if (m_keys.empty()) {
        return nullptr;
    }
    const std::size_t capacity = m_keys.size();
    auto slot = slotFor(key, capacity);
    while (m_keys[slot] != noList) {
        if (m_keys[slot] == key) {
            return &m_lists[m_slots[slot]];
        }
        slot = static_cast<std::uint32_t>((slot + 1) & (capacity - 1));
    }
    return nullptr;
}

void GramPostings::add(std::uint32_t document, std::initializer_list<std::string_view> texts)
{
    thread_local SeenGrams seen;
    for (const auto text : texts) {
        const std::size_t n = text.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (seen.firstTime(byteKey(text, i))) {
                listFor(byteKey(text, i)).append(document);
            }
            if (i + 1 < n && seen.firstTime(pairKey(text, i))) {
                listFor(pairKey(text, i)).append(document);
            }
            if (i + 2 < n && seen.firstTime(tripleKey(text, i))) {
                listFor(tripleKey(text, i)).append(document);
            }
        }
    }
    seen.reset();
}

GramPostings::Narrowed GramPostings::candidates(const std::vector<std::string_view> &terms) const
{
    Narrowed out;
    candidates(terms, out);
    return out;
}

void GramPostings::candidates(const std::vector<std::string_view> &terms, Narrowed &out) const
{
    out.documents.clear();
    out.held.assign(terms.size(), false);
    // Every list a document must be on, with the term it answers exactly (or none).
    struct Needed {
        const List *list;
        std::size_t exactTerm;
    };
    constexpr std::size_t noTerm = static_cast<std::size_t>(-1);
    std::vector<Needed> needed;
    for (std::size_t t = 0; t < terms.size(); ++t) {
        const auto term = terms[t];
        if (term.empty()) {
            return;
        }
        if (isExact(term)) {
            needed.push_back({list(term), t});
        } else {
            for (std::size_t i = 0; i + 3 <= term.size(); ++i) {
                needed.push_back({list(term.substr(i, 3)), noTerm});
            }
        }
    }
    if (std::any_of(needed.begin(), needed.end(),
                    [](const Needed &n) { return n.list == nullptr || n.list->count == 0; })) {
        return;
    }
    std::stable_sort(needed.begin(), needed.end(), [](const Needed &a, const Needed &b) {
        return a.list->count < b.list->count;
    });
    // The rarest few lists of the whole query narrow it about as well as all of them
    // do, and reading a list costs about as much as testing a few of its documents: a
    // pasted passage of common words would otherwise read over a hundred long lists.
    constexpr std::size_t narrowing = 6;
    std::vector<const List *> used;
    for (const auto &n : needed) {
        const bool seen = std::find(used.begin(), used.end(), n.list) != used.end();
        if (!seen && used.size() == narrowing) {
            continue;
        }
        if (!seen) {
            if (used.empty()) {
                out.documents.reserve(n.list->count);
                n.list->forEach([&](std::uint32_t document) {
                    out.documents.push_back(document);
                    return true;
                });
            } else if (!out.documents.empty()) {
                n.list->keepHeld(out.documents);
            }
            used.push_back(n.list);
        }
        if (n.exactTerm != noTerm) {
            out.held[n.exactTerm] = true;
        }
    }
}

void GramPostings::clear()
{
    m_keys.clear();
    m_slots.clear();
    m_lists.clear();
}

void GramPostings::shrink()
{
    for (auto &l : m_lists) {
        l.compact();
    }
}

} // namespace morvane::search
