/*
 * Keeps the clip library in memory and carries each change on to the search index and the store.
 * An edit changes `m_summaries`, emits the row's signal, brings `m_index` up to date and queues a
 * `StoreWrite`, so readers see it before it is written. Recorded, edited and imported rows are
 * held without their texts; `fullItem` and `wholeClipAtHand` find those in unwritten writes, a
 * small cache or, for `fullItem`, the store, and use them only if the content hash matches the
 * row's. `load` fills rows and index together, and `flushBeforeQuitting` applies what the writer
 * has not finished.
 */
#include "app/clipboard/ClipboardRepository.hpp"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

#include "app/persistence/StoreFlush.hpp"
#include "app/settings/SettingsStore.hpp"
#include "app/shared/TakenResult.hpp"
#include "core/clipboard/CapturePolicy.hpp"
#include "core/parsing/ClipFactory.hpp"
#include "core/parsing/TerminalCleanupOptions.hpp"
#include "core/parsing/TitleGenerator.hpp"
#include "core/persistence/ClipboardStoreError.hpp"
#include "core/search/SearchFolding.hpp"
#include "core/shared/Error.hpp"
#include "core/shared/Parallel.hpp"
#include "core/text/Text.hpp"

namespace morvane {

namespace {

std::string unreadableCollectionsMessage(std::size_t count)
{
    const auto underlying =
        count == 1
            ? std::string(
                  "1 stored collection has a rule this version cannot read; it is kept as it is")
            : std::to_string(count) + " stored collections have rules this version cannot read; "
                                      "they are kept as they are";
    // Worded through the store's error type, so the message reads like that of a failed load
    // although the readable collections are in use.
    return ClipboardStoreError::operationFailed(ClipboardStoreOperation::loadCollections,
                                                underlying)
        .description();
}

std::string unreadableClipsMessage(std::size_t count)
{
    const auto underlying =
        count == 1
            ? std::string("1 stored clip cannot be read by this version; it is kept as it is")
            : std::to_string(count) +
                  " stored clips cannot be read by this version; they are kept as they are";
    return ClipboardStoreError::operationFailed(ClipboardStoreOperation::loadClips, underlying)
        .description();
}

// Title and collection names are folded here, but the search text must arrive folded: the rows in
// memory do not carry it.
SearchEntry entryFor(const ClipSummary &summary, std::string foldedSearchText,
                     const std::vector<ClipCollection> &collections)
{
    return {summary.item.id, SearchFolding::fold(summary.title), std::move(foldedSearchText),
            SearchFolding::fold(ClipboardRepository::collectionNames(summary.item, collections)),
            summary.item.createdAt};
}

// One entry per clip, in order, each with its folded search text (taken).
std::vector<SearchEntry> entriesFor(const std::vector<ClipSummary> &clips,
                                    std::vector<std::string> foldedSearchTexts,
                                    const std::vector<ClipCollection> &collections)
{
    // A store that gave fewer texts than clips leaves the rest searchable by title only.
    foldedSearchTexts.resize(clips.size());
    std::vector<SearchEntry> entries(clips.size());
    // Folding every title and collection name of a large library is a share of its load
    // that nothing else waits on: it is split among a few threads.
    inParts(clips.size(), 8192, [&](std::size_t begin, std::size_t end) {
        // `entries` has its full size before the threads start and each index belongs to one part,
        // so no two threads write the same element.
        for (std::size_t i = begin; i < end; ++i) {
            entries[i] = entryFor(clips[i], std::move(foldedSearchTexts[i]), collections);
        }
    });
    return entries;
}

std::string unsavedChangesMessage(std::size_t count)
{
    return count == 1
               ? std::string("Morvane could not save 1 change to the library before quitting.")
               : "Morvane could not save " + std::to_string(count) +
                     " changes to the library before quitting.";
}

} // namespace

ClipboardRepository::ClipboardRepository(std::shared_ptr<ClipboardStore> store,
                                         SettingsStore &settings, QObject *parent, Now now)
    : QObject(parent), m_store(std::move(store)), m_settings(settings), m_now(std::move(now)),
      m_writer(new StoreWriter(m_store, this))
{
    // The writer is a child: its callback never outlives the repository.
    m_writer->onError = [this](std::exception_ptr error) { report(error); };
}

// --- load ------------------------------------------------------------------------

void ClipboardRepository::expectLoad()
{
    // Lets the library count as loading before `load` begins. `load` then finds the flag already
    // set and emits nothing until it ends.
    setLoading(true);
}

void ClipboardRepository::setLoading(bool loading)
{
    if (loading == m_loading)
        return;
    m_loading = loading;
    emit loadingChanged();
}

// The repository may be destroyed at each `co_await`, so `self` is checked after every one before
// a member is touched. Collections are read before clips because the index entries carry
// collection names; if they cannot be read, the clips are not asked for.
QCoro::Task<> ClipboardRepository::load()
{
    const QPointer<ClipboardRepository> self(this);
    // This share keeps the store alive for the coroutine even if the repository goes while it
    // waits.
    const auto store = m_store;
    setLoading(true);
    // Every way out of the load ends it, a failed one too.
    struct Ending {
        QPointer<ClipboardRepository> repository;
        ~Ending()
        {
            if (repository)
                repository->setLoading(false);
        }
    } ending{self};

    // Each awaited future is a named local: GCC 12 mishandles non-trivial temporaries
    // inside a co_await expression. The results are taken out of their futures, not
    // copied: a future keeps what it holds until it is destroyed, at the end of the load.
    CollectionLoad loaded;
    auto collectionsLoading = store->loadCollections();
    try {
        loaded = co_await collectionsLoading;
    } catch (...) {
        if (self)
            report(std::current_exception());
        co_return;
    }
    if (!self)
        co_return;
    // Defaults only for a store without any collection: collections it cannot read
    // stay, and seeding would bury them under a second set.
    if (loaded.collections.empty() && loaded.unreadableCount == 0) {
        setCollections(ClipCollection::defaults());
        enqueue(StoreWrite::replaceCollections(m_collections));
    } else {
        setCollections(std::move(loaded.collections));
    }
    // The collections that could be read are in place by now. A message about unreadable clips,
    // further down, replaces this one.
    if (loaded.unreadableCount > 0) {
        setLastErrorMessage(unreadableCollectionsMessage(loaded.unreadableCount));
    }

    ClipLoad loadedClips;
    auto clipsLoading = takeResult(store->loadClips());
    try {
        loadedClips = co_await clipsLoading;
    } catch (...) {
        if (self)
            report(std::current_exception());
        co_return;
    }
    if (!self)
        co_return;

    // The index is built away from the main thread from the loaded clips themselves,
    // which move there and back, and takes over their folded search texts: a library of
    // many clips is never held twice. The clips and their index then appear together, so
    // no change can fall between them.
    struct Built {
        std::vector<ClipSummary> clips;
        SearchIndex index;
    };
    // The worker gets its own copy of the collections, since the main thread may change
    // `m_collections` while the index is built.
    auto build = [clips = std::move(loadedClips.clips),
                  searchTexts = std::move(loadedClips.foldedSearchTexts),
                  collections = m_collections]() mutable {
        // A statement of its own: `entriesFor` still reads `clips`, which the next line moves
        // away.
        auto index = SearchIndex(entriesFor(clips, std::move(searchTexts), collections));
        return Built{std::move(clips), std::move(index)};
    };
    auto building = takeResult(QtConcurrent::run(QThreadPool::globalInstance(), std::move(build)));
    auto built = co_await building;
    if (!self)
        co_return;
    // A library that was empty and stays empty sends no reset; the index is replaced either way.
    if (!built.clips.empty() || !m_summaries.empty()) {
        m_summaries = std::move(built.clips);
        ++m_placesRevision;
        emit summariesReset();
        changedSummaries();
    }
    m_index = std::move(built.index);
    changedIndex();
    if (loadedClips.unreadableCount > 0) {
        setLastErrorMessage(unreadableClipsMessage(loadedClips.unreadableCount));
    }
    // Clips that ran out while the program was closed go only now, because `purgeExpired` takes
    // its ids from the rows just loaded.
    purgeExpired(m_now());
}

// --- recording -----------------------------------------------------------------

std::optional<ClipSummary> ClipboardRepository::record(const ClipCapture &capture)
{
    SensitiveVerdict verdict;
    return record(capture, verdict);
}

// Refuses by pause and policy first, then either refreshes the clip with the same content hash or
// inserts a new one at row 0. Gives nothing for a refused capture. The summary returned for a new
// clip holds its texts; for a repeated one it is a copy of the row, which may lack them.
std::optional<ClipSummary> ClipboardRepository::record(const ClipCapture &capture,
                                                       SensitiveVerdict &verdict)
{
    if (m_settings.isMonitoringPaused()) {
        return std::nullopt;
    }
    const CapturePolicy policy = m_settings.capturePolicy();
    if (policy.rejection(capture, verdict)) {
        return std::nullopt;
    }
    auto item = ClipFactory::makeItem(
        capture, TerminalCleanupOptions::allSwitches(m_settings.cleansTerminalArtefacts()),
        verdict.of(capture).has_value());
    // The lifetime counts from the copy: captured at 12:00 with a lifetime of 600 seconds, the
    // clip expires at 12:10. With no lifetime set, no expiry is given here.
    if (item.isSensitive && policy.sensitiveLifetime) {
        item.expiresAt = capture.capturedAt + secondsDuration(*policy.sensitiveLifetime);
    }

    const auto existing =
        std::find_if(m_summaries.begin(), m_summaries.end(), [&](const ClipSummary &summary) {
            return summary.item.contentHash == item.contentHash;
        });
    // A repeated copy keeps its id, favourite mark, collection and first `createdAt`; only
    // `updatedAt` changes. From row 3 the clip sends `clipMoved` with 3 and 0, then `clipChanged`
    // with 0; from row 0 only the second.
    if (existing != m_summaries.end()) {
        // Taken before the erase below makes the iterator invalid.
        const auto from = static_cast<int>(existing - m_summaries.begin());
        ClipSummary refreshed = std::move(*existing);
        refreshed.item.updatedAt = capture.capturedAt;
        m_summaries.erase(existing);
        m_summaries.insert(m_summaries.begin(), refreshed);
        ++m_placesRevision;
        if (from != 0) {
            emit clipMoved(refreshed.item.id, from, 0);
        }
        emit clipChanged(refreshed.item.id, 0);
        changedSummaries();
        enqueue(StoreWrite::updateDetails(refreshed));
        // The text is the same as before, so the search text already in the index still fits; the
        // row itself may not hold one.
        reindex(refreshed, indexedSearchText(refreshed.item.id));
        return refreshed;
    }

    ClipSummary summary = summarise(std::move(item));
    m_summaries.insert(m_summaries.begin(), summary.withoutTexts());
    ++m_placesRevision;
    emit clipInserted(summary.item.id, 0);
    changedSummaries();
    // A clip just copied is the one most likely opened or pasted next.
    remember(summary);
    enqueue(StoreWrite::upsert(summary));
    // The clip just inserted stays: it stands at row 0, is counted first, and the limit is at
    // least 1. Its write is already queued, so deletions follow it.
    enforceHistoryLimit();
    reindex(summary, SearchFolding::fold(summary.searchText));
    return summary;
}

void ClipboardRepository::enforceHistoryLimit()
{
    // A setting of zero or less counts as 1.
    const auto limit =
        static_cast<std::size_t>(std::max<std::int64_t>(m_settings.historyLimit(), 1));
    if (m_summaries.size() <= limit) {
        return;
    }
    std::size_t keptOthers = 0;
    // Rows are counted from the front, so the ones further back go. With a limit of 2 and rows A,
    // B (favourite), C, D, the counter reads 0 for A and 1 for C, skips B, and reads 2 for D,
    // which is dropped. The counter makes this depend on `removeRows` asking once per row, in
    // order.
    const auto dropped = removeRows([&](const ClipSummary &summary) {
        if (summary.item.isFavorite) {
            return false;
        }
        return keptOthers++ >= limit;
    });
    if (dropped.empty()) {
        return;
    }
    m_index.remove(dropped);
    changedIndex();
    enqueue(StoreWrite::deleteClips(dropped));
}

void ClipboardRepository::purgeExpired(Date now)
{
    // The ids are gathered first because `remove` erases rows. A clip whose expiry is exactly
    // `now` is included, and with none expired `remove` returns without queuing a write.
    std::vector<Uuid> expired;
    for (const auto &summary : m_summaries) {
        if (summary.item.expiresAt && *summary.item.expiresAt <= now) {
            expired.push_back(summary.item.id);
        }
    }
    remove(expired);
}

// --- edits ---------------------------------------------------------------------

void ClipboardRepository::replaceText(const Uuid &id, std::string text)
{
    const auto it = std::find_if(m_summaries.begin(), m_summaries.end(),
                                 [&](const ClipSummary &s) { return s.item.id == id; });
    if (it == m_summaries.end()) {
        return;
    }
    // A reference into the row, which is overwritten further down: whatever is needed from the old
    // clip has to be copied before that.
    const ClipboardItem &old = it->item;
    // The new text goes through the same factory as a fresh copy, to get its normalised form,
    // hash, format and sensitivity. Only those results are taken over below; id, favourite mark,
    // collection and `createdAt` stay the clip's own.
    ClipCapture capture;
    capture.rawText = std::move(text);
    capture.sourceApplicationName = old.sourceApplicationName;
    capture.sourceBundleIdentifier = old.sourceBundleIdentifier;
    capture.capturedAt = old.createdAt;
    const auto fresh = ClipFactory::makeItem(
        capture, TerminalCleanupOptions::allSwitches(m_settings.cleansTerminalArtefacts()));

    ClipboardItem item = old;
    item.rawText = fresh.rawText;
    item.normalizedText = fresh.normalizedText;
    item.contentHash = fresh.contentHash;
    item.isSensitive = fresh.isSensitive;
    if (!old.formatWasOverridden) {
        item.detectedFormat = fresh.detectedFormat;
    }
    item.updatedAt = m_now();
    // The new text decides the expiry as a new capture's would: a secret gains one, and
    // text that is no longer secret loses it.
    const auto lifetime = m_settings.capturePolicy().sensitiveLifetime;
    // The lifetime runs from the edit, not from the first copy: a secret edited at 12:00 with 600
    // seconds to live expires at 12:10, however old the clip is.
    item.expiresAt = item.isSensitive && lifetime
                         ? std::optional<Date>(item.updatedAt + secondsDuration(*lifetime))
                         : std::nullopt;

    auto whole = summarise(std::move(item));
    *it = whole.withoutTexts();
    emit clipChanged(id, static_cast<int>(it - m_summaries.begin()));
    changedSummaries();
    // Replaces a copy of the old text that may still be in `m_readClips`.
    remember(whole);
    // Folded from `whole`, because the row just stored has lost its search text.
    m_index.update(entry(*it, SearchFolding::fold(whole.searchText)));
    changedIndex();
    // Comes last because it moves `whole`, which the lines above still read.
    enqueue(StoreWrite::upsert(std::move(whole)));
}

void ClipboardRepository::toggleFavorite(const Uuid &id)
{
    mutate(id, [](ClipboardItem &item) { item.isFavorite = !item.isFavorite; });
}

void ClipboardRepository::setFormat(ContentFormat format, const Uuid &id)
{
    mutate(id, [&](ClipboardItem &item) {
        item.detectedFormat = format;
        // Keeps a later `replaceText` from putting its own detected format over this choice.
        item.formatWasOverridden = true;
    });
}

void ClipboardRepository::assign(std::optional<Uuid> collectionID, const Uuid &id)
{
    // An empty `collectionID` takes the clip out of its collection.
    mutate(id, [&](ClipboardItem &item) { item.collectionID = collectionID; });
}

void ClipboardRepository::mutate(const Uuid &id, const std::function<void(ClipboardItem &)> &change)
{
    const auto it = std::find_if(m_summaries.begin(), m_summaries.end(),
                                 [&](const ClipSummary &s) { return s.item.id == id; });
    if (it == m_summaries.end()) {
        return;
    }
    // Title, preview and search text stay as they were made.
    change(it->item);
    it->item.updatedAt = m_now();
    emit clipChanged(id, static_cast<int>(it - m_summaries.begin()));
    changedSummaries();
    // The text has not changed, so its folded form is taken back from the index. The entry is
    // still made anew, because the collections whose rules match the clip may differ after the
    // change.
    m_index.update(entry(*it, indexedSearchText(id)));
    changedIndex();
    enqueue(StoreWrite::updateDetails(*it));
}

void ClipboardRepository::deleteClip(const Uuid &id)
{
    // Index and store are told even if no row has this id, so a clip that only the store holds is
    // deleted there as well.
    removeRows([&](const ClipSummary &s) { return s.item.id == id; });
    m_index.remove(id);
    changedIndex();
    enqueue(StoreWrite::deleteClips({id}));
}

void ClipboardRepository::clear(const ClipCollection &collection)
{
    // The rule decides, so clips that match it go even if they were never assigned to the
    // collection. The collection itself stays.
    std::vector<Uuid> ids;
    for (const auto &summary : m_summaries) {
        if (collection.rule.matches(summary.item, collection.id)) {
            ids.push_back(summary.item.id);
        }
    }
    remove(ids);
}

void ClipboardRepository::clearAll()
{
    if (!m_summaries.empty()) {
        m_summaries.clear();
        ++m_placesRevision;
        emit summariesReset();
        changedSummaries();
    }
    // Done even with no rows in memory: before a load has finished, or after it failed, the store
    // may still hold clips.
    m_index = SearchIndex();
    changedIndex();
    enqueue(StoreWrite::deleteAll());
}

void ClipboardRepository::remove(const std::vector<Uuid> &ids)
{
    if (ids.empty()) {
        return;
    }
    // A set, so that one walk over the library is enough however many clips are to go.
    const std::unordered_set<Uuid> gone(ids.begin(), ids.end());
    removeRows([&](const ClipSummary &s) { return gone.contains(s.item.id); });
    m_index.remove(ids);
    changedIndex();
    enqueue(StoreWrite::deleteClips(ids));
}

void ClipboardRepository::saveCollections(std::vector<ClipCollection> collections)
{
    // The order of the list decides: the indexes are renumbered from 0, which closes the gap a
    // deleted collection leaves.
    for (std::size_t i = 0; i < collections.size(); ++i) {
        collections[i].sortIndex = static_cast<std::int64_t>(i);
    }
    setCollections(std::move(collections));
    enqueue(StoreWrite::replaceCollections(m_collections));
    // A new name or rule can touch the entry of any clip, so all of them are made again.
    rebuildIndex();
}

void ClipboardRepository::deleteCollection(const Uuid &id)
{
    bool unfiled = false;
    for (std::size_t row = 0; row < m_summaries.size(); ++row) {
        auto &clip = m_summaries[row];
        if (clip.item.collectionID != id) {
            continue;
        }
        clip.item.collectionID.reset();
        clip.item.updatedAt = m_now();
        emit clipChanged(clip.item.id, static_cast<int>(row));
        // Queued ahead of the new collection list, so that writes applied in order do not leave a
        // clip pointing to a collection that is gone.
        enqueue(StoreWrite::updateDetails(clip));
        unfiled = true;
    }
    if (unfiled) {
        changedSummaries();
    }
    // Changed in a copy: `setCollections` compares the new list with `m_collections` and would see
    // no difference, and emit nothing, if the member were edited in place.
    auto kept = m_collections;
    std::erase_if(kept, [&](const ClipCollection &c) { return c.id == id; });
    // Also rebuilds the index, which drops the collection's name from the unfiled clips.
    saveCollections(std::move(kept));
}

// --- reading, export and import ------------------------------------------------------

std::optional<ClipSummary> ClipboardRepository::summary(const std::optional<Uuid> &id) const
{
    // What comes back is a copy of the row as held, so its texts may be missing; `fullItem` is the
    // way to get them.
    if (!id) {
        return std::nullopt;
    }
    const auto it = std::find_if(m_summaries.begin(), m_summaries.end(),
                                 [&](const ClipSummary &s) { return s.item.id == *id; });
    if (it == m_summaries.end()) {
        return std::nullopt;
    }
    return *it;
}

// Joins the row's present fields with texts from the first source that has them. The content hash
// ties the two together: texts with another hash belong to a different state of the clip and are
// not used. Gives nothing for an unknown clip, a failed read or three mismatches in a row. `id` is
// taken by value because a reference could dangle while the coroutine waits.
QCoro::Task<std::optional<ClipboardItem>> ClipboardRepository::fullItem(Uuid id)
{
    const QPointer<ClipboardRepository> self(this);
    // A text replaced and written while the store read the earlier one is read again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!held(id)) {
            co_return std::nullopt;
        }
        auto whole = unwrittenOrCached(id);
        bool fromStore = false;
        if (!whole) {
            std::optional<ClipSummary> read;
            auto reading = takeResult(m_store->loadClip(id));
            try {
                read = co_await reading;
            } catch (...) {
                if (self)
                    report(std::current_exception());
                co_return std::nullopt;
            }
            if (!self)
                co_return std::nullopt;
            // A change made while the store read is newer than what it read.
            whole = unwrittenOrCached(id);
            if (!whole) {
                whole = std::move(read);
                fromStore = true;
            }
        }
        // Looked up again, since the row may have moved or gone during the wait; no pointer into
        // the rows is kept across `co_await`.
        const auto *current = held(id);
        if (!current || !whole) {
            co_return std::nullopt;
        }
        if (whole->item.contentHash != current->item.contentHash) {
            continue;
        }
        // A text found in an unwritten write or in the cache is at hand anyway, so only one read
        // from the store is added.
        if (fromStore) {
            remember(*whole);
        }
        // Favourite mark, collection and dates come from the row: what the store read may be older
        // than details still waiting to be written.
        ClipboardItem item = current->item;
        item.rawText = std::move(whole->item.rawText);
        item.normalizedText = std::move(whole->item.normalizedText);
        co_return item;
    }
    co_return std::nullopt;
}

