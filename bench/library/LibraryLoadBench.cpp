// Loading the clip library at start and building its search index, at 10,000 and
// 100,000 clips of realistic size (bench/support/ClipCorpus.hpp), with the peak
// resident memory of the process that does it. Each measurement runs in a fresh copy
// of this program, so that its peak is the load's own and not the corpus generator's.
// The corpus is written once in the store's first layout and moved to the current one by
// opening a copy (the move is timed once, as `move`). "earlier" repeats, on that copy,
// what the library did before: one connection read every column but the two full texts,
// each clip kept its search text, and the index was built from a folded copy of it. "now"
// is the store's load (several readers, search texts folded as they are read) and the
// index built from those folded texts.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <benchmark/benchmark.h>

#include "../support/RealisticClipRows.hpp"
#include "core/persistence/StoredClip.hpp"
#include "core/search/SearchFolding.hpp"
#include "core/search/SearchIndex.hpp"
#include "store/persistence/SqliteClipboardStore.hpp"

namespace {

using namespace morvane;

const char *const childVariable = "MORVANE_BENCH_LIBRARY_LOAD";

std::filesystem::path storeFor(std::size_t count)
{
    return std::filesystem::temp_directory_path() /
           ("morvane-bench-library-" + std::to_string(count) + ".store");
}

std::filesystem::path movedStoreFor(std::size_t count)
{
    return std::filesystem::temp_directory_path() /
           ("morvane-bench-library-" + std::to_string(count) + ".moved.store");
}

// The first layout's table, as its version made it.
void createFirstLayout(SQLite::Database &db)
{
    const std::string past = std::to_string(std::numeric_limits<std::int64_t>::min());
    db.exec("CREATE TABLE clips ( identifier TEXT NOT NULL PRIMARY KEY,"
            " rawText TEXT NOT NULL DEFAULT '', normalizedText TEXT NOT NULL DEFAULT '',"
            " formatRawValue TEXT NOT NULL DEFAULT 'plainText',"
            " formatWasOverridden INTEGER NOT NULL DEFAULT 0, sourceApplicationName TEXT,"
            " sourceBundleIdentifier TEXT, createdAt INTEGER NOT NULL DEFAULT " +
            past + ", updatedAt INTEGER NOT NULL DEFAULT " + past +
            ", contentHash TEXT NOT NULL DEFAULT '', isFavorite INTEGER NOT NULL DEFAULT 0,"
            " collectionID TEXT, isSensitive INTEGER NOT NULL DEFAULT 0, expiresAt INTEGER,"
            " title TEXT NOT NULL DEFAULT '', preview TEXT NOT NULL DEFAULT '',"
            " searchText TEXT NOT NULL DEFAULT '')");
    db.exec("CREATE INDEX clips_createdAt ON clips (createdAt)");
    db.exec("CREATE INDEX clips_contentHash ON clips (contentHash)");
    db.exec("CREATE TABLE collections ( identifier TEXT NOT NULL,"
            " name TEXT NOT NULL DEFAULT '', symbolName TEXT NOT NULL DEFAULT 'folder',"
            " ruleData BLOB NOT NULL DEFAULT x'', sortIndex INTEGER NOT NULL DEFAULT 0)");
    db.exec("PRAGMA user_version=1");
}

// Writes the library once in the first layout (kept between runs): texts as the corpus
// makes them, the derived texts as cheap stand-ins of the same size, all in one
// transaction.
void prepareStore(std::size_t count)
{
    const auto path = storeFor(count);
    if (std::filesystem::exists(path))
        return;
    const auto partial = path.string() + ".partial";
    std::filesystem::remove(partial);
    SQLite::Database db(partial, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec("PRAGMA journal_mode=WAL");
    createFirstLayout(db);
    bench::insertRealisticClips(db, count);
    db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    std::filesystem::rename(partial, path);
}

// A copy of the first-layout file moved to the current layout by opening it; the time
// the move took, or a negative time when the copy was there already.
double prepareMovedStore(std::size_t count)
{
    prepareStore(count);
    const auto path = movedStoreFor(count);
    if (std::filesystem::exists(path))
        return -1;
    const auto partial = path.string() + ".partial";
    std::filesystem::copy_file(storeFor(count), partial,
                               std::filesystem::copy_options::overwrite_existing);
    const auto start = std::chrono::steady_clock::now();
    {
        SqliteClipboardStore moved(partial);
    }
    const auto elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start);
    std::filesystem::rename(partial, path);
    return elapsed.count();
}

// What the library's load did before: one connection, each clip with its search text as
// stored, folded into the index entries afterwards.
std::vector<SearchEntry> earlierLoad(const std::string &path, std::vector<ClipSummary> &clips)
{
    SQLite::Database db(path, SQLite::OPEN_READONLY);
    SQLite::Statement query(
        db, "SELECT identifier, formatRawValue, formatWasOverridden, sourceApplicationName,"
            " sourceBundleIdentifier, createdAt, updatedAt, contentHash, isFavorite,"
            " collectionID, isSensitive, expiresAt, title, preview, lineCount, searchText"
            " FROM clips ORDER BY createdAt DESC");
    const auto date = [](std::int64_t nanoseconds) {
        return Date(
            std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(nanoseconds)));
    };
    while (query.executeStep()) {
        StoredClip stored;
        stored.identifier = *Uuid::parse(query.getColumn(0).getString());
        stored.formatRawValue = query.getColumn(1).getString();
        stored.formatWasOverridden = query.getColumn(2).getInt() != 0;
        if (!query.isColumnNull(3))
            stored.sourceApplicationName = query.getColumn(3).getString();
        if (!query.isColumnNull(4))
            stored.sourceBundleIdentifier = query.getColumn(4).getString();
        stored.createdAt = date(query.getColumn(5).getInt64());
        stored.updatedAt = date(query.getColumn(6).getInt64());
        stored.contentHash = query.getColumn(7).getString();
        stored.isFavorite = query.getColumn(8).getInt() != 0;
        stored.isSensitive = query.getColumn(10).getInt() != 0;
        stored.title = query.getColumn(12).getString();
        stored.preview = query.getColumn(13).getString();
        stored.lineCount = query.getColumn(14).getInt64();
        stored.searchText = query.getColumn(15).getString();
        clips.push_back(std::move(stored).summary());
    }
    std::vector<SearchEntry> entries;
    entries.reserve(clips.size());
    for (const auto &clip : clips) {
        entries.push_back({clip.item.id, SearchFolding::fold(clip.title),
                           SearchFolding::fold(clip.searchText), std::string(),
                           clip.item.createdAt});
    }
    return entries;
}

