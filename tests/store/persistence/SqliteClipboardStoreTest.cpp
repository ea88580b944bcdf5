/*
 * Checks the clipboard library's store: full round trips, partial updates, writes applied as one
 * transaction, unreadable records, removal of deleted text from disk, and the move from the first
 * table layout. Clips have two load forms, a lean one without the long texts but with folded
 * search texts beside it, and a whole one, and the tests compare the two. Writes go either through
 * direct methods or as StoreWrite values through apply and applyAll. A second raw connection to
 * the same file plants bad rows and refusing triggers, and reads what was really committed.
 */
#include "store/persistence/SqliteClipboardStore.hpp"

#include <fstream>
#include <limits>
#include <optional>
#include <unordered_map>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

#include "core/persistence/StoredClip.hpp"
#include "core/search/SearchFolding.hpp"
#include "core/shared/Error.hpp"
#include "support/FirstLayoutClipStore.hpp"
#include "support/TempDir.hpp"

namespace sqlite_clipboard_store_test {

using namespace morvane;

namespace {

// Gives a new identifier on each call, so two clips of equal text are still different records. The
// hash, preview and line count are worked out from the text given here; a test that changes
// rawText afterwards leaves them as they were.
ClipSummary clip(std::string text, double created, std::string title = "title")
{
    ClipSummary summary;
    auto &item = summary.item;
    item.id = Uuid::generate();
    item.rawText = text;
    item.normalizedText = text;
    item.createdAt = dateFromReferenceSecondsUnchecked(created);
    item.updatedAt = item.createdAt;
    item.contentHash = ClipboardItem::hash(text);
    summary.title = std::move(title);
    summary.preview = text.substr(0, 10);
    summary.searchText = text;
    summary.lineCount = ClipboardItem::lineCount(text);
    return summary;
}

// Turns whole clips into the form loadClips returns, so that one list of clips can serve as the
// expected value for both loads.
std::vector<ClipSummary> withoutTexts(const std::vector<ClipSummary> &list)
{
    std::vector<ClipSummary> out;
    for (const auto &s : list)
        out.push_back(s.withoutTexts());
    return out;
}

ClipCollection collection(std::string name, std::int64_t sortIndex,
                          CollectionRule rule = CollectionRule::custom())
{
    return {Uuid::generate(), std::move(name), "folder", std::move(rule), sortIndex};
}

std::vector<std::string> names(const std::vector<ClipCollection> &list)
{
    std::vector<std::string> out;
    for (const auto &c : list)
        out.push_back(c.name);
    return out;
}

std::vector<Uuid> ids(const std::vector<ClipSummary> &list)
{
    std::vector<Uuid> out;
    for (const auto &s : list)
        out.push_back(s.item.id);
    return out;
}

// Another connection to the same file, as a test's way to reach under the store.
SQLite::Database rawConnection(const std::filesystem::path &path)
{
    return SQLite::Database(path.string(), SQLite::OPEN_READWRITE);
}

// Success gives a text of its own, so a test can check for it as plainly as for a failure message.
// Exceptions of other types pass through and fail the test.
std::string failureText(const std::function<void()> &operation)
{
    try {
        operation();
    } catch (const Failure<ClipboardStoreError> &failure) {
        return failure.error().description();
    }
    return "no failure";
}

// The path lies in a subfolder that nothing here creates, so opening the store has to make it. The
// folder is declared before the path that is built from it.
class SqliteClipboardStoreTest : public ::testing::Test {
protected:
    test::TempDir dir;
    std::filesystem::path path = dir / "Morvane" / SqliteClipboardStore::fileName;
};

} // namespace

TEST_F(SqliteClipboardStoreTest, KeepsEveryFieldAcrossReopeningNewestFirst)
{
    auto full = clip("caf\u00E9 \u05E9\u05DC\u05D5\u05DD \xF0\x9F\x98\x80 with a\0NUL", 100);
    // The literal ends at its \0 on becoming a std::string, so the text so far stops after "with
    // a". The real NUL is added here with "tail" behind it; a store that wrote or read the text as
    // a C string would lose the tail.
    full.item.rawText.push_back('\0');
    full.item.rawText += "tail";
    auto &item = full.item;
    item.detectedFormat = ContentFormat::claudeResponse;
    item.sourceApplicationName = "Claude Code";
    item.sourceBundleIdentifier = "com.anthropic.claude";
    // The odd number of nanoseconds shows whether times keep their part below a second, which
    // rounding to milliseconds or seconds would cut off.
    item.updatedAt = item.createdAt + std::chrono::nanoseconds(123'456'789);
    item.isFavorite = true;
    item.collectionID = Uuid::generate();
    item.formatWasOverridden = true;
    item.isSensitive = true;
    item.expiresAt = item.createdAt + std::chrono::seconds(300);
    // The text has a single line, so 7 can come back only if the count is stored with the clip and
    // not worked out again on loading.
    full.lineCount = 7;
    const auto oldest = clip("oldest", 10);
    const auto newest = clip("newest", 1000);
    auto undated = clip("undated", 0);
    // The earliest date stands for a clip without a real one. It must survive the round trip and
    // sort behind the clip created at 10.
    undated.item.createdAt = distantPast;

    {
        SqliteClipboardStore store(path);
        EXPECT_TRUE(store.loadClips().clips.empty());
        EXPECT_EQ(store.loadCollections(), CollectionLoad{});
        for (const auto &summary : {oldest, newest, full, undated})
            store.upsert(summary);
    }
    SqliteClipboardStore reopened(path);
    // Creation times 1000, 100, 10 and the distant past give this order, which differs from the
    // order of writing, so the load has to sort.
    const std::vector wholeClips{newest, full, oldest, undated};
    const auto lean = reopened.loadClips();
    EXPECT_EQ(lean.clips, withoutTexts(wholeClips)) << "the library's load";
    std::vector<std::string> folded;
    // The folded texts form a list of their own that runs in step with the clips: entry i belongs
    // to clip i. They are folded from the search text, which the lean clips themselves do not
    // carry.
    for (const auto &whole : wholeClips)
        folded.push_back(SearchFolding::fold(whole.searchText));
    EXPECT_EQ(lean.foldedSearchTexts, folded);
    EXPECT_EQ(reopened.loadWholeClips().clips, wholeClips);
    EXPECT_EQ(reopened.loadClip(full.item.id), full) << "one clip read alone";
    EXPECT_EQ(reopened.loadClip(Uuid::generate()), std::nullopt);
}

TEST_F(SqliteClipboardStoreTest, UpsertReplacesTheRecordWithTheSameId)
{
    SqliteClipboardStore store(path);
    auto first = clip("first", 1);
    first.item.sourceApplicationName = "Terminal";
    first.item.expiresAt = first.item.createdAt;
    store.upsert(first);
    store.upsert(clip("other", 2));

    auto changed = first;
    changed.title = "renamed";
    // Fields that were set and are now absent must be cleared in the record. An update that wrote
    // only the fields present would leave "Terminal" and the old expiry in place.
    changed.item.sourceApplicationName.reset();
    changed.item.expiresAt.reset();
    store.upsert(changed);

    const auto loaded = store.loadWholeClips().clips;
    ASSERT_EQ(loaded.size(), 2u);
    // The clip created at 2 comes first, so the changed one, created at 1, is at index 1.
    // Replacing it must not alter its place.
    EXPECT_EQ(loaded[1], changed);
}

TEST_F(SqliteClipboardStoreTest, DetailsAloneChangeAStoredClipAndKeepItsTexts)
{
    SqliteClipboardStore store(path);
    const auto first = clip("first line\nsecond line", 1);
    store.upsert(first);

    // The copy carries no texts, as a clip from the lean load does not. Writing it with a full
    // upsert would replace the stored texts with nothing, which is why details have a write of
    // their own.
    auto changed = first.withoutTexts();
    changed.item.isFavorite = true;
    changed.item.collectionID = Uuid::generate();
    changed.item.updatedAt = first.item.createdAt + std::chrono::seconds(5);
    changed.title = "renamed";
    store.apply(StoreWrite::updateDetails(changed));
    // Expected is the new details joined with the three texts of the first version: raw,
    // normalized and search text.
    auto expected = changed;
    expected.item.rawText = first.item.rawText;
    expected.item.normalizedText = first.item.normalizedText;
    expected.searchText = first.searchText;
    EXPECT_EQ(store.loadClip(first.item.id), expected);

    // Details never make a record: it would be a clip without its text.
    store.updateDetails(clip("never stored", 2).withoutTexts());
    EXPECT_EQ(store.loadWholeClips().clips, std::vector{expected});
}

TEST_F(SqliteClipboardStoreTest, AppliesEachKindOfWrite)
{
    SqliteClipboardStore store(path);
    const auto a = clip("a", 1);
    const auto b = clip("b", 2);
    const auto c = clip("c", 3);
    const auto kept = collection("Kept", 0);

    store.apply(StoreWrite::upsert(a));
    store.apply(StoreWrite::upsert(b));
    store.apply(StoreWrite::upsert(c));
    store.apply(StoreWrite::replaceCollections({kept}));
    EXPECT_EQ(ids(store.loadClips().clips), (std::vector{c.item.id, b.item.id, a.item.id}));

    // Neither an empty list nor an identifier the store does not know may fail or remove a clip.
    // In the mixed list further down, the unknown one must not keep b from being deleted.
    store.apply(StoreWrite::deleteClips({}));
    store.apply(StoreWrite::deleteClips({Uuid::generate()}));
    EXPECT_EQ(store.loadClips().clips.size(), 3u);

    store.apply(StoreWrite::deleteClips({b.item.id, Uuid::generate()}));
    EXPECT_EQ(ids(store.loadClips().clips), (std::vector{c.item.id, a.item.id}));

    // Clearing the clips leaves the collections alone; they go only when replaced by an empty
    // list.
    store.apply(StoreWrite::deleteAll());
    EXPECT_TRUE(store.loadClips().clips.empty());
    EXPECT_EQ(store.loadCollections().collections, std::vector{kept});

    store.apply(StoreWrite::replaceCollections({}));
    EXPECT_TRUE(store.loadCollections().collections.empty());
}

TEST_F(SqliteClipboardStoreTest, LoadsCollectionsInSortOrder)
{
    SqliteClipboardStore store(path);
    // Written in the order 2, 0, 1, so a load in order of insertion would not pass. The second
    // replacement must also leave nothing of these three behind.
    store.replaceCollections({collection("Two", 2), collection("Zero", 0), collection("One", 1)});
    EXPECT_EQ(names(store.loadCollections().collections),
              (std::vector<std::string>{"Zero", "One", "Two"}));
    const auto defaults = ClipCollection::defaults();
    store.replaceCollections(defaults);
    EXPECT_EQ(store.loadCollections().collections, defaults);
}

TEST_F(SqliteClipboardStoreTest, KeepsUnreadableCollectionsUntouchedAndCountsThem)
{
    SqliteClipboardStore store(path);
    store.replaceCollections({collection("Work", 0)});
    {
        // The record is sound as a row but has a rule this program does not know. It has to be put
        // in from outside, since the store's own writes take a CollectionRule.
        auto raw = rawConnection(path);
        raw.exec("INSERT INTO collections (identifier, name, symbolName, ruleData, sortIndex)"
                 " VALUES ('8F1C2D5E-0000-4000-8000-000000000001', 'Later', 'star',"
                 " '{\"someLaterRule\":{}}', 1)");
    }
    auto load = store.loadCollections();
    EXPECT_EQ(names(load.collections), std::vector<std::string>{"Work"});
    EXPECT_EQ(load.unreadableCount, 1u);

    // Saving the readable ones again leaves the unreadable record as it was.
    store.replaceCollections({collection("Home", 0)});
    load = store.loadCollections();
    EXPECT_EQ(names(load.collections), std::vector<std::string>{"Home"});
    EXPECT_EQ(load.unreadableCount, 1u);
    auto raw = rawConnection(path);
    EXPECT_EQ(raw.execAndGet("SELECT ruleData FROM collections WHERE name = 'Later'").getString(),
              "{\"someLaterRule\":{}}");
}

TEST_F(SqliteClipboardStoreTest, AFailedWriteLeavesTheStoreAsItWasAndSaysWhat)
{
    SqliteClipboardStore store(path);
    const auto first = clip("first", 1);
    store.upsert(first);
    store.replaceCollections({collection("Old", 0)});
    {
        // One trigger covers new rows and one covers changed rows, so both the new clip and the
        // edited one are refused whichever statement the store uses for a clip it already holds.
        auto raw = rawConnection(path);
        raw.exec("CREATE TRIGGER refuseClip BEFORE INSERT ON clips WHEN NEW.rawText = 'refused'"
                 " BEGIN SELECT RAISE(ABORT, 'disk says no'); END");
        raw.exec("CREATE TRIGGER refuseUpdate BEFORE UPDATE ON clips WHEN NEW.rawText = 'refused'"
                 " BEGIN SELECT RAISE(ABORT, 'disk says no'); END");
        raw.exec("CREATE TRIGGER refuseCollection BEFORE INSERT ON collections"
                 " WHEN NEW.name = 'Refused' BEGIN SELECT RAISE(ABORT, 'disk says no'); END");
    }

    EXPECT_EQ(failureText([&] { store.upsert(clip("refused", 2)); }),
              "Morvane could not save a clip: disk says no");
    auto edited = first;
    edited.item.rawText = "refused";
    EXPECT_EQ(failureText([&] { store.upsert(edited); }),
              "Morvane could not save a clip: disk says no");
    // The old collections were deleted before the refused insert: all of it goes back.
    EXPECT_EQ(failureText([&] {
                  // "New" is accepted before "Refused" fails, so both the deletion of "Old" and
                  // the insert of "New" must be undone. The names loaded at the end are just
                  // "Old".
                  store.replaceCollections({collection("New", 0), collection("Refused", 1)});
              }),
              "Morvane could not save collections: disk says no");

    // A further save must succeed after three failures. The first clip still has its old text, as
    // the refused edit never reached the file.
    const auto next = clip("next", 3);
    store.upsert(next);
    EXPECT_EQ(store.loadWholeClips().clips, (std::vector{next, first}));
    EXPECT_EQ(names(store.loadCollections().collections), std::vector<std::string>{"Old"});
}

TEST_F(SqliteClipboardStoreTest, AppliesAListOfWritesWhollyOrNotAtAll)
{
    SqliteClipboardStore store(path);
    const auto kept = clip("kept", 1);
    const auto gone = clip("gone", 2);
    store.upsert(kept);
    store.upsert(gone);
    auto favourite = kept.withoutTexts();
    favourite.item.isFavorite = true;
    const auto added = clip("added", 3);
    // One list mixes all four kinds used here: a new clip, details of a stored one, a deletion and
    // the collections. They take effect in one transaction.
    store.applyAll({StoreWrite::upsert(added), StoreWrite::updateDetails(favourite),
                    StoreWrite::deleteClips({gone.item.id}),
                    StoreWrite::replaceCollections({collection("Mine", 0)})});
    // Details were written from a copy without texts, so the expected clip takes them back from
    // the original.
    auto keptNow = favourite;
    keptNow.item.rawText = kept.item.rawText;
    keptNow.item.normalizedText = kept.item.normalizedText;
    keptNow.searchText = kept.searchText;
    const std::vector before{added, keptNow};
    EXPECT_EQ(store.loadWholeClips().clips, before);
    EXPECT_EQ(names(store.loadCollections().collections), std::vector<std::string>{"Mine"});

    // The last write fails: the deletion, the save and the collections before it are
    // undone with it, and the failure names the write that failed.
    rawConnection(path).exec("CREATE TRIGGER refuseClip BEFORE INSERT ON clips"
                             " WHEN NEW.rawText = 'refused'"
                             " BEGIN SELECT RAISE(ABORT, 'disk says no'); END");
    EXPECT_EQ(failureText([&] {
                  store.applyAll({StoreWrite::deleteClips({added.item.id}),
                                  StoreWrite::upsert(clip("saved", 4)),
                                  StoreWrite::replaceCollections({}),
                                  StoreWrite::upsert(clip("refused", 5))});
              }),
              "Morvane could not save a clip: disk says no");
    EXPECT_EQ(store.loadWholeClips().clips, before);
    EXPECT_EQ(names(store.loadCollections().collections), std::vector<std::string>{"Mine"});
    // An empty list is a valid request that does nothing, so it must not count as a failure.
    EXPECT_EQ(failureText([&] { store.applyAll({}); }), "no failure");
}

// A library large enough is read by several connections, each over a part of it: what
// they give together is what one reading of the whole table gives, in the same order.
TEST_F(SqliteClipboardStoreTest, ALargeLibraryReadInPartsLoadsAsOneReadingWould)
{
    SqliteClipboardStore store(path);
    std::vector<StoreWrite> writes;
    std::vector<ClipSummary> clips;
    // Integer division gives seven clips the same time: 0 to 6 get 0, 7 to 13 get 1, and 8999 gets
    // 1285. A bound between parts that went by time alone could lose or repeat clips of such a
    // run.
    for (int i = 0; i < 9000; ++i) {
        // Runs of equal creation times, so that the parts' bounds fall among them.
        auto each = clip("clip " + std::to_string(i) + " Caf\u00C9 \u05E9\u05B8\u05DC", i / 7);
        each.searchText = each.item.rawText;
        clips.push_back(each);
        writes.push_back(StoreWrite::upsert(each));
    }
    store.applyAll(writes);
    auto raw = rawConnection(path);
    // Clip 4500 has the time 642, near the middle of the range. Its failure must be counted once
    // in the total, whichever part of the table it falls in.
    raw.exec("UPDATE clips SET identifier = 'not an id' WHERE rawText = 'clip 4500 Caf\u00C9 "
             "\u05E9\u05B8\u05DC'");

    std::vector<std::string> expectedOrder;
    // The expected order comes from one plain query. Among clips of equal time the later row comes
    // first, so the rowid is part of the order and the parts must respect it.
    SQLite::Statement order(raw, "SELECT rawText FROM clips WHERE identifier != 'not an id'"
                                 " ORDER BY createdAt DESC, rowid DESC");
    while (order.executeStep())
        expectedOrder.push_back(order.getColumn(0).getString());
    const auto load = store.loadClips();
    EXPECT_EQ(load.unreadableCount, 1u);
    // Both lengths are asserted before the loop, which uses the same index for the expected order
    // and the two loaded lists.
    ASSERT_EQ(load.clips.size(), expectedOrder.size());
    ASSERT_EQ(load.foldedSearchTexts.size(), expectedOrder.size());
    // The number in each text makes it unique, so no entry is dropped on insertion. The pointers
    // stay valid because the vector no longer grows.
    std::unordered_map<std::string, const ClipSummary *> byText;
    for (const auto &each : clips)
        byText.emplace(each.item.rawText, &each);
    for (std::size_t i = 0; i < expectedOrder.size(); ++i) {
        const auto *expected = byText.at(expectedOrder[i]);
        // An assertion stops at the first difference; with an expectation, one shifted clip could
        // print thousands of failures.
        ASSERT_EQ(load.clips[i], expected->withoutTexts()) << i;
        ASSERT_EQ(load.foldedSearchTexts[i], SearchFolding::fold(expected->searchText)) << i;
    }
}

TEST_F(SqliteClipboardStoreTest, AnUnreadableClipIsSkippedCountedAndKept)
{
    SqliteClipboardStore store(path);
    const auto a = clip("a", 1);
    const auto b = clip("b", 2);
    store.upsert(a);
    store.upsert(b);
    auto raw = rawConnection(path);
    // Two different columns are spoiled. A bad collection identifier makes the whole clip
    // unreadable; it is not loaded as a clip without a collection, which a later save would then
    // make permanent.
    raw.exec("UPDATE clips SET identifier = 'not an id' WHERE rawText = 'a'");
    raw.exec("UPDATE clips SET collectionID = 'nor this' WHERE rawText = 'b'");
    store.upsert(clip("c", 3));

    const auto load = store.loadClips();
    EXPECT_EQ(load.unreadableCount, 2u);
    ASSERT_EQ(load.clips.size(), 1u);
    EXPECT_EQ(load.clips.front().title, "title");
    EXPECT_EQ(store.loadWholeClips().clips.front().item.rawText, "c");
    EXPECT_EQ(store.loadClip(b.item.id), std::nullopt) << "unreadable alone too";
    // All three rows are still in the file: a load reports what it cannot read and does not delete
    // it.
    EXPECT_EQ(raw.execAndGet("SELECT count(*) FROM clips").getInt(), 3) << "kept as they are";
}

TEST_F(SqliteClipboardStoreTest, DeletedTextLeavesNoTraceOnDisk)
{
    const auto onDisk = [&](const std::string &text) {
        // New content may still be in the write-ahead log and not yet in the main file, so both
        // are searched. A log that does not exist reads as empty and matches nothing.
        for (const char *suffix : {"", "-wal"}) {
            std::ifstream file(path.string() + suffix, std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(file)), {});
            if (bytes.find(text) != std::string::npos)
                return true;
        }
        return false;
    };
    SqliteClipboardStore store(path);
    const auto secret = clip("the launch code is 7-TANGO-LIMA", 1);
    const auto other = clip("the shopping list", 2);
    store.upsert(secret);
    store.upsert(other);
    // This must hold first: it shows that the search does find stored text. Without it the checks
    // for absence could pass for the wrong reason, such as a wrong path.
    ASSERT_TRUE(onDisk("7-TANGO-LIMA"));