// The pointer holds only until the rows change, so it must not be kept across a `co_await` or an
// edit.
const ClipSummary *ClipboardRepository::held(const Uuid &id) const
{
    const auto it = std::find_if(m_summaries.begin(), m_summaries.end(),
                                 [&](const ClipSummary &s) { return s.item.id == id; });
    return it == m_summaries.end() ? nullptr : &*it;
}

std::optional<ClipSummary> ClipboardRepository::unwrittenOrCached(const Uuid &id) const
{
    // Waiting writes are newer than those in flight, which are newer than the store. A
    // details-only write carries no texts; the whole write before it, if any, is older.
    // Each list holds at most one upsert of a clip.
    for (const auto *writes : {&m_writer->queue().pending, &m_writer->inFlight()}) {
        for (const auto &write : *writes) {
            if (const auto *upsert = write.as<StoreWrite::Upsert>();
                upsert && !upsert->detailsOnly && upsert->summary.id() == id) {
                return upsert->summary;
            }
        }
    }
    // The library is looked up only for a clip read lately: a look-up walks every clip,
    // and an export asks this of each one.
    for (const auto &clip : m_readClips) {
        if (clip.id() == id) {
            const auto *current = held(id);
            // Passes over a cached copy whose text has been replaced since. The writes above are
            // returned without this check, so callers compare the hash themselves.
            if (current && clip.item.contentHash == current->item.contentHash) {
                return clip;
            }
        }
    }
    return std::nullopt;
}

