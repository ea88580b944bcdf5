/*
 * Checks how the writer queues store writes, hands them to the store in batches and keeps what
 * could not be saved. The fixture pairs a writer with a scripted store that either holds its
 * answers until finish(index) is called or answers through a failure function. A test enqueues
 * writes, calls test::settleEvents() so that the scheduled drain can run, then compares what the
 * store received with what the writer still has in flight or queued. The settle calls matter:
 * writes made between two of them belong to one turn and can travel together.
 */
#include "app/persistence/StoreWriter.hpp"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include "app/support/ScriptedStore.hpp"

using namespace morvane;
using test::ScriptedStore;

namespace {

// The character becomes the first id byte and the other 15 stay zero, so two separate calls to
// clip('A') give the same id. The tests rely on this to build expected writes and to delete a clip
// by the id of one saved earlier.
ClipSummary clip(char name, std::string title = "first")
{
    ClipSummary summary;
    std::array<std::uint8_t, 16> bytes{};
    bytes[0] = static_cast<std::uint8_t>(name);
    summary.item.id = Uuid(bytes);
    summary.title = std::move(title);
    return summary;
}

StoreWrite upsert(char name, std::string title = "first")
{
    return StoreWrite::upsert(clip(name, std::move(title)));
}

class StoreWriterTest : public ::testing::Test {
protected:
    // Must stay declared above the writer, whose initializer reads it. The fixture keeps its own
    // share of the store, so a test can still call finish() after the writer is gone.
    std::shared_ptr<ScriptedStore> store = std::make_shared<ScriptedStore>();
    std::unique_ptr<StoreWriter> writer = std::make_unique<StoreWriter>(store);
    std::vector<std::string> errors;

    void SetUp() override
    {
        // Set on this writer alone. A test that builds another one in its place gets no error
        // collection unless it sets the handler again.
        writer->onError = [this](std::exception_ptr error) {
            errors.push_back(storeErrorDescription(error));
        };
    }
};

} // namespace

TEST_F(StoreWriterTest, HandsTheStoreAllThatWaitsAsOneWholeInOrder)
{
    store->holds = true;
    writer->enqueue(upsert('A'));
    writer->enqueue(upsert('B'));
    writer->enqueue(upsert('C'));
    EXPECT_TRUE(writer->isDraining());
    EXPECT_TRUE(store->calls.empty()) << "the drain starts from the event loop";

    test::settleEvents();
    const std::vector first{upsert('A'), upsert('B'), upsert('C')};
    EXPECT_EQ(store->received(), first);
    EXPECT_EQ(writer->inFlight(), first);
    // What comes while the store works waits for the next whole.
    writer->enqueue(upsert('D'));
    // The index counts calls over the whole test, not within a batch: A, B and C are 0, 1 and 2,
    // and D becomes 3.
    store->finish(0);
    store->finish(1);
    test::settleEvents();
    EXPECT_EQ(store->calls.size(), 3u) << "the first whole is not done yet";
    store->finish(2);
    test::settleEvents();
    EXPECT_EQ(writer->inFlight(), std::vector{upsert('D')});
    store->finish(3);
    test::settleEvents();
    EXPECT_EQ(store->received(), (std::vector{upsert('A'), upsert('B'), upsert('C'), upsert('D')}));
    EXPECT_FALSE(writer->isDraining());
    EXPECT_TRUE(writer->inFlight().empty());
}

TEST_F(StoreWriterTest, MergesWritesMadeInOneTurnButNotWithTheWriteInFlight)
{
    store->holds = true;
    writer->enqueue(upsert('A', "one"));
    // Both writes for A are still waiting, so the later one replaces the earlier and "one" never
    // reaches the store. "three" comes after the hand-over and has to go out as a call of its own,
    // which is why finish(1) exists.
    writer->enqueue(upsert('A', "two"));
    test::settleEvents();
    writer->enqueue(upsert('A', "three"));
    store->finish(0);
    test::settleEvents();
    store->finish(1);
    test::settleEvents();
    EXPECT_EQ(store->received(), (std::vector{upsert('A', "two"), upsert('A', "three")}));
}

