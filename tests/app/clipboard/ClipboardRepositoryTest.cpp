#include "app/clipboard/ClipboardRepository.hpp"

#include <unordered_map>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThreadPool>

#include <gtest/gtest.h>

#include "app/persistence/InMemoryClipboardStore.hpp"
#include "app/persistence/PersistentClipboardStore.hpp"
#include "app/settings/SettingsStore.hpp"
#include "app/support/ScriptedStore.hpp"
#include "app/support/TestSettings.hpp"
#include "core/parsing/ClipFactory.hpp"
#include "core/parsing/TitleGenerator.hpp"
#include "core/search/SearchFolding.hpp"
#include "support/AwaitTask.hpp"
#include "support/FirstLayoutClipStore.hpp"
#include "support/TempDir.hpp"

namespace clipboard_repository_test {

using namespace morvane;
using test::awaitResult;
using test::settleEvents;

namespace {

const char *const privateKey =
    "-----BEGIN OPENSSH PRIVATE KEY-----\n"
    "b3BlbnNzaC1rZXktdjEAAAAABG5vbmUAAAAEbm9uZQAAAAAAAAABAAAAMwAAAAtzc2gtZW\n"
    "-----END OPENSSH PRIVATE KEY-----";

Date at(double seconds)
{
    return dateFromReferenceSecondsUnchecked(700'000'000.0 + seconds);
}

ClipCapture capture(std::string text, double seconds = 0)
{
    ClipCapture c;
    c.rawText = std::move(text);
    c.sourceApplicationName = "Terminal";
    c.sourceBundleIdentifier = "org.gnome.Terminal";
    c.capturedAt = at(seconds);
    return c;
}

// An item as a library file holds it.
ClipboardItem fileItem(const std::string &text, double seconds, std::string statedHash = {})
{
    ClipboardItem i;
    i.id = Uuid::generate();
    i.rawText = text;
    i.normalizedText = text;
    i.createdAt = at(seconds);
    i.updatedAt = i.createdAt;
    i.contentHash = statedHash.empty() ? ClipboardItem::hash(text) : std::move(statedHash);
    return i;
}

std::vector<std::string> texts(const std::vector<ClipSummary> &summaries)
{
    std::vector<std::string> out;
    for (const auto &s : summaries)
        out.push_back(s.item.rawText);
    return out;
}

std::vector<Uuid> entryIds(const SearchIndex &index)
{
    std::vector<Uuid> out;
    for (const auto &e : index.entries())
        out.push_back(e.id);
    return out;
}

ClipCollection named(std::string name, CollectionRule rule, std::int64_t sortIndex = 0)
{
    return {Uuid::generate(), std::move(name), "folder", std::move(rule), sortIndex};
}

// Keeps the shared thread pool busy until released, so that work sent there waits. The
// semaphores are shared with the pool's threads, which may still be leaving them when
// the blocker is gone.
class PoolBlocker {
public:
    PoolBlocker()
    {
        auto *pool = QThreadPool::globalInstance();
        m_count = pool->maxThreadCount();
        for (int i = 0; i < m_count; ++i) {
            pool->start([started = m_started, gate = m_gate] {
                started->release();
                gate->acquire();
            });
        }
        m_started->acquire(m_count);
    }
    ~PoolBlocker() { release(); }
    void release()
    {
        m_gate->release(m_count);
        m_count = 0;
    }

private:
    int m_count = 0;
    std::shared_ptr<QSemaphore> m_started = std::make_shared<QSemaphore>();
    std::shared_ptr<QSemaphore> m_gate = std::make_shared<QSemaphore>();
};

class ClipboardRepositoryTest : public ::testing::Test {
protected:
    test::TestSettings settings;
    Date now = at(1000);
    std::shared_ptr<ClipboardStore> store = std::make_shared<InMemoryClipboardStore>();
    std::unique_ptr<ClipboardRepository> repository = makeRepository(store);

    void SetUp() override { settings.store().setMinimumCharacterCount(1); }

    std::unique_ptr<ClipboardRepository> makeRepository(std::shared_ptr<ClipboardStore> over)
    {
        return std::make_unique<ClipboardRepository>(std::move(over), settings.store(), nullptr,
                                                     [this] { return now; });
    }

    // Lets the writer hand everything queued to the store.
    void drain()
    {
        // A deadline rather than a count of rounds: a loaded machine may take a while.
        QDeadlineTimer deadline(10000);
        while (repository->writer().isDraining() && !deadline.hasExpired()) {
            settleEvents();
            QThread::usleep(200);
        }
        ASSERT_FALSE(repository->writer().isDraining());
    }

    const std::vector<StoreWrite> &pending() { return repository->writer().queue().pending; }

    ClipSummary recorded(std::string text, double seconds = 0)
    {
        auto summary = repository->record(capture(std::move(text), seconds));
        EXPECT_TRUE(summary);
        return summary.value_or(ClipSummary{});
    }

    // The store's clips with their texts.
    std::vector<ClipSummary> stored() { return awaitResult(store->loadWholeClips()).clips; }

    // The library keeps its clips without their texts: this reads each one's.
    std::string wholeText(const Uuid &id)
    {
        if (auto whole = repository->wholeClipAtHand(id))
            return whole->item.rawText;
        const auto item = test::awaitTask(repository->fullItem(id));
        return item ? item->rawText : "<no text>";
    }

