/*
 * Checks the in-memory and the persistent clipboard store, and the flush that pushes pending
 * writes into a store within a time limit. Writes reach a store either through its own methods or
 * as StoreWrite values given to apply, and results are awaited before the next step unless a test
 * is about work still running. The flush tests use a scripted store that can refuse a write or
 * hold back its answer, then a real store on disk to check the order against work already queued.
 */
#include "app/persistence/InMemoryClipboardStore.hpp"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include "app/persistence/PersistentClipboardStore.hpp"
#include "app/persistence/StoreFlush.hpp"
#include "app/support/ScriptedStore.hpp"
#include "support/TempDir.hpp"

using namespace morvane;
using test::awaitResult;

namespace {

// Each call makes a new id, so two clips with the same text are still different clips. Times are
// seconds from the reference date, and the creation time is what the stores sort by.
ClipSummary clip(std::string text, double created, double updated = 0)
{
    ClipSummary summary;
    summary.item.id = Uuid::generate();
    summary.item.rawText = std::move(text);
    summary.item.createdAt = dateFromReferenceSecondsUnchecked(created);
    summary.item.updatedAt = dateFromReferenceSecondsUnchecked(updated);
    return summary;
}

std::vector<std::string> texts(const std::vector<ClipSummary> &clips)
{
    std::vector<std::string> out;
    for (const auto &c : clips)
        out.push_back(c.item.rawText);
    return out;
}

class ClipboardStoresTest : public ::testing::Test {
protected:
};

} // namespace

TEST_F(ClipboardStoresTest, InMemoryStoreKeepsTheStoreContract)
{
    InMemoryClipboardStore store;
    EXPECT_TRUE(awaitResult(store.loadClips()).clips.empty());
    EXPECT_EQ(awaitResult(store.loadCollections()), CollectionLoad{});

    const auto oldest = clip("oldest", 1, 99); // a later update does not move it
    const auto newest = clip("newest", 3);
    auto middle = clip("middle", 2);
    awaitResult(store.upsert(oldest));
    awaitResult(store.upsert(newest));
    awaitResult(store.upsert(middle));
    // The id is already stored, so this upsert replaces the clip instead of adding a fourth.
    middle.title = "upserted again";
    middle.searchText = "Upserted Again";
    awaitResult(store.apply(StoreWrite::upsert(middle)));
    // A details write carries no texts, and the store must not take that as clearing them: the
    // favourite flag changes while the raw text and the search text stay.
    auto details = middle.withoutTexts();
    details.item.isFavorite = true;
    awaitResult(store.apply(StoreWrite::updateDetails(details)));
    // Updating the details of an unknown clip adds nothing, so it must not turn up in the load
    // below.
    awaitResult(store.updateDetails(clip("never stored", 4).withoutTexts()));
    const auto loaded = awaitResult(store.loadWholeClips()).clips;
    EXPECT_EQ(texts(loaded), (std::vector<std::string>{"newest", "middle", "oldest"}));
    EXPECT_EQ(loaded[1].title, "upserted again");
    EXPECT_TRUE(loaded[1].item.isFavorite);
    EXPECT_EQ(loaded[1].searchText, "Upserted Again") << "details leave the search text";
    const auto lean = awaitResult(store.loadClips());
    EXPECT_EQ(lean.clips, (std::vector{loaded[0].withoutTexts(), loaded[1].withoutTexts(),
                                       loaded[2].withoutTexts()}))
        << "the library's load leaves the texts out";
    // The folded texts line up with the clips by index, with an empty string for a clip that has
    // no search text.
    EXPECT_EQ(lean.foldedSearchTexts, (std::vector<std::string>{"", "upserted again", ""}));

    const auto collections = ClipCollection::defaults();
    awaitResult(store.apply(StoreWrite::replaceCollections(collections)));
    // An empty delete does nothing, and in the next one the unknown id is passed over while the
    // known one is still removed.
    awaitResult(store.apply(StoreWrite::deleteClips({})));
    awaitResult(store.apply(StoreWrite::deleteClips({Uuid::generate(), newest.item.id})));
    EXPECT_EQ(texts(awaitResult(store.loadWholeClips()).clips),
              (std::vector<std::string>{"middle", "oldest"}));

    // Deleting everything covers the clips only; collections go when they are replaced by an empty
    // list.
    awaitResult(store.apply(StoreWrite::deleteAll()));
    EXPECT_TRUE(awaitResult(store.loadClips()).clips.empty());
    EXPECT_EQ(awaitResult(store.loadCollections()).collections, collections);
    awaitResult(store.replaceCollections({}));
    EXPECT_TRUE(awaitResult(store.loadCollections()).collections.empty());
}

