/*
 * Checks the per-file summary built from a session's events. `tally` keeps file events whose
 * trimmed path is not empty, merges them by path into touch counts and first and last times, and
 * ranks the files by a score in which a touch loses half its weight per half-life. The ranked
 * files are then gathered by folder, with the latest touched folder first. The current time and
 * half-life are passed in, so results depend on the arguments and not on a clock.
 */
#include "core/claude/reduce/FileActivityTally.hpp"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/claude/ClaudeTestEvents.hpp"

using namespace morvane;
using morvane::test::at;

namespace {

using K = ClaudeEventKind;

ClaudeEvent touch(K kind, std::string path, double seconds)
{
    ClaudeEvent e;
    e.kind = kind;
    e.payload.path = std::move(path);
    e.occurredAt = at(seconds);
    return e;
}

std::vector<std::string> paths(const std::vector<FileActivityTally::Activity> &files)
{
    std::vector<std::string> out;
    for (const auto &f : files)
        out.push_back(f.path);
    return out;
}

std::vector<ClaudeEvent> repeated(K kind, const std::string &path, double seconds, int times)
{
    // `times` must not be negative, as the cast would turn it into an enormous size.
    return std::vector<ClaudeEvent>(static_cast<std::size_t>(times), touch(kind, path, seconds));
}

std::vector<ClaudeEvent> concat(std::initializer_list<std::vector<ClaudeEvent>> parts)
{
    std::vector<ClaudeEvent> out;
    for (const auto &part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

} // namespace

TEST(FileActivityTally, CountsOnlyFileEventsWithAUsablePath)
{
    ClaudeEvent noPath;
    noPath.kind = K::fileRead;
    const std::vector<ClaudeEvent> events{
        noPath,
        touch(K::fileRead, " \n\t", 1),
        touch(K::commandRun, "/w/a.c", 1),
        touch(K::toolSucceeded, "/w/a.c", 1),
        touch(K::fileRead, "  /w/a.c\n", 5),
        touch(K::fileRead, "/w/a.c", 3),
        touch(K::fileEdited, "/w/a.c", 9),
        touch(K::fileWritten, "/w/b.c", 2),
        touch(K::fileEdited, "/w/a.c", 4),
    };
    // The first four events have no path, a blank path or a kind that is not a file event, so
    // together they must leave the tally in its default state.
    const auto empty = FileActivityTally::tally(std::span(events).first(4), at(10), 900);
    EXPECT_EQ(empty, FileActivityTally::Tally{});

    const auto result = FileActivityTally::tally(events, at(10), 900);
    ASSERT_EQ(result.files.size(), 2u);
    const auto &a = result.files[0];
    EXPECT_EQ(a.path, "/w/a.c");
    // The padded path is trimmed before merging, so it counts as a second read of the same file.
    EXPECT_EQ(a.reads, 2);
    EXPECT_EQ(a.edits, 2);
    EXPECT_EQ(a.creations, 0);
    // First and last are the minimum and maximum over all touches, reads and edits alike. The
    // events come as 5, 3, 9, 4, so taking them by position would give 5 and 4.
    EXPECT_EQ(a.firstTouchedAt, at(3));
    EXPECT_EQ(a.lastTouchedAt, at(9));
    // These totals count files, not touches: two reads of one file give 1. A file that was both
    // read and edited is counted in both totals.
    EXPECT_EQ(result.readCount, 1);
    EXPECT_EQ(result.editedCount, 1);
    EXPECT_EQ(result.createdCount, 1);
}

TEST(FileActivityTally, RanksByDecayedTouchesThenRecencyThenPath)
{
    const double now = 10000;
    // The score is the sum of 0.5 ^ (age / half-life). Four touches at 900 seconds give 4 * 0.5 =
    // 2, and two at 1800 give 2 * 0.25 = 0.5. With the half-life raised to one second, a thousand
    // touches 60 seconds old shrink to almost nothing and lose to one made now. A future touch is
    // held at 1; without that limit it would weigh about 47 and beat the two recent ones.
    const struct {
        const char *name;
        std::vector<ClaudeEvent> events;
        double halfLife;
        std::vector<std::string> ranked;
    } cases[] = {
        {"four touches one half-life ago (2.0) beat one touch now (1.0) and two at two "
         "half-lives (0.5)",
         concat({repeated(K::fileRead, "/once", now, 1),
                 repeated(K::fileEdited, "/twice", now - 1800, 2),
                 repeated(K::fileRead, "/four", now - 900, 4)}),
         900,
         {"/four", "/once", "/twice"}},
        {"equal score and time: by path",
         {touch(K::fileRead, "/b", now), touch(K::fileRead, "/a", now)},
         900,
         {"/a", "/b"}},
        {"equal score, later touch first",
         concat({repeated(K::fileRead, "/a", now - 900, 2), repeated(K::fileRead, "/b", now, 1)}),
         900,
         {"/b", "/a"}},
        {"a half-life of zero counts as one second",
         concat(
             {repeated(K::fileRead, "/many", now - 60, 1000), {touch(K::fileRead, "/now", now)}}),
         0,
         {"/now", "/many"}},
        {"a half-life that is not a number counts as one second",
         concat(
             {repeated(K::fileRead, "/many", now - 60, 1000), {touch(K::fileRead, "/now", now)}}),
         std::numeric_limits<double>::quiet_NaN(),
         {"/now", "/many"}},
        {"a touch after now weighs one",
         concat({{touch(K::fileRead, "/future", now + 5000)},
                 repeated(K::fileRead, "/past", now - 1, 2)}),
         900,
         {"/past", "/future"}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(paths(FileActivityTally::tally(c.events, at(now), c.halfLife).files), c.ranked)
            << c.name;
    }
}

TEST(FileActivityTally, GroupsRankedFilesByFolderLatestFirst)
{
    // Folders rank by their latest touch, so the file touched at 10 does not pull its folder down
    // from 50. The trailing slash of "/work/lib/" is dropped, which makes that path a folder
    // holding itself.
    const auto result = FileActivityTally::tally(
        {
            touch(K::fileRead, "/work/app/a.c", 50),
            touch(K::fileRead, "/work/app/b.c", 10),
            touch(K::fileEdited, "notes.md", 30),
            touch(K::fileWritten, "/notes.md", 30),
            touch(K::fileRead, "/work/lib/", 20),
        },
        at(50), 900);

    std::vector<std::string> directories;
    for (const auto &group : result.groups)
        directories.push_back(group.directory);
    // "." and "/" were last touched together, so they go by key ("." sorts first).
    EXPECT_EQ(directories, (std::vector<std::string>{"/work/app", ".", "/", "/work/lib"}));
    EXPECT_EQ(paths(result.groups[0].files),
              (std::vector<std::string>{"/work/app/a.c", "/work/app/b.c"}));
    EXPECT_EQ(result.groups[0].lastTouchedAt(), at(50));
    // A group without files answers with the earliest date, so the call needs no check for
    // emptiness first.
    EXPECT_EQ(FileActivityTally::DirectoryGroup{}.lastTouchedAt(), Date::min());
}

TEST(FileActivityTally, NamesFilesByTheirLastNamedPiece)
{
    // Trailing slashes are skipped to reach a name. A path of slashes alone has no name, so it is
    // returned whole.
    const struct {
        const char *path;
        const char *name;
    } cases[] = {
        {"/work/app/a.c", "a.c"}, {"/work/app/", "app"}, {"a.c", "a.c"}, {"/", "/"}, {"//", "//"},
    };
    for (const auto &c : cases) {
        FileActivityTally::Activity activity;
        activity.path = c.path;
        EXPECT_EQ(activity.fileName(), c.name) << c.path;
    }
}

TEST(FileActivityTally, ToleratesExtremeDates)
{
    auto early = touch(K::fileRead, "/a", 0);
    early.occurredAt = Date::min();
    auto late = touch(K::fileRead, "/b", 0);
    late.occurredAt = Date::max();
    const auto result = FileActivityTally::tally({early, late}, Date::max(), 900);
    EXPECT_EQ(paths(result.files), (std::vector<std::string>{"/b", "/a"}));
    // With the current time at the minimum, "/a" has age zero and "/b" lies in the future, so both
    // weigh one and the later touch decides. The ages span the whole date range here and must not
    // overflow.
    const auto reversed = FileActivityTally::tally({late, early}, Date::min(), 900);
    EXPECT_EQ(paths(reversed.files), (std::vector<std::string>{"/b", "/a"}));
}