    std::vector<std::string> libraryTexts()
    {
        std::vector<std::string> out;
        for (const auto &summary : repository->summaries())
            out.push_back(wholeText(summary.item.id));
        return out;
    }
};

} // namespace

TEST_F(ClipboardRepositoryTest, DropsCapturesWhilePausedOrRefused)
{
    settings.store().setMonitoringPaused(true);
    EXPECT_FALSE(repository->record(capture("accepted otherwise")));
    settings.store().setMonitoringPaused(false);
    EXPECT_FALSE(repository->record(capture(" \n\t ")));
    auto concealed = capture("hunter2");
    concealed.concealedByApp = true;
    EXPECT_FALSE(repository->record(concealed));

    EXPECT_TRUE(repository->summaries().empty());
    EXPECT_TRUE(repository->index().entries().empty());
    EXPECT_TRUE(pending().empty());
    EXPECT_FALSE(repository->writer().isDraining());
}

TEST_F(ClipboardRepositoryTest, CopyingATextAgainMovesItsClipToTheFront)
{
    for (int i = 0; i < 10; ++i)
        recorded("clip " + std::to_string(i), i);
    const auto oldest = repository->summaries().back();
    repository->toggleFavorite(oldest.item.id);
    repository->setFormat(ContentFormat::json, oldest.item.id);
    const auto before = *repository->summary(oldest.item.id);
    settings.store().setHistoryLimit(3);
    drain();

    const auto again = repository->record(capture("clip 0", 50));
    ASSERT_TRUE(again);
    auto expected = before;
    expected.item.updatedAt = at(50);
    EXPECT_EQ(*again, expected) << "only the update time changes";
    EXPECT_EQ(repository->summaries().size(), 10u) << "the limit is not applied on this path";
    EXPECT_EQ(repository->summaries().front(), expected);
    EXPECT_EQ(pending(), std::vector{StoreWrite::updateDetails(expected)})
        << "the stored texts stay as they are";
    EXPECT_EQ(repository->index().entries().front().id, expected.item.id);
    EXPECT_EQ(repository->index().entries().size(), 10u);
}

TEST_F(ClipboardRepositoryTest, HistoryLimitSparesFavourites)
{
    for (const std::int64_t limit : {1, 0, -3}) {
        repository = makeRepository(store = std::make_shared<InMemoryClipboardStore>());
        settings.store().setHistoryLimit(500);
        const auto b = recorded("B", 1);
        const auto a = recorded("A", 2);
        repository->toggleFavorite(a.item.id);
        // Library [favourite A, B]; the limit counts B only.
        settings.store().setHistoryLimit(limit);
        drain();

        const auto c = recorded("C", 3);
        EXPECT_EQ(libraryTexts(), (std::vector<std::string>{"C", "A"})) << limit;
        EXPECT_EQ(entryIds(repository->index()), (std::vector{c.item.id, a.item.id})) << limit;
        EXPECT_EQ(pending(),
                  (std::vector{StoreWrite::upsert(c), StoreWrite::deleteClips({b.item.id})}))
            << limit;
        drain();
        EXPECT_EQ(texts(stored()), (std::vector<std::string>{"C", "A"})) << limit;
    }
}

TEST_F(ClipboardRepositoryTest, SensitiveClipsExpireOnlyWithALifetime)
{
    struct Case {
        const char *text;
        bool expires;
        std::optional<Date> expiresAt;
    };
    const Case cases[] = {
        {privateKey, true, at(10) + std::chrono::minutes(5)},
        {privateKey, false, std::nullopt},
        {"nothing secret here", true, std::nullopt},
    };
    for (const auto &c : cases) {
        repository->clearAll();
        settings.store().setExpiresSensitiveContent(c.expires);
        settings.store().setSensitiveLifetimeMinutes(5);
        EXPECT_EQ(recorded(c.text, 10).item.expiresAt, c.expiresAt) << c.text << c.expires;
    }

    drain();
    repository->purgeExpired(at(10) + std::chrono::minutes(5) - std::chrono::nanoseconds(1));
    EXPECT_TRUE(pending().empty()) << "nothing expired, nothing written";
    repository->clearAll();
    settings.store().setExpiresSensitiveContent(true);
    const auto key = recorded(privateKey, 10);
    repository->toggleFavorite(key.item.id); // favourites expire too
    recorded("plain", 11);
    drain();
    repository->purgeExpired(*key.item.expiresAt);
    EXPECT_EQ(libraryTexts(), std::vector<std::string>{"plain"});
    EXPECT_EQ(pending(), std::vector{StoreWrite::deleteClips({key.item.id})});
}

TEST_F(ClipboardRepositoryTest, IndexEntriesCarryFoldedTitlesAndCollectionNames)
{
    const auto all = named("All", CollectionRule::all(), 0);
    const auto favourites = named("Favorites", CollectionRule::favorites(), 1);
    const auto work = named("W\u00D6RK", CollectionRule::custom(), 2);
    repository->saveCollections({all, favourites, work});
    const auto clip = recorded("Release Notes", 1);
    repository->toggleFavorite(clip.item.id);
    repository->assign(work.id, clip.item.id);

    EXPECT_EQ(ClipboardRepository::collectionNames(repository->summary(clip.item.id)->item,
                                                   repository->collections()),
              "Favorites W\u00D6RK");
    // A collection without a name still takes its place between the blanks.
    EXPECT_EQ(ClipboardRepository::collectionNames(repository->summary(clip.item.id)->item,
                                                   {named("", CollectionRule::favorites()), work,
                                                    named("", CollectionRule::favorites())}),
              " W\u00D6RK ");
    ASSERT_EQ(repository->index().entries().size(), 1u);
    const auto entry = repository->index().entries().front();
    EXPECT_EQ(entry.title, "release notes");
    EXPECT_EQ(entry.collectionName, "favorites w\u00F6rk");
    EXPECT_EQ(repository->index().search("w\u00F6rk"), std::vector{clip.item.id});
}

TEST_F(ClipboardRepositoryTest, LoadInstallsDefaultsOnlyForAStoreWithoutCollections)
{
    const auto old = recorded("old", 1);
    auto expiring = recorded(privateKey, 2);
    drain();

    // A fresh library over the same store: defaults stored, expired clip purged.
    settings.store().setExpiresSensitiveContent(true);
    auto expired = expiring;
    expired.item.expiresAt = at(999);
    awaitResult(store->upsert(expired));
    repository = makeRepository(store);
    test::awaitTask(repository->load());
    EXPECT_EQ(repository->collections().size(), 8u);
    EXPECT_EQ(libraryTexts(), std::vector<std::string>{"old"});
    EXPECT_EQ(entryIds(repository->index()), std::vector{old.item.id});
    EXPECT_FALSE(repository->lastErrorMessage());
    drain();
    EXPECT_EQ(awaitResult(store->loadCollections()).collections, repository->collections());

    // A store whose only collections cannot be read: no second set, and a message.
    auto scripted = std::make_shared<test::ScriptedStore>();
    scripted->collections.unreadableCount = 2;
    repository = makeRepository(scripted);
    test::awaitTask(repository->load());
    EXPECT_TRUE(repository->collections().empty());
    EXPECT_TRUE(scripted->calls.empty());
    EXPECT_EQ(repository->lastErrorMessage(),
              "Morvane could not read collections: 2 stored collections have rules this version "
              "cannot read; they are kept as they are");
}

TEST_F(ClipboardRepositoryTest, LoadReportsAFailedReadAndStops)
{
    auto scripted = std::make_shared<test::ScriptedStore>();
    scripted->collections.collections = {named("Kept", CollectionRule::all())};
    scripted->loadFailure = ClipboardStoreOperation::loadClips;
    repository = makeRepository(scripted);
    repository->expectLoad();
    EXPECT_TRUE(repository->isLoading());
    test::awaitTask(repository->load());
    // A load that fails ends all the same.
    EXPECT_FALSE(repository->isLoading());
    EXPECT_EQ(repository->lastErrorMessage(),
              "Morvane could not read the library: the file is damaged");
    EXPECT_EQ(repository->collections().size(), 1u);

    scripted->loadFailure = ClipboardStoreOperation::loadCollections;
    repository = makeRepository(scripted);
    test::awaitTask(repository->load());
    EXPECT_FALSE(repository->isLoading());
    EXPECT_EQ(repository->lastErrorMessage(),
              "Morvane could not read collections: the file is damaged");
    EXPECT_TRUE(repository->collections().empty());
    EXPECT_TRUE(scripted->calls.empty());

    // Clips the store could not read cost only themselves, and the user hears of them.
    scripted->loadFailure = nullptr;
    scripted->clips.clips = {recorded("readable", 1)};
    scripted->clips.unreadableCount = 2;
    repository = makeRepository(scripted);
    test::awaitTask(repository->load());
    EXPECT_EQ(libraryTexts(), std::vector<std::string>{"readable"});
    EXPECT_EQ(repository->index().size(), 1u);
    EXPECT_EQ(repository->lastErrorMessage(),
              "Morvane could not read the library: 2 stored clips cannot be read by this "
              "version; they are kept as they are");
}

TEST_F(ClipboardRepositoryTest, LoadedClipsAppearTogetherWithTheirIndex)
{
    std::vector<ClipSummary> library;
    {
        auto maker = makeRepository(std::make_shared<InMemoryClipboardStore>());
        maker->record(capture("older", 1));
        maker->record(capture("newer", 2));
        library = maker->summaries();
    }
    auto scripted = std::make_shared<test::ScriptedStore>();
    scripted->clips.clips = library;
    repository = makeRepository(scripted);
    QSignalSpy summariesSpy(repository.get(), &ClipboardRepository::summariesChanged);
    PoolBlocker blocker; // the load's index build waits in the pool
    auto loading = repository->load();
    settleEvents();
    // No moment shows clips that the search cannot find.
    EXPECT_TRUE(repository->summaries().empty());
    EXPECT_TRUE(repository->index().empty());
    blocker.release();
    test::awaitTask(std::move(loading));

    EXPECT_EQ(repository->summaries(), library);
    std::vector<Uuid> expected;
    for (const auto &summary : library)
        expected.push_back(summary.item.id);
    EXPECT_EQ(entryIds(repository->index()), expected);
    EXPECT_EQ(repository->index().search("older"), std::vector{library[1].item.id});
    EXPECT_EQ(summariesSpy.count(), 1);
}

// A library large enough that its entries are made on several threads: each clip's entry
// carries its own folded title and search text, in the library's order.
TEST_F(ClipboardRepositoryTest, ALargeLoadIndexesEveryClipWithItsOwnTexts)
{
    ClipSummary model;
    {
        auto maker = makeRepository(std::make_shared<InMemoryClipboardStore>());
        model = *maker->record(capture("model", 1));
    }
    auto scripted = std::make_shared<test::ScriptedStore>();
    constexpr std::size_t count = 40'000;
    for (std::size_t i = 0; i < count; ++i) {
        auto clip = model;
        clip.item.id = Uuid::generate();
        clip.title = "Clip N\u00BA " + std::to_string(i);
        clip.searchText = "Text " + std::to_string(i);
        scripted->clips.clips.push_back(std::move(clip));
    }
    repository = makeRepository(scripted);
    test::awaitTask(repository->load());

    const auto entries = repository->index().entries();
    ASSERT_EQ(entries.size(), count);
    for (std::size_t i = 0; i < count; ++i) {
        const auto &clip = scripted->clips.clips[i];
        ASSERT_EQ(entries[i].id, clip.item.id) << i;
        ASSERT_EQ(entries[i].title, "clip n\u00BA " + std::to_string(i)) << i;
        ASSERT_EQ(entries[i].searchText, "text " + std::to_string(i)) << i;
    }
    EXPECT_EQ(repository->index().search("text 39999"),
              std::vector{scripted->clips.clips.back().item.id});
}

// The library's clips keep no search text; the index's folded copy is the only one, and
// every change that rebuilds or updates an entry must carry it over.
TEST_F(ClipboardRepositoryTest, AClipsTextStaysSearchableThroughChangesThatLeaveIt)
{
    Uuid windy;
    {
        auto maker = makeRepository(store);
        windy = maker->record(capture("Weather report\nthe Z\u00C9PHYR blows", 1))->item.id;
        maker->record(capture("Other\nnothing here", 2));
        maker->flushBeforeQuitting(std::chrono::seconds(5));
    }
    test::awaitTask(repository->load());
    const auto findsWindy = [&](const char *step) {
        EXPECT_EQ(repository->index().search("z\u00E9phyr"), std::vector{windy}) << step;
    };
    findsWindy("loaded");
    repository->toggleFavorite(windy);
    repository->setFormat(ContentFormat::markdown, windy);
    findsWindy("details edited");
    repository->saveCollections({named("Kept", CollectionRule::custom())});
    repository->assign(repository->collections()[0].id, windy);
    findsWindy("filed, index rebuilt");
    recorded("Weather report\nthe Z\u00C9PHYR blows", 3);
    findsWindy("copied again");
    auto item = fileItem("Imported\nthe quokka smiles", 4);
    EXPECT_EQ(repository->importItems({item}).added, 1u);
    findsWindy("imported beside it");
    EXPECT_EQ(repository->index().search("quokka").size(), 1u);

    drain();
    const auto reloaded = awaitResult(store->loadClips());
    const auto found = std::find_if(reloaded.clips.begin(), reloaded.clips.end(),
                                    [&](const ClipSummary &c) { return c.item.id == windy; });
    ASSERT_NE(found, reloaded.clips.end());
    EXPECT_NE(
        reloaded.foldedSearchTexts[static_cast<std::size_t>(found - reloaded.clips.begin())].find(
            "z\u00E9phyr"),
        std::string::npos)
        << "details written to the store leave its search text";
}

TEST_F(ClipboardRepositoryTest, EditsKeepTheClipInPlace)
{
    const auto first = recorded("first", 1);
    const auto edited = recorded("https://example.com/a", 2);
    recorded("last", 3);
    now = at(500);

    repository->setFormat(ContentFormat::markdown, edited.item.id);
    auto clip = *repository->summary(edited.item.id);
    EXPECT_EQ(clip.item.detectedFormat, ContentFormat::markdown);
    EXPECT_TRUE(clip.item.formatWasOverridden);
    EXPECT_EQ(clip.title, edited.title);
    EXPECT_EQ(clip.preview, edited.preview);
    EXPECT_EQ(clip.item.updatedAt, at(500));

    repository->toggleFavorite(edited.item.id);
    repository->assign(Uuid::generate(), edited.item.id);
    now = at(600);
    repository->replaceText(edited.item.id, "https://example.com/b");
    clip = *repository->summary(edited.item.id);
    EXPECT_EQ(repository->summaries()[1].item.id, edited.item.id);
    EXPECT_EQ(wholeText(clip.item.id), "https://example.com/b");
    EXPECT_EQ(clip.lineCount, 1u);
    EXPECT_EQ(clip.item.contentHash, ClipboardItem::hash("https://example.com/b"));
    EXPECT_EQ(clip.item.detectedFormat, ContentFormat::markdown) << "an overridden format stays";
    EXPECT_EQ(clip.item.createdAt, edited.item.createdAt);
    EXPECT_TRUE(clip.item.isFavorite);
    EXPECT_TRUE(clip.item.collectionID);
    EXPECT_EQ(clip.item.updatedAt, at(600));
    EXPECT_EQ(repository->index().search("example.com/b"), std::vector{edited.item.id});

    // Unknown ids change nothing; a delete is written all the same.
    drain();
    const auto before = repository->summaries();
    const auto stranger = Uuid::generate();
    repository->toggleFavorite(stranger);
    repository->replaceText(stranger, "x");
    EXPECT_TRUE(pending().empty());
    repository->deleteClip(stranger);
    EXPECT_EQ(repository->summaries(), before);
    EXPECT_EQ(pending(), std::vector{StoreWrite::deleteClips({stranger})});

    repository->deleteClip(first.item.id);
    EXPECT_EQ(libraryTexts(), (std::vector<std::string>{"last", "https://example.com/b"}));
    drain();
    EXPECT_EQ(awaitResult(store->loadClips()).clips, repository->summaries());
}

TEST_F(ClipboardRepositoryTest, RowNotificationsLetAListFollowWithoutStartingOver)
{
    // A list model's view of the rows, kept only from the row-level signals; a reset is
    // the one moment it copies the whole list.
    std::vector<Uuid> rows;
    std::vector<std::string> told;
    const auto follow = [&] {
        auto *r = repository.get();
        QObject::connect(r, &ClipboardRepository::clipInserted, [&](const Uuid &id, int row) {
            ASSERT_LE(static_cast<std::size_t>(row), rows.size());
            rows.insert(rows.begin() + row, id);
            told.push_back("inserted " + std::to_string(row));
        });
        QObject::connect(r, &ClipboardRepository::clipMoved, [&](const Uuid &id, int from, int to) {
            ASSERT_EQ(rows.at(static_cast<std::size_t>(from)), id);
            rows.erase(rows.begin() + from);
            rows.insert(rows.begin() + to, id);
            told.push_back("moved " + std::to_string(from) + " to " + std::to_string(to));
        });
        QObject::connect(r, &ClipboardRepository::clipRemoved, [&](const Uuid &id, int row) {
            ASSERT_EQ(rows.at(static_cast<std::size_t>(row)), id);
            rows.erase(rows.begin() + row);
            told.push_back("removed " + std::to_string(row));
        });
        QObject::connect(r, &ClipboardRepository::clipChanged, [&](const Uuid &id, int row) {
            EXPECT_EQ(rows.at(static_cast<std::size_t>(row)), id);
            told.push_back("changed " + std::to_string(row));
        });
        QObject::connect(r, &ClipboardRepository::summariesReset, [&] {
            rows.clear();
            for (const auto &summary : repository->summaries())
                rows.push_back(summary.item.id);
            told.push_back("reset");
        });
    };
    const auto libraryRows = [&] {
        std::vector<Uuid> ids;
        for (const auto &summary : repository->summaries())
            ids.push_back(summary.item.id);
        return ids;
    };
    follow();
    settings.store().setExpiresSensitiveContent(true);

    struct Step {
        const char *what;
        std::function<void()> act;
        std::vector<std::string> expected;
    };
    Uuid a, b, c, secret;
    const Step steps[] = {
        {"record", [&] { a = recorded("a", 1).item.id; }, {"inserted 0"}},
        {"record more",
         [&] {
             b = recorded("b", 2).item.id;
             secret = recorded(privateKey, 3).item.id;
             c = recorded("c", 4).item.id;
         },
         {"inserted 0", "inserted 0", "inserted 0"}},
        {"capture again", [&] { recorded("a", 5); }, {"moved 3 to 0", "changed 0"}},
        {"capture the first again", [&] { recorded("a", 6); }, {"changed 0"}},
        {"edit", [&] { repository->toggleFavorite(b); }, {"changed 3"}},
        {"replace text", [&] { repository->replaceText(c, "c2"); }, {"changed 1"}},
        {"expire", [&] { repository->purgeExpired(at(10'000)); }, {"removed 2"}},
        {"limit",
         [&] {
             settings.store().setHistoryLimit(1);
             recorded("d", 7);
         },
         {"inserted 0", "removed 2", "removed 1"}},
        {"delete", [&] { repository->deleteClip(b); }, {"removed 1"}},
        {"delete a missing clip", [&] { repository->deleteClip(b); }, {}},
        {"clear everything", [&] { repository->clearAll(); }, {"reset"}},
    };
    for (const auto &step : steps) {
        told.clear();
        step.act();
        EXPECT_EQ(told, step.expected) << step.what;
        EXPECT_EQ(rows, libraryRows()) << step.what;
    }
}

TEST_F(ClipboardRepositoryTest, FullTextReadOnDemandIsWhatWasCaptured)
{
    test::TempDir folder;
    store = PersistentClipboardStore::open(folder.path());
    repository = makeRepository(store);
    std::string large;
    while (large.size() < 300'000)
        large += "line \u05E9\u05DC\u05D5\u05DD caf\u00E9 \U0001F600\r\n";
    const std::vector<std::string> captured = {
        "plain words",
        "\x1b[32m$ ls\x1b[0m\r\nREADME.md  src\r\n", // cleaned: the kept text differs
        "\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD",
        "R\u00E9sum\u00E9 na\u0131\u0308ve \U0001F469\u200D\U0001F4BB",
        large,
    };
    std::vector<ClipSummary> clips;
    for (std::size_t i = 0; i < captured.size(); ++i)
        clips.push_back(recorded(captured[i], static_cast<double>(i)));
    const auto edited = clips[0].item.id;
    repository->replaceText(edited, "replaced text");

    const auto expectWhole = [&](ClipboardRepository &library, const char *when) {
        for (std::size_t i = 0; i < clips.size(); ++i) {
            const auto whole = test::awaitTask(library.fullItem(clips[i].item.id));
            ASSERT_TRUE(whole) << when << " " << i;
            auto details = *whole;
            details.rawText.clear();
            details.normalizedText.clear();
            EXPECT_EQ(details, library.summary(clips[i].item.id)->item) << when << " " << i;
            if (clips[i].item.id == edited) {
                EXPECT_EQ(whole->rawText, "replaced text") << when;
            } else {
                EXPECT_EQ(whole->rawText, captured[i]) << when << " " << i;
                EXPECT_EQ(whole->normalizedText, clips[i].item.normalizedText) << when << " " << i;
            }
        }
    };
    // Before the writer has reached the store, the waiting writes hold the texts.
    ASSERT_FALSE(pending().empty());
    expectWhole(*repository, "waiting");
    drain();
    expectWhole(*repository, "stored");

    auto reopened = makeRepository(store);
    test::awaitTask(reopened->load());
    expectWhole(*reopened, "reloaded");
    // A changed text is not served from the texts read before.
    reopened->replaceText(clips[1].item.id, "changed after reading");
    EXPECT_EQ(test::awaitTask(reopened->fullItem(clips[1].item.id))->rawText,
              "changed after reading");
    reopened->deleteClip(clips[2].item.id);
    EXPECT_FALSE(test::awaitTask(reopened->fullItem(clips[2].item.id)));
    EXPECT_FALSE(test::awaitTask(reopened->fullItem(Uuid::generate())));
}

TEST_F(ClipboardRepositoryTest, FullTextSurvivesMovingALibraryOfTheFirstLayout)
{
    const std::vector<std::string> captured = {
        "plain words",
        "\x1b[32m$ ls\x1b[0m\r\nREADME.md  src\r\n",
        "\u05E9\u05DC\u05D5\u05DD\r\u05E2\u05D5\u05DC\u05DD",
        "R\u00E9sum\u00E9 na\u0131\u0308ve \U0001F469\u200D\U0001F4BB\n",
        std::string(200'000, 'w') + "\n" + std::string(100'000, 'v'),
    };
    std::vector<ClipSummary> clips;
    for (std::size_t i = 0; i < captured.size(); ++i)
        clips.push_back(recorded(captured[i], static_cast<double>(i)));
    test::TempDir folder;
    test::writeFirstLayoutClipStore(folder / SqliteClipboardStore::fileName, clips);

    const auto expectCaptured = [&](const char *when) {
        ASSERT_EQ(repository->summaries().size(), clips.size()) << when;
        for (const auto &clip : clips) {
            const auto held = repository->summary(clip.item.id);
            ASSERT_TRUE(held) << when;
            EXPECT_TRUE(held->item.rawText.empty()) << "kept without its text";
            EXPECT_EQ(held->lineCount, clip.lineCount) << when;
            const auto whole = test::awaitTask(repository->fullItem(clip.item.id));
            ASSERT_TRUE(whole) << when;
            EXPECT_EQ(whole->rawText, clip.item.rawText) << when;
            EXPECT_EQ(whole->normalizedText, clip.item.normalizedText) << when;
        }
    };
    store = PersistentClipboardStore::open(folder.path());
    repository = makeRepository(store);
    test::awaitTask(repository->load());
    expectCaptured("moved");
    EXPECT_EQ(clips[1].lineCount, 3u);

    // Changes of details alone leave the stored texts as they were.
    repository->toggleFavorite(clips[1].item.id);
    repository->setFormat(ContentFormat::json, clips[4].item.id);
    drain();
    repository.reset();
    store = PersistentClipboardStore::open(folder.path());
    repository = makeRepository(store);
    test::awaitTask(repository->load());
    expectCaptured("reopened");
    EXPECT_TRUE(repository->summary(clips[1].item.id)->item.isFavorite);
}

// The writer hands the store every waiting change as one transaction: one change the
// file refuses undoes the others with it, which are then kept, not lost.
TEST_F(ClipboardRepositoryTest, ChangesAFileRefusesAreReportedAndKeptUntilItTakesThem)
{
    test::TempDir folder;
    store = PersistentClipboardStore::open(folder.path());
    repository = makeRepository(store);
    test::awaitTask(repository->load());
    drain();
    SQLite::Database raw((folder / SqliteClipboardStore::fileName).string(),
                         SQLite::OPEN_READWRITE);
    raw.exec("CREATE TRIGGER refuse BEFORE INSERT ON clips WHEN NEW.rawText = 'refused'"
             " BEGIN SELECT RAISE(ABORT, 'disk says no'); END");

    recorded("one", 1);
    recorded("refused", 2);
    recorded("three", 3);
    drain();
    EXPECT_EQ(repository->lastErrorMessage(), "Morvane could not save a clip: disk says no");
    EXPECT_TRUE(stored().empty()) << "nothing of the refused transaction is in the file";
    EXPECT_EQ(pending().size(), 3u) << "every change is kept for the next try";

    raw.exec("DROP TRIGGER refuse");
    recorded("four", 4);
    drain();
    EXPECT_TRUE(pending().empty());
    EXPECT_EQ(texts(stored()), (std::vector<std::string>{"four", "three", "refused", "one"}));
}

TEST_F(ClipboardRepositoryTest, FullTextOfAClipTheStoreHasNotWrittenComesFromItsWrite)
{
    auto scripted = std::make_shared<test::ScriptedStore>();
    scripted->holds = true;
    repository = makeRepository(scripted);
    const auto first = recorded("first text");
    settleEvents(); // the first write goes to the store and waits there
    const auto second = recorded("second text", 1);
    ASSERT_EQ(repository->writer().inFlight().size(), 1u);
    ASSERT_EQ(pending().size(), 1u);
    for (const auto &clip : {first, second}) {
        const auto whole = test::awaitTask(repository->fullItem(clip.item.id));
        ASSERT_TRUE(whole);
        EXPECT_EQ(*whole, clip.item);
    }
    EXPECT_EQ(scripted->clipReads, 0);
    // The store answers at last, so that the writer's drain ends rather than wait for ever.
    scripted->holds = false;
    scripted->finishAll();
    settleEvents();
}

TEST_F(ClipboardRepositoryTest, ClearingRemovesByRuleOrEverything)
{
    const auto a = recorded("a", 1);
    const auto b = recorded("b", 2);
    const auto c = recorded("c", 3);
    repository->toggleFavorite(a.item.id);
    repository->toggleFavorite(c.item.id);
    const auto collections = ClipCollection::defaults();
    repository->saveCollections(collections);
    drain();

    repository->clear(collections.back()); // Favorites
    EXPECT_EQ(libraryTexts(), std::vector<std::string>{"b"});
    EXPECT_EQ(pending(), std::vector{StoreWrite::deleteClips({c.item.id, a.item.id})});

    recorded("d", 4);
    drain();
    repository->clear(collections.front()); // All, in one delete
    EXPECT_TRUE(repository->summaries().empty());
    EXPECT_EQ(pending().size(), 1u);

    drain();
    repository->clearAll();
    EXPECT_EQ(pending(), std::vector{StoreWrite::deleteAll()});
    EXPECT_EQ(repository->collections(), collections);
    drain();
    EXPECT_TRUE(stored().empty());
    EXPECT_EQ(b.item.rawText, "b");
}

TEST_F(ClipboardRepositoryTest, SavingCollectionsRenumbersAndRebuildsTheIndex)
{
    const auto clip = recorded("note", 1);
    auto x = named("X", CollectionRule::all(), 5);
    auto y = named("Y", CollectionRule::custom(), 2);
    auto z = named("Z", CollectionRule::formats({ContentFormat::plainText, ContentFormat::url}), 9);
    repository->saveCollections({x, y, z});
    x.sortIndex = 0;
    y.sortIndex = 1;
    z.sortIndex = 2;
    EXPECT_EQ(repository->collections(), (std::vector{x, y, z}));
    EXPECT_EQ(repository->index().entries().front().collectionName, "z");
    EXPECT_EQ(pending().back(), StoreWrite::replaceCollections({x, y, z}));
    EXPECT_EQ(repository->summaries().front(), clip.withoutTexts()) << "no clip changes";
}

TEST_F(ClipboardRepositoryTest, ExportListsEarliestFirst)
{
    EXPECT_EQ(test::awaitTask(repository->exportableItems()), std::vector<ClipboardItem>{});
    recorded("second", 2);
    recorded("first", 1);
    recorded("also second", 2);
    const auto exportedTexts = [&] {
        std::vector<std::string> texts;
        const auto items = test::awaitTask(repository->exportableItems());
        for (const auto &item : items.value())
            texts.push_back(item.rawText);
        return texts;
    };
    // Equal times keep the library's order (newest recorded first).
    EXPECT_EQ(exportedTexts(), (std::vector<std::string>{"first", "also second", "second"}));

    // Loaded without their texts, the clips are exported with the store's, except where a
    // change is still on its way there.
    drain();
    repository = makeRepository(store);
    test::awaitTask(repository->load());
    repository->replaceText(repository->summaries().back().item.id, "first, edited");
    EXPECT_EQ(exportedTexts(),
              (std::vector<std::string>{"first, edited", "also second", "second"}));
}

TEST_F(ClipboardRepositoryTest, ImportTrustsNothingItCanCheck)
{
    const auto held = recorded("held", 5);
    settings.store().setMaximumCharacterCount(20);
    drain();

    EXPECT_EQ(repository->importItems({}).added, 0u);
    EXPECT_EQ(repository->importItems({fileItem("held", 1)}).alreadyInLibrary, 1u);
    EXPECT_TRUE(pending().empty());

    auto disguised = fileItem("held", 1, ClipboardItem::hash("something else"));
    auto misstated = fileItem("new text", 3, ClipboardItem::hash("held"));
    auto clash = fileItem("other text", 7);
    clash.id = held.item.id;
    auto twin = fileItem("new text", 4);
    auto tooLong = fileItem(std::string(21, 'x'), 2);
    auto longest = fileItem(std::string(20, 'y'), 1);

    const auto outcome =
        repository->importItems({disguised, misstated, clash, twin, tooLong, longest});
    EXPECT_EQ(outcome, (ClipImportOutcome{3, 2, 1, 0, 0}));
    EXPECT_EQ(libraryTexts(),
              (std::vector<std::string>{"other text", "held", "new text", std::string(20, 'y')}));
    const auto &imported = repository->summaries()[2].item;
    EXPECT_EQ(imported.contentHash, ClipboardItem::hash("new text"));
    EXPECT_EQ(imported.id, misstated.id);
    const auto &renamed = repository->summaries()[0].item;
    EXPECT_NE(renamed.id, held.item.id);
    EXPECT_EQ(wholeText(held.item.id), "held");
    EXPECT_EQ(repository->index().entries().size(), 4u);
    EXPECT_EQ(repository->index().search("other"), std::vector{renamed.id});

    drain();
    EXPECT_EQ(stored().size(), 4u);
}

TEST_F(ClipboardRepositoryTest, ImportKeepsTheLibrarysRulesAndNeverRemovesAClip)
{
    // `now` is 1000 seconds after 2001.
    recorded("held one", 10);
    recorded("held two", 20);
    settings.store().setHistoryLimit(4);
    settings.store().setExpiresSensitiveContent(true);
    settings.store().setSensitiveLifetimeMinutes(5);

    auto expired = fileItem("expired", 900);
    expired.expiresAt = at(1000);
    auto secret = fileItem("secret", 30);
    secret.isSensitive = true;
    secret.expiresAt = at(999'999);
    auto favourite = fileItem("old favourite", 1);
    favourite.isFavorite = true;
    auto expiring = fileItem("expiring later", 5);
    expiring.expiresAt = at(2000);

    // Two places are left under the limit: the newest two non-favourites take them.
    const auto outcome = repository->importItems(
        {expired, fileItem("oldest", 2), secret, favourite, expiring, fileItem("held one", 50)});
    EXPECT_EQ(outcome, (ClipImportOutcome{3, 1, 0, 1, 1}));
    EXPECT_EQ(libraryTexts(), (std::vector<std::string>{"secret", "held two", "held one",
                                                        "expiring later", "old favourite"}));
    // The sensitive clip's lifetime starts now; the import removed no clip.
    EXPECT_EQ(repository->summaries()[0].item.expiresAt, at(1300));

    settings.store().setExpiresSensitiveContent(false);
    auto another = fileItem("another secret", 40);
    another.isSensitive = true;
    another.expiresAt = at(5000);
    another.isFavorite = true;
    EXPECT_EQ(repository->importItems({another}).added, 1u);
    EXPECT_EQ(repository->summaries()[0].item.expiresAt, std::nullopt);
}

TEST_F(ClipboardRepositoryTest, ALargeImportGivesEachClipItsOwnTitlePreviewAndSearchText)
{
    // Enough clips for the import to sum them up on several threads.
    settings.store().setHistoryLimit(5000);
    std::vector<ClipboardItem> items;
    std::unordered_map<Uuid, ClipboardItem> byId;
    for (int i = 0; i < 1500; ++i) {
        const auto n = std::to_string(i);
        auto item =
            fileItem("# Note " + n + "\n\nAbout `src/part" + n + ".cpp` and its tests.", i * 0.5);
        byId.emplace(item.id, item);
        items.push_back(std::move(item));
    }
    EXPECT_EQ(repository->importItems(items).added, 1500u);
    ASSERT_EQ(repository->summaries().size(), 1500u);
    for (const auto &summary : repository->summaries()) {
        const auto &item = byId.at(summary.item.id);
        const auto title = TitleGenerator::title(item.normalizedText, item.detectedFormat);
        ASSERT_EQ(summary.title, title);
        ASSERT_EQ(summary.preview, TitleGenerator::preview(item.normalizedText));
        const auto *entry = repository->index().find(item.id);
        ASSERT_NE(entry, nullptr);
        ASSERT_EQ(entry->searchText, SearchFolding::fold(ClipFactory::searchText(title, item)));
    }
    EXPECT_EQ(repository->summaries().front().title, "Note 1499");
    EXPECT_EQ(pending().size(), 1500u);
}

TEST_F(ClipboardRepositoryTest, QuitFlushAppliesWhatIsPendingAndReportsWhatIsNot)
{
    EXPECT_TRUE(repository->flushBeforeQuitting(std::chrono::seconds(2)).empty());

    recorded("a", 1);
    recorded("b", 2);
    EXPECT_TRUE(repository->flushBeforeQuitting(std::chrono::seconds(2)).empty());
    EXPECT_EQ(texts(stored()), (std::vector<std::string>{"b", "a"}));
    EXPECT_FALSE(repository->lastErrorMessage());

    auto scripted = std::make_shared<test::ScriptedStore>();
    scripted->failure = [](const StoreWrite &write) -> std::optional<std::string> {
        if (write.is<StoreWrite::DeleteAll>())
            return "the disk is full";
        return std::nullopt;
    };
    repository = makeRepository(scripted);
    const auto c = recorded("c", 3);
    repository->clearAll();
    recorded("d", 4);
    const auto unapplied = repository->flushBeforeQuitting(std::chrono::seconds(2));
    EXPECT_EQ(unapplied, std::vector{StoreWrite::deleteAll()});
    EXPECT_EQ(scripted->received().size(), 2u);
    EXPECT_EQ(repository->lastErrorMessage(),
              "Morvane could not save 1 change to the library before quitting.");
    EXPECT_EQ(c.item.rawText, "c");

    auto silent = std::make_shared<test::ScriptedStore>();
    silent->holds = true;
    repository = makeRepository(silent);
    recorded("e", 5);
    recorded("f", 6);
    EXPECT_EQ(repository->flushBeforeQuitting(std::chrono::milliseconds(30)).size(), 2u);
    EXPECT_EQ(repository->lastErrorMessage(),
              "Morvane could not save 2 changes to the library before quitting.");
    // The store answers after all, so that the writer's drain ends rather than wait for ever.
    silent->holds = false;
    silent->finishAll();
    settleEvents();
}

TEST_F(ClipboardRepositoryTest, RejectedWritesReachTheErrorMessageOnce)
{
    auto scripted = std::make_shared<test::ScriptedStore>();
    scripted->failure = [](const StoreWrite &) -> std::optional<std::string> {
        return "the disk is full";
    };
    repository = makeRepository(scripted);
    QSignalSpy changes(repository.get(), &ClipboardRepository::lastErrorMessageChanged);
    recorded("a", 1);
    drain();
    EXPECT_EQ(repository->lastErrorMessage(), "Morvane could not save a clip: the disk is full");
    EXPECT_EQ(repository->summaries().size(), 1u) << "the library keeps the change";
    recorded("b", 2);
    drain();
    EXPECT_EQ(changes.count(), 1) << "the same message again notifies nobody";
    repository->setLastErrorMessage(std::nullopt);
    EXPECT_EQ(changes.count(), 2);
}

TEST_F(ClipboardRepositoryTest, DeletingACollectionUnfilesItsClipsInTheSameStep)
{
    const auto work = named("Zephyr", CollectionRule::custom(), 0);
    const auto home = named("Home", CollectionRule::custom(), 1);
    repository->saveCollections({work, home});
    const auto filed = recorded("filed first", 1);
    const auto elsewhere = recorded("filed second", 2);
    repository->assign(work.id, filed.item.id);
    repository->assign(home.id, elsewhere.item.id);
    drain();

    repository->deleteCollection(work.id);
    // The clip's write goes first: a store stopped between the two still has the collection.
    ASSERT_EQ(pending().size(), 2u);
    EXPECT_TRUE(pending()[0].is<StoreWrite::Upsert>());
    EXPECT_TRUE(pending()[1].is<StoreWrite::ReplaceCollections>());
    drain();

    EXPECT_EQ(
        repository->collections(),
        (std::vector{ClipCollection{home.id, "Home", "folder", CollectionRule::custom(), 0}}));
    EXPECT_EQ(repository->summary(filed.item.id)->item.collectionID, std::nullopt);
    EXPECT_EQ(repository->summary(elsewhere.item.id)->item.collectionID, home.id);
    EXPECT_TRUE(repository->index().search("zephyr").empty());
    for (const auto &clip : stored())
        EXPECT_NE(clip.item.collectionID, work.id) << clip.item.rawText;
    // Unfiling changes the clip's details only: the store keeps its text.
    const auto stillStored = stored();
    const auto unfiled = std::ranges::find_if(
        stillStored, [&](const ClipSummary &clip) { return clip.id() == filed.item.id; });
    ASSERT_NE(unfiled, stillStored.end());
    EXPECT_EQ(unfiled->item.rawText, "filed first");
}

} // namespace clipboard_repository_test