void ClipboardRepository::remember(const ClipSummary &clip)
{
    // Enough for the clips in view and the one being pasted.
    constexpr std::size_t kept = 8;
    // An earlier copy of the same clip goes first, so each clip is held once, the latest in front;
    // a ninth pushes out the one unused longest at the back.
    std::erase_if(m_readClips, [&](const ClipSummary &read) { return read.id() == clip.id(); });
    m_readClips.insert(m_readClips.begin(), clip);
    if (m_readClips.size() > kept) {
        m_readClips.pop_back();
    }
}

// Answers at once and never asks the store. When it gives nothing for a clip in the library,
// `fetchWholeClip` can start the read.
std::optional<ClipSummary> ClipboardRepository::wholeClipAtHand(const Uuid &id) const
{
    const auto *current = held(id);
    if (!current) {
        return std::nullopt;
    }
    if (current->holdsTexts()) {
        return *current;
    }
    auto whole = unwrittenOrCached(id);
    if (!whole || whole->item.contentHash != current->item.contentHash) {
        return std::nullopt;
    }
    ClipSummary clip = *current;
    clip.item.rawText = std::move(whole->item.rawText);
    clip.item.normalizedText = std::move(whole->item.normalizedText);
    clip.searchText = std::move(whole->searchText);
    return clip;
}

