#include "core/search/SearchIndex.hpp"

#include <algorithm>
#include <atomic>
#include <bit>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <malloc.h>
#include <memory>
#include <mutex>
#include <span>
#include <thread>

#include "core/search/ByteSearch.hpp"
#include "core/search/SearchFolding.hpp"
#include "core/shared/Parallel.hpp"
#include "core/text/Text.hpp"

namespace morvane {

namespace {

// Both sides are folded, so a byte substring test is the canonical-equivalence test
// the ranking asks for.
bool contains(std::string_view haystack, std::string_view needle)
{
    return search::containsBytes(haystack, needle);
}

// Asks for the cache line of `address` ahead of its use. GCC drops __builtin_prefetch
// from some of the loops below, so on x86 the instruction is written out.
inline void prefetch(const void *address)
{
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("prefetcht0 (%0)" : : "r"(address));
#else
    __builtin_prefetch(address);
#endif
}

// `heldSomewhere`: the term is known to occur in one of the entry's three texts, so
// when neither the title nor the collection text holds it, the search text does.
long long pointsFor(const SearchEntry &entry, std::string_view term, bool heldSomewhere)
{
    const std::string_view title = entry.title;
    // The first byte tells most titles apart without a call.
    if (title.size() >= term.size() && title[0] == term[0] &&
        title.compare(0, term.size(), term) == 0) {
        return title.size() == term.size() ? SearchIndex::titleEqualPoints
                                           : SearchIndex::titlePrefixPoints;
    }
    if (contains(title, term)) {
        return SearchIndex::titleContainsPoints;
    }
    if (contains(entry.collectionName, term)) {
        return SearchIndex::collectionPoints;
    }
    if (heldSomewhere || contains(entry.searchText, term)) {
        return SearchIndex::searchTextPoints;
    }
    return 0;
}

// The same as pointsFor for a term not known to be held, where the entry's search text
// starts with its title (as the library's entries do): the term's first place in the
// text lies within the title exactly when the title holds it, so one search of the text
// answers for both.
long long pointsFromText(const SearchEntry &entry, std::string_view term)
{
    const auto at = search::findBytes(entry.searchText, term);
    if (at != std::string_view::npos && at + term.size() <= entry.title.size()) {
        if (at == 0) {
            return entry.title.size() == term.size() ? SearchIndex::titleEqualPoints
                                                     : SearchIndex::titlePrefixPoints;
        }
        return SearchIndex::titleContainsPoints;
    }
    if (contains(entry.collectionName, term)) {
        return SearchIndex::collectionPoints;
    }
    return at != std::string_view::npos ? SearchIndex::searchTextPoints : 0;
}

// Threads that share the scoring of a query in pieces, taken one at a time by whoever is
// free: the asking thread itself and any worker that runs. On a busy machine a worker may
// wait for a core longer than the whole query takes; the asking thread then does its
// share as well and never waits for a worker that has not started. The threads live as
// long as the program, since a query a keystroke would otherwise start them each time.
class PieceWorkers {
public:
    static PieceWorkers &shared()
    {
        // Never destroyed: the workers wait on it until the program ends.
        static auto *workers = new PieceWorkers(
            std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8) - 1);
        return *workers;
    }

    // Runs work(0) … work(pieces - 1), each once, and returns when all have returned.
    void run(std::size_t pieces, const std::function<void(std::size_t)> &work)
    {
        auto job = std::make_shared<Job>();
        job->work = &work;
        job->pieces = pieces;
        {
            std::lock_guard lock(m_mutex);
            m_job = job;
            ++m_generation;
        }
        m_wake.notify_all();
        share(*job);
        std::unique_lock lock(job->mutex);
        job->finished.wait(lock, [&] { return job->done == job->pieces; });
    }

private:
    struct Job {
        const std::function<void(std::size_t)> *work = nullptr;
        std::size_t pieces = 0;
        std::atomic<std::size_t> next{0};
        // Guarded by `mutex`.
        std::size_t done = 0;
        std::mutex mutex;
        std::condition_variable finished;
    };

