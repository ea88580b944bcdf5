#pragma once

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <QObject>
#include <qcoro/qcorotask.h>

#include "app/persistence/ClipboardStore.hpp"
#include "app/persistence/StoreWriter.hpp"
#include "core/clipboard/CapturePolicy.hpp"
#include "core/clipboard/ClipCapture.hpp"
#include "core/clipboard/ClipCollection.hpp"
#include "core/clipboard/ClipboardItem.hpp"
#include "core/search/SearchIndex.hpp"

namespace morvane {

class SettingsStore;

// What an import did with each item it was given.
struct ClipImportOutcome {
    std::size_t added = 0;
    // Its text is in the library, or earlier in the same list.
    std::size_t alreadyInLibrary = 0;
    // Longer than the capture maximum.
    std::size_t tooLong = 0;
    // Its expiry had passed.
    std::size_t expired = 0;
    // No room left under the history limit.
    std::size_t overHistoryLimit = 0;

    std::size_t skipped() const { return alreadyInLibrary + tooLong + expired + overHistoryLimit; }
    bool operator==(const ClipImportOutcome &) const = default;
};

// The clip library as the running program sees it: the clips in display order, the
// collections, the search index over the clips and the last store failure to show. It
// is the only writer of that state, lives on the main thread, and mirrors every change
// into the store through its StoreWriter without waiting, except at load and at quit.
class ClipboardRepository : public QObject {
    Q_OBJECT

public:
    using Now = std::function<Date()>;

    // `settings` must outlive the repository; `now` gives the current instant.
    ClipboardRepository(
        std::shared_ptr<ClipboardStore> store, SettingsStore &settings, QObject *parent = nullptr,
        Now now = [] { return Clock::now(); });

    // Loads collections (installing the defaults when the store holds none at all) and
    // clips, builds their index away from the main thread, installs both at once and
    // purges expired clips. Failures, and stored clips that cannot be read (which stay
    // in the store), are reported through lastErrorMessage.
    QCoro::Task<> load();
    // Whether the store's clips are still to be read in: from expectLoad() (a program that
    // shows its window before the library is read) or the start of load() until load()
    // ends, however it ends. Meanwhile an empty list says nothing about the library.
    bool isLoading() const { return m_loading; }
    void expectLoad();

    // Records a capture as a new clip at the front, or moves the clip holding the same
    // text to the front; absent while monitoring is paused or when the policy refuses.
    std::optional<ClipSummary> record(const ClipCapture &capture);
    // The same, with the verdict on the capture's text when an earlier check reached it.
    std::optional<ClipSummary> record(const ClipCapture &capture, SensitiveVerdict &verdict);

    void replaceText(const Uuid &id, std::string text);
    void toggleFavorite(const Uuid &id);
    void setFormat(ContentFormat format, const Uuid &id);
    void assign(std::optional<Uuid> collectionID, const Uuid &id);
    // Removes the clip; the store is told even when no clip had the id.
    void deleteClip(const Uuid &id);
    // Removes every clip the collection's rule holds, favourites included.
    void clear(const ClipCollection &collection);
    void clearAll();
    // Removes every clip whose expiry is at or before `now`.
    void purgeExpired(Date now);
    // Stores the complete new list, each collection's sortIndex set to its position.
    void saveCollections(std::vector<ClipCollection> collections);
    // Removes the collection and, in the same step, takes every clip filed in it out of it,
    // so no clip keeps the id of a collection that is gone. The clips are written first: a
    // store interrupted between the writes still holds the collection, never a dangling id.
    void deleteCollection(const Uuid &id);

    std::optional<ClipSummary> summary(const std::optional<Uuid> &id) const;
    // The clip as the list holds it, without a copy of its texts; none when it is not held.
    const ClipSummary *held(const Uuid &id) const;
    // The clip with its whole text as captured or last replaced, for opening, copying,
    // pasting and exporting it. The text comes from a write still waiting for the store,
    // else from the few clips read last, else from the store on its own thread; the
    // other fields are the library's current ones. Absent when the library holds no
    // such clip, or the store cannot give its text.
    QCoro::Task<std::optional<ClipboardItem>> fullItem(Uuid id);
    // The clip with its texts when they are at hand without reading the store (a write
    // still waiting, or a clip read or recorded lately); absent otherwise.
    std::optional<ClipSummary> wholeClipAtHand(const Uuid &id) const;
    // Reads the clip's texts in the background unless they are at hand or being read
    // already; wholeClipArrived tells when they are at hand.
    void fetchWholeClip(const Uuid &id);
    // Every clip's item with its texts, earliest created first; read from the store off
    // the main thread. Absent when the store cannot give the texts.
    QCoro::Task<std::optional<std::vector<ClipboardItem>>> exportableItems();
    // Adds the items not yet in the library and says what became of each. Each item's
    // content hash is recomputed from its text; an item whose text is already in the
    // library, or earlier in the same list, is skipped, and so is one longer than the
    // capture maximum or whose expiry has passed; one whose id another clip holds gets a
    // fresh id. A sensitive item gets the lifetime sensitive copies get now. The import
    // never removes a clip: non-favourite items fill only the room the history limit
    // leaves, newest first; favourites are always added.
    ClipImportOutcome importItems(std::vector<ClipboardItem> items);