void ClipboardRepository::fetchWholeClip(const Uuid &id)
{
    // No second read is started while one runs. If the texts are at hand or the clip is gone,
    // nothing is read and no `wholeClipArrived` follows.
    if (m_fetching.contains(id) || wholeClipAtHand(id) || !held(id)) {
        return;
    }
    m_fetching.insert(id);
    // Pointer and id are passed as parameters so that they live in the coroutine's frame; captures
    // would go with this temporary lambda at the first wait.
    [](QPointer<ClipboardRepository> self, Uuid id) -> QCoro::Task<> {
        auto reading = self->fullItem(id);
        const auto item = co_await reading;
        if (!self)
            co_return;
        // Erased after a failed read too, so that a later call can try again, and before the
        // signal, so that its receivers no longer find the clip marked as being fetched.
        self->m_fetching.erase(id);
        if (item) {
            emit self->wholeClipArrived(id);
        }
    }(QPointer<ClipboardRepository>(this), id);
}

QCoro::Task<std::optional<std::vector<ClipboardItem>>> ClipboardRepository::exportableItems()
{
    const QPointer<ClipboardRepository> self(this);
    ClipLoad stored;
    auto loading = takeResult(m_store->loadWholeClips());
    try {
        stored = co_await loading;
    } catch (...) {
        if (self)
            report(std::current_exception());
        co_return std::nullopt;
    }
    if (!self)
        co_return std::nullopt;
    // Points into `stored.clips`, which must keep its elements in place until the loop over the
    // rows is done.
    std::unordered_map<Uuid, ClipSummary *> storedById;
    storedById.reserve(stored.clips.size());
    for (auto &clip : stored.clips) {
        storedById.emplace(clip.id(), &clip);
    }
    // The library as it is now decides the clips and their fields; a text the store read
    // before its latest change is read again.
    std::vector<ClipboardItem> items;
    std::vector<Uuid> reread;
    items.reserve(m_summaries.size());
    for (const auto &summary : m_summaries) {
        ClipboardItem item = summary.item;
        // Asked before the store's answer is used, because a text not yet written is newer than
        // the one the store gave.
        auto whole = unwrittenOrCached(item.id);
        if (!whole) {
            if (const auto found = storedById.find(item.id); found != storedById.end()) {
                whole = std::move(*found->second);
            }
        }
        if (whole && whole->item.contentHash == item.contentHash) {
            item.rawText = std::move(whole->item.rawText);
            item.normalizedText = std::move(whole->item.normalizedText);
        } else {
            // The item still takes its place in the list, with the row's fields, until the second
            // loop puts the whole one there.
            reread.push_back(item.id);
        }
        items.push_back(std::move(item));
    }
    // Frees the second copy of the library before the waits below. The pointers in `storedById`
    // dangle from here on and are not used again.
    stored = ClipLoad();
    for (const auto &id : reread) {
        auto reading = fullItem(id);
        auto item = co_await reading;
        if (!self)
            co_return std::nullopt;
        // `fullItem` gives nothing both for a deleted clip and for a failed read; `held` tells
        // them apart. A clip that is still there but cannot be read ends the whole export, so no
        // list with a silent gap is returned.
        if (!item) {
            if (held(id)) {
                co_return std::nullopt; // the store could not give it, and said why
            }
            // Deleted meanwhile: left out, as a clip deleted before the export would be.
            std::erase_if(items, [&](const ClipboardItem &each) { return each.id == id; });
            continue;
        }
        for (auto &each : items) {
            if (each.id == id) {
                each = std::move(*item);
            }
        }
    }
    // Oldest first; clips with equal times keep the order of their rows.
    std::stable_sort(
        items.begin(), items.end(),
        [](const ClipboardItem &a, const ClipboardItem &b) { return a.createdAt < b.createdAt; });
    co_return items;
}