    // The store stays open throughout, so the text has to be gone from both files when the call
    // returns, not only after closing. The other clip's text must still be there.
    store.deleteClips({secret.item.id});
    EXPECT_FALSE(onDisk("7-TANGO-LIMA"));
    EXPECT_TRUE(onDisk("shopping list"));
    store.deleteAllClips();
    EXPECT_FALSE(onDisk("shopping list"));
}

TEST_F(SqliteClipboardStoreTest, FailedReadsAndOpeningsSayWhat)
{
    {
        SqliteClipboardStore store(path);
        store.upsert(clip("a", 1));
        auto raw = rawConnection(path);
        raw.exec("DROP TABLE collections");
        // rfind with start 0 looks at the beginning of the text only, so a result of 0 means the
        // message starts with these words. What follows comes from the cause and is left open.
        EXPECT_EQ(failureText([&] {
                      store.loadCollections();
                  }).rfind("Morvane could not read collections: ", 0),
                  0u);
        // Clearing the clips works although the collections table is missing, so that deletion
        // must not touch collections.
        EXPECT_EQ(failureText([&] { store.deleteAllClips(); }), "no failure");
        raw.exec("DROP TABLE clips");
        EXPECT_EQ(failureText([&] {
                      store.loadClips();
                  }).rfind("Morvane could not read the library: ", 0),
                  0u);
        raw.exec("PRAGMA user_version = " +
                 std::to_string(SqliteClipboardStore::schemaVersion + 1));
    }
    // The version is what gets reported, even though both tables were dropped above.
    const auto later = failureText([&] { SqliteClipboardStore store(path); });
    EXPECT_EQ(later, "Morvane could not open its library: the library was written by a later "
                     "version of Morvane");

    const auto garbage = dir / "garbage.store";
    // The file is long enough to hold a database page, but it does not begin with SQLite's header,
    // so it is refused as no database at all.
    std::ofstream(garbage) << std::string(8192, 'x');
    EXPECT_EQ(failureText([&] {
                  SqliteClipboardStore store(garbage);
              }).rfind("Morvane could not open its library: ", 0),
              0u);
}