    // Applies every write not yet in the store, blocking up to `timeout`. Returns the
    // writes that could not be applied (rejected, or not done in time) and, when there
    // are any, says so in lastErrorMessage.
    std::vector<StoreWrite> flushBeforeQuitting(std::chrono::milliseconds timeout);

    const std::vector<ClipSummary> &summaries() const { return m_summaries; }
    // Goes up whenever a clip comes into summaries(), leaves it or moves within it: while
    // it stays the same, each clip stands where it stood.
    std::uint64_t placesRevision() const { return m_placesRevision; }
    const std::vector<ClipCollection> &collections() const { return m_collections; }
    const SearchIndex &index() const { return m_index; }
    const std::optional<std::string> &lastErrorMessage() const { return m_lastErrorMessage; }
    void setLastErrorMessage(std::optional<std::string> message);

    StoreWriter &writer() { return *m_writer; }

    // The names of the collections, other than an all-clips one, whose rule holds the
    // item, joined by one blank.
    static std::string collectionNames(const ClipboardItem &item,
                                       const std::vector<ClipCollection> &collections);

signals:
    // Every change of summaries(), after it is made.
    void summariesChanged();
    // What changed, row by row, told after the list has changed and before
    // summariesChanged, so that a list model can follow without starting over. Several
    // removals come last row first. A change that is no such step (loading, clearing
    // everything, an import's re-sort) is told by summariesReset instead.
    void clipInserted(const morvane::Uuid &id, int row);
    void clipMoved(const morvane::Uuid &id, int from, int to);
    void clipRemoved(const morvane::Uuid &id, int row);
    void clipChanged(const morvane::Uuid &id, int row);
    void summariesReset();
    void collectionsChanged();
    void indexChanged();
    void lastErrorMessageChanged();
    // A clip's texts asked for by fetchWholeClip are now at hand.
    void wholeClipArrived(const morvane::Uuid &id);
    void loadingChanged();

private:
    void report(std::exception_ptr error);
    void enqueue(StoreWrite write);
    void setCollections(std::vector<ClipCollection> collections);
    void setLoading(bool loading);
    void changedSummaries();
    void changedIndex();
    ClipSummary summarise(ClipboardItem item) const;
    SearchEntry entry(const ClipSummary &summary, std::string foldedSearchText) const;
    // The folded search text the index holds for the clip: the library's clips keep none.
    std::string indexedSearchText(const Uuid &id) const;
    void mutate(const Uuid &id, const std::function<void(ClipboardItem &)> &change);
    void remove(const std::vector<Uuid> &ids);
    // Removes the clips `removes` picks, tells their rows, and returns their ids in
    // list order.
    std::vector<Uuid> removeRows(const std::function<bool(const ClipSummary &)> &removes);
    void enforceHistoryLimit();
    void reindex(const ClipSummary &summary, std::string foldedSearchText);
    // Builds the index anew, for the collections' names; `addedSearchTexts` holds the
    // folded search texts of clips the current index does not hold yet.
    void rebuildIndex(std::unordered_map<Uuid, std::string> addedSearchTexts = {});
    // The texts of a waiting or in-flight upsert of the clip, else of the clips read last.
    std::optional<ClipSummary> unwrittenOrCached(const Uuid &id) const;
    void remember(const ClipSummary &clip);

    std::shared_ptr<ClipboardStore> m_store;
    SettingsStore &m_settings;
    Now m_now;
    StoreWriter *m_writer;
    std::vector<ClipSummary> m_summaries;
    std::uint64_t m_placesRevision = 0;
    bool m_loading = false;
    std::vector<ClipCollection> m_collections;
    SearchIndex m_index;
    // Texts of the clips read whole last, newest first; a text stands only while its
    // clip still has the same content hash.
    std::vector<ClipSummary> m_readClips;
    std::unordered_set<Uuid> m_fetching;
    std::optional<std::string> m_lastErrorMessage;
};

} // namespace morvane