ClipImportOutcome ClipboardRepository::importItems(std::vector<ClipboardItem> items)
{
    // The file is outside input: its stated hash may not be its text's, and its ids may
    // collide with the library's or with each other.
    std::unordered_set<std::string> knownHashes;
    std::unordered_set<Uuid> knownIds;
    std::size_t heldOthers = 0;
    for (const auto &summary : m_summaries) {
        knownHashes.insert(summary.item.contentHash);
        knownIds.insert(summary.item.id);
        heldOthers += summary.item.isFavorite ? 0 : 1;
    }
    const CapturePolicy policy = m_settings.capturePolicy();
    const auto maximum =
        static_cast<std::size_t>(std::max<std::int64_t>(policy.maximumCharacterCount, 0));
    const Date now = m_now();

    ClipImportOutcome outcome;
    std::vector<ClipboardItem> candidates;
    for (auto &item : items) {
        // Each clip is counted under the first reason that applies: one both too long and expired
        // adds to `tooLong` alone. The hash is recorded only after these two checks, so a refused
        // clip does not make a later one with the same text look like a duplicate.
        if (text::hasMoreGraphemesThan(item.rawText, maximum)) {
            ++outcome.tooLong;
            continue;
        }
        if (item.expiresAt && *item.expiresAt <= now) {
            ++outcome.expired;
            continue;
        }
        item.contentHash = ClipboardItem::hash(item.rawText);
        // The insertion tests and records in one step, so the second copy of a text within the
        // file is a duplicate as well.
        if (!knownHashes.insert(item.contentHash).second) {
            ++outcome.alreadyInLibrary;
            continue;
        }
        // The expiry stated for a secret is not used: it gets this library's lifetime counted from
        // now, or none if no lifetime is set.
        if (item.isSensitive) {
            item.expiresAt = policy.sensitiveLifetime
                                 ? std::optional(now + secondsDuration(*policy.sensitiveLifetime))
                                 : std::nullopt;
        }
        candidates.push_back(std::move(item));
    }

    // The newest non-favourites take the room the history limit leaves.
    const auto limit =
        static_cast<std::size_t>(std::max<std::int64_t>(m_settings.historyLimit(), 1));
    // The comparison guards an unsigned subtraction: with a limit of 100 and 80 held there is room
    // for 20, but with 120 held the difference would wrap round to a huge number instead of 0.
    std::size_t room = limit > heldOthers ? limit - heldOthers : 0;
    // Positions are sorted instead of the clips, so room can be given by age while `candidates`
    // keeps the order of the file.
    std::vector<std::size_t> byAge(candidates.size());
    for (std::size_t i = 0; i < byAge.size(); ++i) {
        byAge[i] = i;
    }
    std::stable_sort(byAge.begin(), byAge.end(), [&](std::size_t a, std::size_t b) {
        return candidates[a].createdAt > candidates[b].createdAt;
    });
    std::vector<bool> fits(candidates.size(), false);
    // Favourites fit without using up room. With room for 1 and plain clips from Monday, Tuesday
    // and Wednesday, Wednesday's is taken and the other two are counted in `overHistoryLimit`.
    for (const std::size_t i : byAge) {
        if (candidates[i].isFavorite) {
            fits[i] = true;
        } else if (room > 0) {
            fits[i] = true;
            --room;
        } else {
            ++outcome.overHistoryLimit;
        }
    }

    std::vector<ClipboardItem> added;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (!fits[i]) {
            continue;
        }
        auto &item = candidates[i];
        // A loop, because a newly generated id is tested against the known ones as well.
        while (!knownIds.insert(item.id).second) {
            item.id = Uuid::generate();
        }
        added.push_back(std::move(item));
    }
    // Summing up each clip is most of an import's time, and each clip's is its own: the
    // clips are summed up on several threads.
    std::vector<ClipSummary> wholes(added.size());
    std::vector<std::string> folded(added.size());
    // Both lists have their full size already, each thread works on its own positions, and
    // `summarise` uses no member of the repository, so the threads share nothing they write.
    inParts(added.size(), 256, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            wholes[i] = summarise(std::move(added[i]));
            folded[i] = SearchFolding::fold(wholes[i].searchText);
        }
    });
    std::unordered_map<Uuid, std::string> addedSearchTexts;
    std::vector<StoreWrite> writes;
    writes.reserve(wholes.size());
    for (std::size_t i = 0; i < wholes.size(); ++i) {
        // The row is made while the clip is still whole; the write below then takes the clip by
        // move.
        m_summaries.push_back(wholes[i].withoutTexts());
        ++m_placesRevision;
        addedSearchTexts.emplace(wholes[i].item.id, std::move(folded[i]));
        writes.push_back(StoreWrite::upsert(std::move(wholes[i])));
        ++outcome.added;
    }
    if (outcome.added > 0) {
        m_writer->enqueueAll(std::move(writes));
        // The new rows were appended at the end and find their places here, newest first. One
        // reset stands for all of them, instead of a signal for each insertion.
        std::stable_sort(m_summaries.begin(), m_summaries.end(),
                         [](const ClipSummary &a, const ClipSummary &b) {
                             return a.item.createdAt > b.item.createdAt;
                         });
        ++m_placesRevision;
        emit summariesReset();
        changedSummaries();
        // The index being replaced does not know the new clips, so their folded texts are handed
        // over with the call.
        rebuildIndex(std::move(addedSearchTexts));
    }
    return outcome;
}