    explicit PieceWorkers(std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i) {
            std::thread([this] { serve(); }).detach();
        }
    }

    // Takes pieces until none is left. The work is called only for a piece that is not
    // done, so only while its asker still waits; a worker that comes late takes none.
    static void share(Job &job)
    {
        for (std::size_t piece = job.next++; piece < job.pieces; piece = job.next++) {
            (*job.work)(piece);
            std::lock_guard lock(job.mutex);
            if (++job.done == job.pieces) {
                job.finished.notify_all();
            }
        }
    }

    void serve()
    {
        std::uint64_t seen = 0;
        for (;;) {
            std::shared_ptr<Job> job;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [&] { return m_generation != seen; });
                seen = m_generation;
                job = m_job;
            }
            share(*job);
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::shared_ptr<Job> m_job;
    std::uint64_t m_generation = 0;
};

struct Scored {
    Uuid id;
    std::uint32_t slot;
    long long score;
};

// Places every result of the runs, taken in run order, at its rank: higher scores
// first and equal scores in their order, in linear time when the scores lie within a
// small range (the usual case: points come in a few fixed amounts, so even a query of
// many terms scores within some thousands). False, with nothing placed, otherwise.
template <typename Put>
bool byScoreRange(std::span<const Scored> results, std::vector<std::uint32_t> &next, Put &&put)
{
    constexpr long long widest = 1 << 16;
    if (results.empty() || results.size() > 0xFFFFFFFFu) {
        return results.empty();
    }
    long long lowest = results.front().score;
    long long highest = lowest;
    for (const auto &result : results) {
        lowest = std::min(lowest, result.score);
        highest = std::max(highest, result.score);
    }
    if (highest - lowest >= widest) {
        return false;
    }
    // By the distance below the highest score: the best results first.
    const auto bucket = [highest](long long score) {
        return static_cast<std::size_t>(highest - score);
    };
    next.assign(static_cast<std::size_t>(highest - lowest) + 2, 0);
    for (const auto &result : results) {
        ++next[bucket(result.score) + 1];
    }
    for (std::size_t i = 1; i < next.size(); ++i) {
        next[i] += next[i - 1];
    }
    for (const auto &result : results) {
        put(next[bucket(result.score)]++, result);
    }
    return true;
}

// The same for results of many distinct scores: one sort of a number per result, its
// score's distance from the top above its place in run order, so that equal scores keep
// their order without a stable sort of the results themselves. False, with nothing
// placed, when a score or a place does not fit its half.
template <typename Put>
bool byPackedKeys(std::span<const Scored> results, std::vector<std::uint64_t> &keys, Put &&put)
{
    constexpr auto half = std::uint64_t{0xFFFFFFFF};
    if (results.size() > half) {
        return false;
    }
    keys.clear();
    keys.reserve(results.size());
    for (const auto &result : results) {
        if (result.score < 0 || static_cast<std::uint64_t>(result.score) > half) {
            return false;
        }
        keys.push_back(((half - static_cast<std::uint64_t>(result.score)) << 32) | keys.size());
    }
    std::sort(keys.begin(), keys.end());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        put(i, results[keys[i] & half]);
    }
    return true;
}

// What a search works in, kept by each searching thread from one search to the next. Fresh
// buffers of a large library's size would be faulted in at every keystroke and, given
// back, make the system flush the address translations of every core the program runs on.
struct SearchBuffers {
    search::GramPostings::Narrowed narrowed;
    // One byte per slot, so that picking the candidates out of the kept order reads no
    // bits and takes no branch.
    std::vector<std::uint8_t> wanted;
    std::vector<std::uint32_t> ordered;
    // The results of piece p start at the start of its run of candidates; `found[p]` of
    // them. Written by whichever thread scores the piece, so no worker allocates.
    std::vector<Scored> scored;
    std::vector<std::size_t> found;
    std::vector<std::uint64_t> keys;
    std::vector<std::uint32_t> ranks;
};

SearchBuffers &searchBuffers()
{
    thread_local SearchBuffers buffers;
    return buffers;
}

