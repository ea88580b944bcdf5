/*
 * Checks how a queue merges each new store write into those still pending. append takes one write
 * and appendAll a batch, and both must leave the same pending list, order included. The table test
 * works with small fake summaries; the second test uses the real summary type, because merging
 * details into a whole write depends on its text fields.
 */
#include "core/persistence/StoreWrite.hpp"

#include <gtest/gtest.h>

using namespace morvane;

namespace {

// The queue needs of a summary only `item.id`; the title tells versions apart.
struct FakeItem {
    Uuid id;
    bool operator==(const FakeItem &) const = default;
};
struct FakeSummary {
    FakeItem item;
    std::string title;
    bool operator==(const FakeSummary &) const = default;
};

using Write = BasicStoreWrite<FakeSummary>;
using Queue = BasicWriteQueue<FakeSummary>;

// The letter goes into the first byte and the others stay zero, so a letter gives the same id each
// time and writes built separately compare equal. Clips use capitals and the collection uses z,
// which keeps their ids apart.
Uuid clip(char name)
{
    std::array<std::uint8_t, 16> bytes{};
    bytes[0] = static_cast<std::uint8_t>(name);
    return Uuid(bytes);
}

Write upsert(char name, std::string title = "first")
{
    return Write::upsert({{clip(name)}, std::move(title)});
}

// Makes a single delete for all the named clips, in the order given; an empty list makes a delete
// of nothing.
Write remove(std::initializer_list<char> names)
{
    std::vector<Uuid> ids;
    for (char n : names)
        ids.push_back(clip(n));
    return Write::deleteClips(ids);
}

// Only the name varies, so X and Y act as an older and a newer list holding the same collection
// id.
Write collections(const char *name)
{
    return Write::replaceCollections(
        {ClipCollection{clip('z'), name, "folder", CollectionRule::all(), 0}});
}

} // namespace

// A newer upsert replaces the clip's pending one where it stands, even ahead of another clip's
// delete. A delete first drops the upserts of its clips, then joins the last write if that is also
// a delete: with remove A, upsert B, remove B the upsert goes, remove A is last again, and one
// delete of A and B remains. An upsert after a delete of its own clip must stay behind it, or the
// clip would be lost. deleteAll clears everything but collections, and new collections replace the
// old ones and go last.
TEST(WriteQueue, MergesEachNewWriteIntoThePendingOnes)
{
    struct Case {
        const char *name;
        std::vector<Write> appended;
        std::vector<Write> pending;
    };
    const Case cases[] = {
        {"empty delete on an empty queue", {remove({})}, {}},
        {"each kind alone", {upsert('A')}, {upsert('A')}},
        {"deleteAll alone", {Write::deleteAll()}, {Write::deleteAll()}},
        {"upsert overwrites in place",
         {upsert('A'), upsert('B'), upsert('A', "second")},
         {upsert('A', "second"), upsert('B')}},
        {"delete drops the clip's upsert",
         {upsert('A'), upsert('B'), remove({'A'})},
         {upsert('B'), remove({'A'})}},
        {"delete after another kind goes last",
         {remove({'A'}), upsert('B'), remove({'C'})},
         {remove({'A'}), upsert('B'), remove({'C'})}},
        {"delete absorbed by the delete left last",
         {remove({'A'}), upsert('B'), remove({'B'})},
         {remove({'A', 'B'})}},
        {"delete extends without repeating ids",
         {remove({'A', 'B'}), remove({'B', 'C'})},
         {remove({'A', 'B', 'C'})}},
        {"upsert merges where a delete has moved it",
         {upsert('A'), upsert('B'), remove({'A'}), upsert('B', "second")},
         {upsert('B', "second"), remove({'A'})}},
        {"upsert after delete of the same clip",
         {remove({'A'}), upsert('A')},
         {remove({'A'}), upsert('A')}},
        {"upsert never merges past a delete",
         {upsert('A'), remove({'B'}), upsert('A', "second")},
         {upsert('A', "second"), remove({'B'})}},
        {"empty delete changes nothing", {upsert('A'), remove({})}, {upsert('A')}},
        {"deleteAll keeps only collections",
         {collections("X"), upsert('A'), remove({'B'}), Write::deleteAll()},
         {collections("X"), Write::deleteAll()}},
        {"one deleteAll at most",
         {Write::deleteAll(), upsert('A'), Write::deleteAll()},
         {Write::deleteAll()}},
        {"latest collections go last",
         {collections("X"), upsert('A'), collections("Y")},
         {upsert('A'), collections("Y")}},
        {"deletes split by collections stay apart",
         {remove({'A'}), collections("X"), remove({'B'}), collections("Y")},
         {remove({'A'}), remove({'B'}), collections("Y")}},
    };
    for (const auto &c : cases) {
        Queue queue;
        for (const auto &write : c.appended)
            queue.append(write);
        EXPECT_EQ(queue.pending, c.pending) << c.name;
        // Handed over all at once from any point on, the writes end the same.
        for (std::size_t split = 0; split <= c.appended.size(); ++split) {
            Queue batched;
            for (std::size_t i = 0; i < split; ++i)
                batched.append(c.appended[i]);
            // The split runs from 0, where the whole list is one batch, to the full length, where
            // the batch is empty; a row of four writes is tried at five points. The cast is there
            // because iterator offsets are signed.
            batched.appendAll(
                {c.appended.begin() + static_cast<std::ptrdiff_t>(split), c.appended.end()});
            EXPECT_EQ(batched.pending, c.pending) << c.name << ", all at once from " << split;
        }
    }
}