// --- quitting and errors -------------------------------------------------------------

std::vector<StoreWrite> ClipboardRepository::flushBeforeQuitting(std::chrono::milliseconds timeout)
{
    // Taken back from the writer, so that the writes are applied here and not by both. Those left
    // over are counted in the message and returned, which leaves it to the caller what becomes of
    // them.
    auto writes = m_writer->reclaimUnfinishedWrites();
    if (writes.empty()) {
        return {};
    }
    auto unapplied = StoreFlush::applyWithin(*m_store, std::move(writes), timeout);
    if (!unapplied.empty()) {
        setLastErrorMessage(unsavedChangesMessage(unapplied.size()));
    }
    return unapplied;
}

void ClipboardRepository::setLastErrorMessage(std::optional<std::string> message)
{
    if (message == m_lastErrorMessage) {
        return;
    }
    m_lastErrorMessage = std::move(message);
    emit lastErrorMessageChanged();
}

void ClipboardRepository::report(std::exception_ptr error)
{
    setLastErrorMessage(storeErrorDescription(error));
}

// --- helpers -------------------------------------------------------------------------

void ClipboardRepository::enqueue(StoreWrite write)
{
    m_writer->enqueue(std::move(write));
}

void ClipboardRepository::setCollections(std::vector<ClipCollection> collections)
{
    if (collections == m_collections) {
        return;
    }
    m_collections = std::move(collections);
    emit collectionsChanged();
}