// A term with how often the query holds it: a repeated term scores each time.
struct Term {
    std::string text;
    long long times;
    // Every candidate is known to hold the term somewhere.
    bool held = false;
};

// Revisions are numbered across every index, so that a revision names one index's state.
std::uint64_t nextRevision()
{
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

// A whole build shares its grams between threads from this many entries each; a build that
// did gives its freed memory back itself.
constexpr std::size_t entriesPerBuildWorker = 4096;

} // namespace

void SearchIndex::changed()
{
    m_revision = nextRevision();
}

SearchIndex::SearchIndex(std::vector<SearchEntry> entries)
{
    m_slots.reserve(entries.size());
    // Room for every id at once, under half full.
    m_idCells.assign(std::max<std::size_t>(64, std::bit_ceil(entries.size() * 2 + 2)), noSlot);
    std::int64_t position = 0;
    for (auto &entry : entries) {
        m_slots.push_back({std::move(entry), position++, true});
        indexId(static_cast<std::uint32_t>(m_slots.size() - 1));
    }
    // The emptied entries would otherwise stay allocated through the build and its peak.
    std::vector<SearchEntry>().swap(entries);
    // The grams of a whole library are most of the cost of building its index: parts
    // of it go to workers, whose lists are then joined in document order.
    const auto gramsOf = [&](search::GramPostings &grams, std::size_t begin, std::size_t end) {
        for (auto slot = begin; slot < end; ++slot) {
            const auto &entry = m_slots[slot].entry;
            grams.add(static_cast<std::uint32_t>(slot),
                      {entry.title, entry.collectionName, entry.searchText});
        }
    };
    const std::size_t workers = workersFor(m_slots.size(), entriesPerBuildWorker);
    std::vector<search::GramPostings> parts(workers - 1);
    std::vector<std::thread> threads;
    const auto bound = [&](std::size_t part) { return m_slots.size() * part / workers; };
    for (std::size_t part = 1; part < workers; ++part) {
        threads.emplace_back([&, part] {
            gramsOf(parts[part - 1], bound(part), bound(part + 1));
            // Each part takes its smaller forms while the others are still built: the
            // parts and the lists they are joined into are the build's peak.
            parts[part - 1].shrink();
        });
    }
    gramsOf(m_grams, 0, bound(1));
    m_grams.shrink();
    for (auto &thread : threads) {
        thread.join();
    }
    // Joined by several threads at once, and each joined list compacted as it is done.
    m_grams.absorb(parts);
    std::vector<search::GramPostings>().swap(parts);
    m_byPosition.reserve(m_slots.size());
    for (std::uint32_t slot = 0; slot < m_slots.size(); ++slot) {
        m_byPosition.push_back(slot);
    }
    m_byRecency = m_byPosition;
    std::stable_sort(m_byRecency.begin(), m_byRecency.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return earlier(a, b); });
    // The parts and the lists' spare room were freed in pieces on the workers' heaps,
    // where they would stay resident: given back once, after the join (given back after
    // each part, they cost a tenth of a large library's build and hardly lower its peak).
    if (workers > 1) {
        malloc_trim(0);
    }
    changed();
}

bool SearchIndex::earlier(std::uint32_t a, std::uint32_t b) const
{
    const auto &x = m_slots[a];
    const auto &y = m_slots[b];
    if (x.entry.createdAt != y.entry.createdAt) {
        return x.entry.createdAt > y.entry.createdAt;
    }
    return x.position < y.position;
}

void SearchIndex::add(SearchEntry entry, std::int64_t position)
{
    const auto slot = static_cast<std::uint32_t>(m_slots.size());
    m_grams.add(slot, {entry.title, entry.collectionName, entry.searchText});
    m_slots.push_back({std::move(entry), position, true});
    indexId(slot);
    changed();
}

namespace {

constexpr std::uint32_t emptiedCell = 0xFFFFFFFE;

std::size_t idHash(const Uuid &id, std::size_t cells)
{
    // The top bits of the ids' own hash mixed, so that ids differing only in a few bytes
    // spread as well. `cells` is a power of two of at least 64.
    return static_cast<std::size_t>((std::hash<Uuid>()(id) * 0x9E3779B97F4A7C15ull) >>
                                    (64 - std::countr_zero(cells)));
}

} // namespace