TEST(WriteQueue, DetailsMergedIntoAWholeWriteKeepItsTexts)
{
    ClipSummary whole;
    whole.item.id = clip('A');
    whole.item.rawText = "raw";
    whole.item.normalizedText = "cleaned";
    whole.searchText = "searched";
    auto details = whole.withoutTexts();
    details.item.isFavorite = true;
    // The expected result: the newer details, favourite flag included, with the three texts of the
    // earlier whole write put back.
    auto merged = details;
    merged.item.rawText = "raw";
    merged.item.normalizedText = "cleaned";
    merged.searchText = "searched";

    WriteQueue detailsAfterWhole;
    detailsAfterWhole.append(StoreWrite::upsert(whole));
    detailsAfterWhole.append(StoreWrite::updateDetails(details));
    // Calling front() on an empty vector is undefined, so ASSERT has to end the test before that.
    ASSERT_EQ(detailsAfterWhole.pending.size(), 1u);
    EXPECT_EQ(detailsAfterWhole.pending.front(), StoreWrite::upsert(merged));

    WriteQueue bothAtOnce;
    std::vector<StoreWrite> both(2, StoreWrite::upsert(whole));
    both[1] = StoreWrite::updateDetails(details);
    bothAtOnce.appendAll(std::move(both));
    EXPECT_EQ(bothAtOnce.pending, detailsAfterWhole.pending);

    // With no whole write pending there are no texts to keep, so the newer details replace the
    // older ones and the write stays an update of details.
    WriteQueue detailsAfterDetails;
    detailsAfterDetails.append(StoreWrite::updateDetails(whole.withoutTexts()));
    detailsAfterDetails.append(StoreWrite::updateDetails(details));
    ASSERT_EQ(detailsAfterDetails.pending.size(), 1u);
    EXPECT_EQ(detailsAfterDetails.pending.front(), StoreWrite::updateDetails(details));

    // A later whole write replaces pending details outright, so the favourite flag they set does
    // not survive.
    WriteQueue wholeAfterDetails;
    wholeAfterDetails.append(StoreWrite::updateDetails(details));
    wholeAfterDetails.append(StoreWrite::upsert(whole));
    ASSERT_EQ(wholeAfterDetails.pending.size(), 1u);
    EXPECT_EQ(wholeAfterDetails.pending.front(), StoreWrite::upsert(whole));
}