// Takes the chosen rows out, emits their signals and returns their ids in row order. Index and
// store are not touched: that is left to the caller.
std::vector<Uuid>
ClipboardRepository::removeRows(const std::function<bool(const ClipSummary &)> &removes)
{
    std::vector<std::pair<int, Uuid>> removed;
    for (std::size_t row = 0; row < m_summaries.size(); ++row) {
        if (removes(m_summaries[row])) {
            removed.emplace_back(static_cast<int>(row), m_summaries[row].item.id);
        }
    }
    std::vector<Uuid> ids;
    if (removed.empty()) {
        return ids;
    }
    // The predicate ran once per clip above (it may count); the rows it chose go now, those
    // after the first of them moving up in place (a new list of a large library cost more
    // in fresh pages than the moves themselves).
    auto kept = m_summaries.begin() + removed.front().first;
    auto gone = removed.begin();
    // With rows A, B, C, D and B and D chosen, `kept` starts at row 1, C moves there from row 2,
    // and everything from row 2 on is erased. The signals then name row 3 for D and row 1 for B.
    for (auto row = static_cast<std::size_t>(removed.front().first); row < m_summaries.size();
         ++row) {
        if (gone != removed.end() && gone->first == static_cast<int>(row)) {
            ++gone;
        } else {
            *kept++ = std::move(m_summaries[row]);
        }
    }
    m_summaries.erase(kept, m_summaries.end());
    // The rows are in their final state before the first signal goes out, so a receiver that reads
    // the library finds none of the removed clips, even while some removals are still to be
    // announced.
    ++m_placesRevision;
    // Last row first, so that each row number still holds when its removal is applied.
    for (auto it = removed.rbegin(); it != removed.rend(); ++it) {
        emit clipRemoved(it->second, it->first);
    }
    changedSummaries();
    ids.reserve(removed.size());
    for (const auto &[row, id] : removed) {
        ids.push_back(id);
    }
    return ids;
}