TEST_F(StoreWriterTest, KeepsARejectedWholeAndRetriesItWithTheNextChange)
{
    bool diskFull = true;
    // Captures diskFull by reference, so clearing the flag further down changes the store's
    // answers without a new function.
    store->failure = [&](const StoreWrite &write) -> std::optional<std::string> {
        if (diskFull && write == upsert('B'))
            return "the disk is full";
        return std::nullopt;
    };
    writer->enqueue(upsert('A'));
    writer->enqueue(upsert('B'));
    test::settleEvents();
    // One message for the batch, although two writes are kept because of it.
    EXPECT_EQ(errors, std::vector<std::string>{"Morvane could not save a clip: the disk is full"});
    // The whole failed, so A, applied with it, is kept too.
    EXPECT_EQ(writer->queue().pending, (std::vector{upsert('A'), upsert('B')}));
    EXPECT_TRUE(writer->inFlight().empty());
    EXPECT_FALSE(writer->isDraining());

    // The next change merges into the kept writes (B is deleted, so its save goes) and
    // starts a drain that tries A again first.
    diskFull = false;
    writer->enqueue(StoreWrite::deleteClips({clip('B').item.id}));
    test::settleEvents();
    // received() lists attempts, refused ones included: A and B from the failed batch, then A
    // again and the delete that took B's place.
    EXPECT_EQ(store->received(), (std::vector{upsert('A'), upsert('B'), upsert('A'),
                                              StoreWrite::deleteClips({clip('B').item.id})}));
    EXPECT_TRUE(writer->queue().pending.empty());
    EXPECT_FALSE(writer->isDraining());

    // A rejected write is also what the quit flush gets back.
    diskFull = true;
    store->failure = [&](const StoreWrite &) -> std::optional<std::string> {
        return "the disk is full";
    };
    writer->enqueue(upsert('C', "kept"));
    test::settleEvents();
    // The refused write went back to the queue, so it is returned although nothing is in flight.
    EXPECT_EQ(writer->reclaimUnfinishedWrites(), std::vector{upsert('C', "kept")});
}

TEST_F(StoreWriterTest, AnEmptyDeleteOnAnIdleWriterStartsNothing)
{
    writer->enqueue(StoreWrite::deleteClips({}));
    EXPECT_FALSE(writer->isDraining());
    test::settleEvents();
    EXPECT_TRUE(store->calls.empty());
    EXPECT_TRUE(errors.empty());
}

TEST_F(StoreWriterTest, ReclaimTakesTheWriteInFlightAndTheQueue)
{
    EXPECT_TRUE(writer->reclaimUnfinishedWrites().empty());

    store->holds = true;
    writer->enqueue(upsert('A'));
    test::settleEvents();
    writer->enqueue(upsert('B'));
    writer->enqueue(StoreWrite::deleteClips({clip('C').item.id}));
    // The write in flight comes first and the queued ones follow in the order they were made, so
    // saving the list from front to back keeps the order of changes.
    EXPECT_EQ(
        writer->reclaimUnfinishedWrites(),
        (std::vector{upsert('A'), upsert('B'), StoreWrite::deleteClips({clip('C').item.id})}));
    EXPECT_TRUE(writer->queue().pending.empty());
    EXPECT_TRUE(writer->inFlight().empty());

    // The running drain picks up a write made after the reclaim once the store answers.
    writer->enqueue(upsert('D'));
    // Answers call 0, the A that was already reclaimed. D then goes out as call 1, while B and the
    // delete stay away from the store because the reclaim emptied the queue.
    store->finish(0);
    test::settleEvents();
    store->finish(1);
    test::settleEvents();
    EXPECT_EQ(store->received(), (std::vector{upsert('A'), upsert('D')}));
    EXPECT_FALSE(writer->isDraining());
}

TEST_F(StoreWriterTest, AWriterGoneWhileTheStoreWorksIsLeftAlone)
{
    store->holds = true;
    writer->enqueue(upsert('A'));
    test::settleEvents();
    writer->enqueue(upsert('B'));
    writer.reset();
    store->finish(0);
    test::settleEvents();
    // B was waiting when the writer went away. The late answer for A must not start another batch,
    // so the count stays at one.
    EXPECT_EQ(store->calls.size(), 1u);

    // A drain scheduled for a writer that is gone by then never runs.
    writer = std::make_unique<StoreWriter>(store);
    writer->enqueue(upsert('C'));
    // Destroyed before the event loop has turned, so the drain for C is scheduled but has not
    // started.
    writer.reset();
    test::settleEvents();
    EXPECT_EQ(store->calls.size(), 1u);
}