std::size_t SearchIndex::idCell(const Uuid &id) const
{
    return idHash(id, m_idCells.size());
}

void SearchIndex::indexId(std::uint32_t slot)
{
    // At most half the cells used, so that a search ends soon at an empty one; emptied
    // cells are dropped whenever the table is rebuilt.
    if ((m_idCellsUsed + 1) * 2 > m_idCells.size()) {
        std::vector<std::uint32_t> live;
        live.reserve(m_idCells.size());
        for (const auto cell : m_idCells) {
            if (cell != noSlot && cell != emptiedCell) {
                live.push_back(cell);
            }
        }
        m_idCells.assign(std::max<std::size_t>(64, std::bit_ceil((live.size() + 1) * 3)), noSlot);
        m_idCellsUsed = 0;
        for (const auto held : live) {
            placeId(held);
        }
    }
    placeId(slot);
}

void SearchIndex::placeId(std::uint32_t slot)
{
    auto cell = idCell(m_slots[slot].entry.id);
    while (m_idCells[cell] != noSlot) {
        cell = (cell + 1) & (m_idCells.size() - 1);
    }
    m_idCells[cell] = slot;
    ++m_idCellsUsed;
}

void SearchIndex::unindexId(std::uint32_t slot)
{
    auto cell = idCell(m_slots[slot].entry.id);
    while (m_idCells[cell] != slot) {
        cell = (cell + 1) & (m_idCells.size() - 1);
    }
    m_idCells[cell] = emptiedCell;
}

std::uint32_t SearchIndex::firstSlotOf(const Uuid &id) const
{
    if (m_idCells.empty()) {
        return noSlot;
    }
    std::uint32_t first = noSlot;
    for (auto cell = idCell(id); m_idCells[cell] != noSlot;
         cell = (cell + 1) & (m_idCells.size() - 1)) {
        const auto slot = m_idCells[cell];
        if (slot != emptiedCell && m_slots[slot].entry.id == id &&
            (first == noSlot || m_slots[slot].position < m_slots[first].position)) {
            first = slot;
        }
    }
    return first;
}

void SearchIndex::kill(std::uint32_t slot)
{
    auto &dead = m_slots[slot];
    const auto byPosition = std::lower_bound(
        m_byPosition.begin(), m_byPosition.end(), dead.position,
        [&](std::uint32_t s, std::int64_t position) { return m_slots[s].position < position; });
    m_byPosition.erase(byPosition);
    const auto byRecency =
        std::lower_bound(m_byRecency.begin(), m_byRecency.end(), slot,
                         [&](std::uint32_t s, std::uint32_t wanted) { return earlier(s, wanted); });
    m_byRecency.erase(byRecency);
    bury(slot);
    changed();
}

void SearchIndex::bury(std::uint32_t slot)
{
    auto &dead = m_slots[slot];
    dead.live = false;
    // The texts are no longer searched; only the gram lists still name the slot.
    dead.entry = SearchEntry();
    ++m_deadCount;
}

void SearchIndex::insert(SearchEntry entry)
{
    remove(entry.id);
    const auto slot = static_cast<std::uint32_t>(m_slots.size());
    add(std::move(entry), --m_frontPosition);
    m_byPosition.insert(m_byPosition.begin(), slot);
    m_byRecency.insert(
        std::lower_bound(m_byRecency.begin(), m_byRecency.end(), slot,
                         [&](std::uint32_t s, std::uint32_t wanted) { return earlier(s, wanted); }),
        slot);
    compactWhenSparse();
}