// A store the program has to itself is written anew beside it, and the file does not grow;
// one another connection holds is moved within itself. Either way every record stays.
TEST_F(SqliteClipboardStoreTest, MovesALibraryOfTheFirstLayoutWithItsTextsAndCountsItsLines)
{
    std::string large;
    // Whole lines are added until the text passes 300,000 bytes. SQLite's largest page is 65,536
    // bytes, so this record must run over several pages, which the move has to carry across
    // complete.
    while (large.size() < 300'000)
        large += "line \u05E9\u05DC\u05D5\u05DD caf\u00E9 \U0001F600\r\n";
    std::vector<ClipSummary> clips = {
        clip("one line", 1),
        clip("CR LF\r\nlone CR\rlone LF\nend", 2),
        clip("\u05E9\u05DC\u05D5\u05DD\n\U0001F469\u200D\U0001F4BB\n", 3),
        clip(large, 4),
        clip("", 5),
    };
    // The normalized text now differs from the raw one, so a move that copied one column into the
    // other would be noticed.
    clips[1].item.normalizedText = "cleaned differently";
    clips[2].item.isFavorite = true;
    clips[2].item.sourceApplicationName = "Terminal";
    const auto moving = std::filesystem::path(path.string() + ".moving");

    for (const bool heldElsewhere : {false, true}) {
        SCOPED_TRACE(heldElsewhere ? "held by another connection" : "the only connection");
        // Each round starts from a new file of the first layout, because the round before has
        // already moved its own.
        std::filesystem::remove_all(path.parent_path());
        test::writeFirstLayoutClipStore(path, clips);
        rawConnection(path).exec("INSERT INTO collections (identifier, name) VALUES"
                                 " ('6F9619FF-8B86-D011-B42D-00C04FC964FF', 'Kept')");
        // Taken before the store opens the file, as the size against which the moved library is
        // measured.
        const auto sizeBefore = std::filesystem::file_size(path);
        // What a move that stopped half-way left.
        std::ofstream(moving) << "partial";
        std::optional<SQLite::Database> other;
        if (heldElsewhere) {
            other.emplace(path.string(), SQLite::OPEN_READWRITE);
            other->exec("PRAGMA journal_mode=WAL");
        }

        SqliteClipboardStore store(path);
        // The clips were made with the times 1 to 5, so the reversed list is the order of the
        // load.
        std::vector<ClipSummary> newestFirst(clips.rbegin(), clips.rend());
        const auto load = store.loadClips();
        EXPECT_EQ(load.clips, withoutTexts(newestFirst));
        EXPECT_EQ(load.unreadableCount, 1u) << "an unreadable record moves as it is";
        for (const auto &each : clips)
            EXPECT_EQ(store.loadClip(each.item.id), each) << each.lineCount;
        EXPECT_EQ(clips[1].lineCount, 4u) << "CR LF, a lone CR and a lone LF are one break each";
        EXPECT_FALSE(std::filesystem::exists(moving));
        if (!heldElsewhere) {
            const auto wal = std::filesystem::path(path.string() + "-wal");
            // Moved records may still lie in the write-ahead log, so its size is added; the main
            // file alone could look smaller than the library is. The log may also be absent, which
            // counts as 0.
            const auto sizeAfter = std::filesystem::file_size(path) +
                                   (std::filesystem::exists(wal) ? std::filesystem::file_size(wal) : 0);
            EXPECT_LE(sizeAfter, sizeBefore);
        }

        auto raw = rawConnection(path);
        EXPECT_EQ(raw.execAndGet("PRAGMA user_version").getInt(), SqliteClipboardStore::schemaVersion);
        EXPECT_EQ(raw.execAndGet("PRAGMA journal_mode").getString(), "wal");
        // Five clips come from the list and the sixth is the unreadable record the first layout's
        // writer adds, which the load above counted as 1.
        EXPECT_EQ(raw.execAndGet("SELECT count(*) FROM clips").getInt(), 6);
        EXPECT_EQ(raw.execAndGet("SELECT count(*) FROM collections").getInt(), 1);
        // The two columns with the highest positions are listed from the end, so rawText is the
        // last one. SQLite can then read the short columns of a row without going through the
        // pages of its long texts.
        EXPECT_EQ(raw.execAndGet("SELECT group_concat(name) FROM (SELECT name FROM"
                                 " pragma_table_info('clips') ORDER BY cid DESC LIMIT 2)")
                      .getString(),
                  "normalizedText,rawText")
            << "the full texts come last";
        // The name must start with "clips", so indexes SQLite makes by itself, which start with
        // "sqlite_autoindex", are not counted.
        EXPECT_EQ(raw.execAndGet("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND"
                                 " tbl_name = 'clips' AND name LIKE 'clips_%'")
                      .getInt(),
                  2);
        // Nothing called clips_earlier may remain in the schema, whichever of the two ways the
        // library was moved.
        EXPECT_EQ(raw.execAndGet("SELECT count(*) FROM sqlite_master WHERE name = 'clips_earlier'")
                      .getInt(),
                  0);
    }
}

} // namespace sqlite_clipboard_store_test
