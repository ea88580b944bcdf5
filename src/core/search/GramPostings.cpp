#include "core/search/GramPostings.hpp"

#include <algorithm>

namespace morvane::search {

namespace {

constexpr std::uint32_t tripleSpace = 1u << 24;
constexpr std::uint32_t shortSpace = 256 + 65536;

std::uint32_t unit(std::string_view text, std::size_t i)
{
    return static_cast<unsigned char>(text[i]);
}

std::uint32_t pairKey(std::string_view text, std::size_t i)
{
    return 256 + (unit(text, i) << 8 | unit(text, i + 1));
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
class SeenGrams {
public:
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
    std::vector<std::uint64_t> m_bits =
        std::vector<std::uint64_t>((tripleSpace + shortSpace) / 64 + 1);
    std::vector<std::uint32_t> m_touched;
};

} // namespace

void GramPostings::List::append(std::uint32_t document)
{
    if (count > 0 && document <= last) {
        return;
    }
    std::uint32_t gap = count == 0 ? document : document - last;
    while (gap >= 0x80) {
        gaps.push_back(static_cast<std::uint8_t>(gap | 0x80));
        gap >>= 7;
    }
    gaps.push_back(static_cast<std::uint8_t>(gap));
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
    // The later list's first gap counts from 0; the rest carry over as they are.
    std::uint32_t first = 0;
    std::size_t length = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = later.gaps[length++];
        first |= static_cast<std::uint32_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0) {
            break;
        }
    }
    const auto laterLast = later.last;
    const auto laterCount = later.count;
    // Room for exactly the joined list: grown by doubling, the lists of a whole library
    // would hold a quarter more than they need at the build's peak.
    gaps.reserve(gaps.size() + 5 + later.gaps.size() - length);
    append(first);
    gaps.insert(gaps.end(), later.gaps.begin() + static_cast<std::ptrdiff_t>(length),
                later.gaps.end());
    last = laterLast;
    count += laterCount - 1;
}

void GramPostings::absorb(const GramPostings &later)
{
    for (std::size_t i = 0; i < m_short.size(); ++i) {
        m_short[i].append(later.m_short[i]);
    }
    for (std::size_t i = 0; i < later.m_tripleKeys.size(); ++i) {
        if (later.m_tripleKeys[i] != noList) {
            tripleList(later.m_tripleKeys[i]).append(later.m_triples[later.m_tripleSlots[i]]);
        }
    }
}

template <typename Visit> void GramPostings::List::forEach(Visit &&visit) const
{
    std::uint32_t document = 0;
    std::uint32_t gap = 0;
    int shift = 0;
    for (const auto byte : gaps) {
        gap |= static_cast<std::uint32_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) != 0) {
            shift += 7;
            continue;
        }
        document += gap;
        visit(document);
        gap = 0;
        shift = 0;
    }
}

void GramPostings::List::keepHeld(std::vector<std::uint32_t> &documents) const
{
    // Both ascending: one walk of the list, stopped once the documents run out. The
    // kept ones move down over places already read.
    std::size_t kept = 0;
    std::size_t at = 0;
    const std::size_t n = documents.size();
    std::uint32_t document = 0;
    std::uint32_t gap = 0;
    int shift = 0;
    for (std::size_t g = 0; g < gaps.size() && at < n; ++g) {
        const auto byte = gaps[g];
        gap |= static_cast<std::uint32_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) != 0) {
            shift += 7;
            continue;
        }
        document += gap;
        gap = 0;
        shift = 0;
        while (at < n && documents[at] < document) {
            ++at;
        }
        if (at < n && documents[at] == document) {
            documents[kept++] = document;
            ++at;
        }
    }
    documents.resize(kept);
}

GramPostings::List &GramPostings::tripleList(std::uint32_t key)
{
    if ((m_triples.size() + 1) * 2 > m_tripleKeys.size()) {
        const std::size_t capacity = std::max<std::size_t>(1024, m_tripleKeys.size() * 2);
        std::vector<std::uint32_t> keys(capacity, noList);
        std::vector<std::uint32_t> slots(capacity, noList);
        for (std::size_t i = 0; i < m_tripleKeys.size(); ++i) {
            if (m_tripleKeys[i] == noList) {
                continue;
            }
            auto slot = slotFor(m_tripleKeys[i], capacity);
            while (keys[slot] != noList) {
                slot = static_cast<std::uint32_t>((slot + 1) & (capacity - 1));
            }
            keys[slot] = m_tripleKeys[i];
            slots[slot] = m_tripleSlots[i];
        }
        m_tripleKeys = std::move(keys);
        m_tripleSlots = std::move(slots);
    }
    const std::size_t capacity = m_tripleKeys.size();
    auto slot = slotFor(key, capacity);
    while (m_tripleKeys[slot] != noList) {
        if (m_tripleKeys[slot] == key) {
            return m_triples[m_tripleSlots[slot]];
        }
        slot = static_cast<std::uint32_t>((slot + 1) & (capacity - 1));
    }
    m_tripleKeys[slot] = key;
    m_tripleSlots[slot] = static_cast<std::uint32_t>(m_triples.size());
    return m_triples.emplace_back();
}

const GramPostings::List *GramPostings::list(std::string_view gram) const
{
    if (gram.size() == 1) {
        return &m_short[unit(gram, 0)];
    }
    if (gram.size() == 2) {
        return &m_short[pairKey(gram, 0)];
    }
    if (m_tripleKeys.empty()) {
        return nullptr;
    }
    const std::uint32_t key = tripleKey(gram, 0);
    const std::size_t capacity = m_tripleKeys.size();
    auto slot = slotFor(key, capacity);
    while (m_tripleKeys[slot] != noList) {
        if (m_tripleKeys[slot] == key) {
            return &m_triples[m_tripleSlots[slot]];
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
            if (seen.firstTime(tripleSpace + unit(text, i))) {
                m_short[unit(text, i)].append(document);
            }
            if (i + 1 < n && seen.firstTime(tripleSpace + pairKey(text, i))) {
                m_short[pairKey(text, i)].append(document);
            }
            if (i + 2 < n && seen.firstTime(tripleKey(text, i))) {
                tripleList(tripleKey(text, i)).append(document);
            }
        }
    }
    seen.reset();
}

GramPostings::Narrowed GramPostings::candidates(const std::vector<std::string_view> &terms) const
{
    Narrowed out;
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
            return out;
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
        return out;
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
                n.list->forEach([&](std::uint32_t document) { out.documents.push_back(document); });
            } else if (!out.documents.empty()) {
                n.list->keepHeld(out.documents);
            }
            used.push_back(n.list);
        }
        if (n.exactTerm != noTerm) {
            out.held[n.exactTerm] = true;
        }
    }
    return out;
}

void GramPostings::clear()
{
    for (auto &l : m_short) {
        l = List();
    }
    m_tripleKeys.clear();
    m_tripleSlots.clear();
    m_triples.clear();
}

void GramPostings::shrink()
{
    for (auto &l : m_short) {
        l.gaps.shrink_to_fit();
    }
    for (auto &l : m_triples) {
        l.gaps.shrink_to_fit();
    }
}

} // namespace morvane::search