void SearchIndex::update(SearchEntry entry)
{
    const auto first = firstSlotOf(entry.id);
    if (first == noSlot) {
        insert(std::move(entry));
        return;
    }
    const auto position = m_slots[first].position;
    unindexId(first);
    kill(first);

    const auto slot = static_cast<std::uint32_t>(m_slots.size());
    add(std::move(entry), position);
    m_byPosition.insert(
        std::lower_bound(m_byPosition.begin(), m_byPosition.end(), position,
                         [&](std::uint32_t s, std::int64_t p) { return m_slots[s].position < p; }),
        slot);
    m_byRecency.insert(
        std::lower_bound(m_byRecency.begin(), m_byRecency.end(), slot,
                         [&](std::uint32_t s, std::uint32_t wanted) { return earlier(s, wanted); }),
        slot);
    compactWhenSparse();
}

void SearchIndex::unindexAll(const Uuid &id, std::vector<std::uint32_t> &slots)
{
    if (m_idCells.empty()) {
        return;
    }
    for (auto cell = idCell(id); m_idCells[cell] != noSlot;
         cell = (cell + 1) & (m_idCells.size() - 1)) {
        const auto slot = m_idCells[cell];
        if (slot != emptiedCell && m_slots[slot].entry.id == id) {
            m_idCells[cell] = emptiedCell;
            slots.push_back(slot);
        }
    }
}

void SearchIndex::remove(const Uuid &id)
{
    std::vector<std::uint32_t> slots;
    unindexAll(id, slots);
    for (const auto slot : slots) {
        kill(slot);
    }
    compactWhenSparse();
}

void SearchIndex::compactWhenSparse()
{
    // Renumbering costs the whole index, so it waits until as many slots are dead as
    // live: spread over the changes that killed them, each pays a constant share.
    if (m_deadCount < 1024 || m_deadCount < size()) {
        return;
    }
    // The live entries in index order, built again as a whole library is (its grams
    // shared between threads); their positions start afresh in the same order.
    std::vector<SearchEntry> live;
    live.reserve(size());
    for (const auto slot : m_byPosition) {
        live.push_back(std::move(m_slots[slot].entry));
    }
    const auto dropped = m_deadCount;
    *this = SearchIndex(std::move(live));
    // The dropped entries' lists were freed in pieces that would stay resident: after most
    // of a large library went at once (a collection cleared), they are given back, unless
    // the build just did so.
    if (dropped >= 4096 && workersFor(size(), entriesPerBuildWorker) == 1) {
        malloc_trim(0);
    }
}

void SearchIndex::remove(const std::vector<Uuid> &ids)
{
    std::vector<std::uint32_t> slots;
    for (const auto &id : ids) {
        unindexAll(id, slots);
    }
    if (slots.empty()) {
        return;
    }
    for (const auto slot : slots) {
        bury(slot);
    }
    const auto dead = [&](std::uint32_t slot) { return !m_slots[slot].live; };
    std::erase_if(m_byPosition, dead);
    std::erase_if(m_byRecency, dead);
    changed();
    compactWhenSparse();
}

std::vector<SearchEntry> SearchIndex::entries() const
{
    std::vector<SearchEntry> out;
    out.reserve(m_byPosition.size());
    for (const auto slot : m_byPosition) {
        out.push_back(m_slots[slot].entry);
    }
    return out;
}

std::vector<SearchEntry> SearchIndex::takeEntries() &&
{
    std::vector<SearchEntry> out;
    out.reserve(m_byPosition.size());
    for (const auto slot : m_byPosition) {
        out.push_back(std::move(m_slots[slot].entry));
    }
    *this = SearchIndex();
    return out;
}

const SearchEntry *SearchIndex::find(const Uuid &id) const
{
    const auto first = firstSlotOf(id);
    return first == noSlot ? nullptr : &m_slots[first].entry;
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
    std::vector<Uuid> ids;
    search(query, ids);
    return ids;
}

void SearchIndex::search(std::string_view query, std::vector<Uuid> &ids) const
{
    searchInto(query, ids, nullptr);
}

void SearchIndex::search(std::string_view query, std::vector<Uuid> &ids,
                         std::vector<std::uint32_t> &slots) const
{
    searchInto(query, ids, &slots);
}