void ClipboardRepository::changedSummaries()
{
    emit summariesChanged();
}

void ClipboardRepository::changedIndex()
{
    emit indexChanged();
}

ClipSummary ClipboardRepository::summarise(ClipboardItem item) const
{
    ClipSummary summary;
    // The title is made first because the search text is built from it, and `item` is moved last
    // because each line before that reads it.
    summary.title = TitleGenerator::title(item.normalizedText, item.detectedFormat);
    summary.preview = TitleGenerator::preview(item.normalizedText);
    summary.searchText = ClipFactory::searchText(summary.title, item);
    summary.lineCount = item.lineCount();
    summary.item = std::move(item);
    return summary;
}

SearchEntry ClipboardRepository::entry(const ClipSummary &summary,
                                       std::string foldedSearchText) const
{
    return entryFor(summary, std::move(foldedSearchText), m_collections);
}

std::string ClipboardRepository::indexedSearchText(const Uuid &id) const
{
    const auto *indexed = m_index.find(id);
    // A clip the index does not know gets an empty search text, and so can be found only by its
    // title and collection names.
    return indexed ? indexed->searchText : std::string();
}

void ClipboardRepository::reindex(const ClipSummary &summary, std::string foldedSearchText)
{
    m_index.insert(entry(summary, std::move(foldedSearchText)));
    changedIndex();
}

void ClipboardRepository::rebuildIndex(std::unordered_map<Uuid, std::string> addedSearchTexts)
{
    // The clips keep no search text: each comes from the index being replaced, moved.
    auto indexed = std::move(m_index).takeEntries();
    // Points into `indexed`, which has to stay unchanged until the texts have been moved out.
    std::unordered_map<Uuid, std::string *> byId;
    byId.reserve(indexed.size());
    for (auto &entry : indexed) {
        byId.emplace(entry.id, &entry.searchText);
    }
    std::vector<std::string> searchTexts;
    searchTexts.reserve(m_summaries.size());
    for (const auto &summary : m_summaries) {
        // An added text goes before one from the old index. A clip found in neither still gets an
        // empty text: `entriesFor` pairs texts and clips by position, and a skipped one would
        // shift all that follow.
        if (const auto added = addedSearchTexts.find(summary.item.id);
            added != addedSearchTexts.end()) {
            searchTexts.push_back(std::move(added->second));
        } else if (const auto found = byId.find(summary.item.id); found != byId.end()) {
            searchTexts.push_back(std::move(*found->second));
        } else {
            searchTexts.emplace_back();
        }
    }
    // Drops the old entries before the new index is built, so the two are not held at once. `byId`
    // dangles after this and is not read again.
    indexed = {};
    m_index = SearchIndex(entriesFor(m_summaries, std::move(searchTexts), m_collections));
    changedIndex();
}

std::string ClipboardRepository::collectionNames(const ClipboardItem &item,
                                                 const std::vector<ClipCollection> &collections)
{
    std::string names;
    bool first = true;
    for (const auto &collection : collections) {
        // A rule that takes in everything is left out: its name would stand in every entry, and a
        // search for it would find the whole library.
        if (collection.rule.isAll() || !collection.rule.matches(item, collection.id)) {
            continue;
        }
        // One blank between every two names, even when a name is empty.
        if (!first) {
            names += ' ';
        }
        first = false;
        names += collection.name;
    }
    return names;
}

} // namespace morvane