// The store's load, and entries that take over its folded search texts.
std::vector<SearchEntry> currentLoad(const std::string &path, std::vector<ClipSummary> &clips)
{
    SqliteClipboardStore store(path);
    auto loaded = store.loadClips();
    clips = std::move(loaded.clips);
    std::vector<SearchEntry> entries;
    entries.reserve(clips.size());
    for (std::size_t i = 0; i < clips.size(); ++i) {
        entries.push_back({clips[i].item.id, SearchFolding::fold(clips[i].title),
                           std::move(loaded.foldedSearchTexts[i]), std::string(),
                           clips[i].item.createdAt});
    }
    return entries;
}

// The child's whole job: load, index, and say how long it took and its peak memory.
[[noreturn]] void loadInChild(const char *job)
{
    const std::string spec(job);
    const auto split = spec.find(';');
    const std::string path = spec.substr(0, split);
    const bool earlier = spec.substr(split + 1) == "earlier";
    const auto start = std::chrono::steady_clock::now();
    std::vector<ClipSummary> clips;
    const SearchIndex index(earlier ? earlierLoad(path, clips) : currentLoad(path, clips));
    const std::size_t held = index.size();
    benchmark::DoNotOptimize(clips.data());
    const auto elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start);
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("%f %ld %zu\n", elapsed.count(), usage.ru_maxrss, held);
    std::fflush(stdout);
    std::_Exit(0);
}

const bool childRun = [] {
    if (const char *job = std::getenv(childVariable))
        loadInChild(job);
    return false;
}();

void load(benchmark::State &state, const char *mode)
{
    const auto count = static_cast<std::size_t>(state.range(0));
    const double moveSeconds = prepareMovedStore(count);
    if (moveSeconds >= 0)
        state.counters["moveSeconds"] = moveSeconds;
    const std::string job = movedStoreFor(count).string() + ";" + mode;
    double seconds = 0;
    long peakKilobytes = 0;
    for (auto _ : state) {
        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0)
            std::abort();
        const pid_t child = ::fork();
        if (child == 0) {
            ::dup2(pipeEnds[1], STDOUT_FILENO);
            ::setenv(childVariable, job.c_str(), 1);
            ::execl("/proc/self/exe", "/proc/self/exe", static_cast<char *>(nullptr));
            std::_Exit(127);
        }
        ::close(pipeEnds[1]);
        char buffer[256] = {};
        const auto got = ::read(pipeEnds[0], buffer, sizeof buffer - 1);
        ::close(pipeEnds[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        std::size_t held = 0;
        if (got <= 0 || std::sscanf(buffer, "%lf %ld %zu", &seconds, &peakKilobytes, &held) != 3) {
            state.SkipWithError("the loading process failed");
            return;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["peakMB"] = static_cast<double>(peakKilobytes) / 1024.0;
}

} // namespace

BENCHMARK_CAPTURE(load, earlier, "earlier")
    ->Arg(10'000)
    ->Arg(100'000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(load, now, "now")
    ->Arg(10'000)
    ->Arg(100'000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