void SearchIndex::searchInto(std::string_view query, std::vector<Uuid> &ids,
                             std::vector<std::uint32_t> *slots) const
{
    const auto queryTerms = terms(query);
    ids.clear();
    if (slots) {
        slots->clear();
    }
    if (queryTerms.empty()) {
        ids.reserve(m_byPosition.size());
        for (const auto slot : m_byPosition) {
            ids.push_back(m_slots[slot].entry.id);
        }
        if (slots) {
            slots->assign(m_byPosition.begin(), m_byPosition.end());
        }
        return;
    }

    std::vector<Term> distinct;
    for (const auto &term : queryTerms) {
        const auto same = std::find_if(distinct.begin(), distinct.end(),
                                       [&](const Term &t) { return t.text == term; });
        if (same != distinct.end()) {
            ++same->times;
        } else {
            distinct.push_back({term, 1});
        }
    }

    // Only an entry that holds every gram of every term can match.
    std::vector<std::string_view> texts;
    texts.reserve(distinct.size());
    for (const auto &term : distinct) {
        texts.push_back(term.text);
    }
    auto &buffers = searchBuffers();
    auto &narrowed = buffers.narrowed;
    m_grams.candidates(texts, narrowed);
    if (narrowed.documents.empty()) {
        return;
    }
    for (std::size_t i = 0; i < distinct.size(); ++i) {
        distinct[i].held = narrowed.held[i];
    }
    // A term known to be held never fails a candidate; the others are tested first, so
    // that a candidate that fails is left early. The points add up in any order.
    std::stable_partition(distinct.begin(), distinct.end(),
                          [](const Term &term) { return !term.held; });

    // Live candidates in the ranking's order among equal scores, so that a stable sort
    // by score alone gives the whole order. Many are picked out of the kept order, which
    // holds live slots only; a few are sorted.
    auto &candidates = buffers.ordered;
    if (narrowed.documents.size() * 8 > m_byRecency.size()) {
        auto &wanted = buffers.wanted;
        wanted.assign(m_slots.size(), 0);
        for (const auto slot : narrowed.documents) {
            wanted[slot] = 1;
        }
        // Every slot written, the wanted ones kept: at least an eighth of the slots are
        // wanted here, too many for a branch on each to be predicted well.
        candidates.resize(m_byRecency.size());
        std::size_t kept = 0;
        for (const auto slot : m_byRecency) {
            candidates[kept] = slot;
            kept += wanted[slot];
        }
        candidates.resize(kept);
    } else {
        candidates.assign(narrowed.documents.begin(), narrowed.documents.end());
        std::erase_if(candidates, [&](std::uint32_t slot) { return !m_slots[slot].live; });
        std::sort(candidates.begin(), candidates.end(),
                  [&](std::uint32_t a, std::uint32_t b) { return earlier(a, b); });
    }

    // A candidate's record and texts lie anywhere in memory, and a query over a large
    // library waits mostly on reading them: they are asked for some candidates ahead,
    // the record first, its texts once the record is at hand.
    const auto prefetchAhead = [&](std::size_t i, std::size_t end, bool text) {
        constexpr std::size_t recordAhead = 48;
        constexpr std::size_t textAhead = 24;
        if (i + recordAhead < end) {
            const auto *slot = &m_slots[candidates[i + recordAhead]];
            prefetch(slot);
            prefetch(reinterpret_cast<const char *>(slot) + 64);
            prefetch(reinterpret_cast<const char *>(slot) + 128);
        }
        if (i + textAhead < end) {
            const auto &entry = m_slots[candidates[i + textAhead]].entry;
            prefetch(entry.title.data());
            if (text) {
                // Where a common term is found at all, it is found within the first few
                // hundred bytes; past that, the processor's own prefetching keeps up.
                const std::size_t lines = std::min<std::size_t>(entry.searchText.size(), 512);
                for (std::size_t at = 0; at < lines; at += 64) {
                    prefetch(entry.searchText.data() + at);
                }
            }
        }
    };

    // Many candidates are scored in pieces by several threads, each piece a run of the
    // ordered list; their results, taken in run order, keep that order.
    const bool readsText =
        std::any_of(distinct.begin(), distinct.end(), [](const Term &term) { return !term.held; });
    auto &scored = buffers.scored;
    if (scored.size() < candidates.size()) {
        scored.resize(candidates.size());
    }
    const auto scoreRun = [&](std::size_t begin, std::size_t end) {
        std::size_t kept = 0;
        for (auto i = begin; i < end; ++i) {
            prefetchAhead(i, end, readsText);
            const auto &entry = m_slots[candidates[i]].entry;
            const bool textLeadsWithTitle =
                readsText && std::string_view(entry.searchText).starts_with(entry.title);
            long long score = 0;
            bool matched = true;
            for (const auto &term : distinct) {
                const long long points = !term.held && textLeadsWithTitle
                                             ? pointsFromText(entry, term.text)
                                             : pointsFor(entry, term.text, term.held);
                if (points == 0) {
                    matched = false;
                    break;
                }
                score += points * term.times;
            }
            if (matched) {
                scored[begin + kept++] = {entry.id, candidates[i], score};
            }
        }
        return kept;
    };
    // A term of up to three bytes is answered from the grams, but its candidate's title
    // is still read: where a large part of the library matches, that reading is shared
    // with the workers too. A term searched in the text costs far more per candidate, so
    // the pieces are smaller.
    const auto searchedTerms = static_cast<std::size_t>(std::count_if(
        distinct.begin(), distinct.end(), [](const Term &term) { return !term.held; }));
    const std::size_t cost = candidates.size() * std::max<std::size_t>(searchedTerms, 1);
    const std::size_t pieceSize =
        std::max<std::size_t>(64, 2048 / std::max<std::size_t>(searchedTerms, 1));
    const std::size_t pieces = cost < 8192 ? 1 : (candidates.size() + pieceSize - 1) / pieceSize;
    const auto bound = [&](std::size_t p) { return candidates.size() * p / pieces; };
    auto &found = buffers.found;
    found.assign(pieces, 0);
    const auto scorePiece = [&](std::size_t piece) {
        found[piece] = scoreRun(bound(piece), bound(piece + 1));
    };
    if (pieces == 1) {
        scorePiece(0);
    } else {
        PieceWorkers::shared().run(pieces, scorePiece);
    }
    // The pieces' results joined in run order, at the front.
    std::size_t count = found[0];
    for (std::size_t piece = 1; piece < pieces; ++piece) {
        if (bound(piece) != count) {
            const auto from = scored.begin() + static_cast<std::ptrdiff_t>(bound(piece));
            std::copy(from, from + static_cast<std::ptrdiff_t>(found[piece]),
                      scored.begin() + static_cast<std::ptrdiff_t>(count));
        }
        count += found[piece];
    }
    const std::span<const Scored> results(scored.data(), count);
    ids.resize(count);
    if (slots) {
        slots->resize(count);
    }
    const auto put = [&](std::size_t at, const Scored &result) {
        ids[at] = result.id;
        if (slots) {
            (*slots)[at] = result.slot;
        }
    };
    if (!byScoreRange(results, buffers.ranks, put) &&
        !byPackedKeys(results, buffers.keys, put)) {
        std::vector<Scored> sorted(results.begin(), results.end());
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const Scored &a, const Scored &b) { return a.score > b.score; });
        for (std::size_t i = 0; i < sorted.size(); ++i) {
            put(i, sorted[i]);
        }
    }
}

void SearchIndex::prepare() const
{
    PieceWorkers::shared();
    // Room for a search that finds every entry, written once so that its pages are in.
    const std::size_t count = m_slots.size();
    auto &buffers = searchBuffers();
    const auto makeRoom = [count](auto &buffer) {
        if (buffer.size() < count) {
            buffer.resize(count);
        }
    };
    makeRoom(buffers.narrowed.documents);
    buffers.narrowed.documents.clear();
    makeRoom(buffers.ordered);
    buffers.ordered.clear();
    makeRoom(buffers.keys);
    buffers.keys.clear();
    makeRoom(buffers.scored);
    buffers.wanted.assign(count, 0);
}

} // namespace morvane