TEST_F(ClipboardStoresTest, PersistentStoreKeepsWritesAndSaysWhenItCannotOpen)
{
    test::TempDir dir;
    const auto first = clip("first", 1);
    {
        // The inner scope closes this store before the next one opens, so the clip loaded
        // afterwards has to come from disk.
        const auto store = PersistentClipboardStore::open(dir.path());
        awaitResult(store->apply(StoreWrite::upsert(first)));
    }
    const auto store = PersistentClipboardStore::open(dir.path());
    EXPECT_EQ(awaitResult(store->loadWholeClips()).clips, std::vector{first});

    // The store file has to go first, since a folder cannot be created over a file of the same
    // name. The folder then makes opening fail.
    std::filesystem::remove(dir / "Morvane.store");
    std::filesystem::create_directory(dir / "Morvane.store");
    try {
        PersistentClipboardStore::open(dir.path());
        ADD_FAILURE() << "opened a folder as a store";
    } catch (const Failure<ClipboardStoreError> &failure) {
        EXPECT_EQ(failure.error().kind, ClipboardStoreError::Kind::containerUnavailable);
        EXPECT_EQ(failure.error().description().rfind("Morvane could not open its library: ", 0),
                  0u);
    }
}

// Writes go to the store one at a time, each waiting for the answer to the one before. What comes
// back is the list a caller still has to deal with.
TEST_F(ClipboardStoresTest, FlushAppliesWritesInOrderAndReturnsThoseNotApplied)
{
    const auto a = StoreWrite::upsert(clip("a", 1));
    const auto b = StoreWrite::upsert(clip("b", 2));
    const auto c = StoreWrite::deleteAll();

    test::ScriptedStore store;
    EXPECT_TRUE(StoreFlush::applyWithin(store, {}, std::chrono::seconds(2)).empty());
    EXPECT_TRUE(store.calls.empty());

    store.failure = [&](const StoreWrite &write) -> std::optional<std::string> {
        if (write == b)
            return "the disk is full";
        return std::nullopt;
    };
    // A refused write does not stop the flush: c is still sent after b fails, and b alone is
    // returned.
    EXPECT_EQ(StoreFlush::applyWithin(store, {a, b, c}, std::chrono::seconds(2)), std::vector{b});
    EXPECT_EQ(store.received(), (std::vector{a, b, c}));

    // A store that never answers: the flush gives up at the time limit, starts nothing
    // after the first write, and reports all three.
    test::ScriptedStore silent;
    silent.holds = true;
    // The first write is returned too, although the store has already received it. A returned
    // write is therefore one not confirmed in time, and it may still take effect later.
    EXPECT_EQ(StoreFlush::applyWithin(silent, {a, b, c}, std::chrono::milliseconds(50)),
              (std::vector{a, b, c}));
    EXPECT_EQ(silent.calls.size(), 1u);
    silent.finish(0); // answering late starts nothing more
    EXPECT_EQ(silent.calls.size(), 1u);
}

TEST_F(ClipboardStoresTest, FlushReachesThePersistentStoreBehindItsRunningWork)
{
    test::TempDir dir;
    const auto store = PersistentClipboardStore::open(dir.path());
    const auto kept = clip("kept", 1);
    const auto gone = clip("gone", 2);
    // Work already queued on the store's thread runs first; the flush's writes follow.
    store->upsert(gone);
    // The delete shows the order: had the flush overtaken the queued upsert, the delete would have
    // found nothing and "gone" would have been stored after it.
    EXPECT_TRUE(StoreFlush::applyWithin(
                    *store, {StoreWrite::upsert(kept), StoreWrite::deleteClips({gone.item.id})},
                    std::chrono::seconds(5))
                    .empty());
    // Reads through a second store on the same folder, so the result does not rest on anything the
    // first one holds in memory.
    EXPECT_EQ(awaitResult(PersistentClipboardStore::open(dir.path())->loadWholeClips()).clips,
              std::vector{kept});
}
