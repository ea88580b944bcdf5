/*
 * Checks which answer files on disk are accepted and how a copied text is matched against them.
 * Each test builds its own folders under a temporary root, and the reader must refuse links,
 * special files, oversized or invalid text, open folders and foreign owners. The lookup then works
 * on the files' modification times, so the tests stamp them relative to one fixed moment. A stamp
 * has to be set after the content is written, since writing renews it.
 */
#include "core/watching/ClaudeAnswerFile.hpp"
#include "core/watching/ClaudeResponseFileLookup.hpp"

#include <fstream>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/TempDir.hpp"

using namespace morvane;
namespace fs = std::filesystem;

namespace {

// Kept small so that the tests can sit exactly on the limit and one byte above it.
constexpr std::int64_t captureLimit = 1'000;

// It has two paragraphs so that the first alone can stand for an incomplete copy.
const std::string answer =
    "Here is the whole answer, with its second paragraph.\n\nIt goes on and ends here.";

void write(const fs::path &path, const std::string &text)
{
    // The temporary stream closes at the end of the statement, so the content is written out
    // before the caller goes on to stamp or read the file.
    std::ofstream(path, std::ios::binary) << text;
}

// A private answer folder as Claude Code makes it, holding `text`.
fs::path answerFolder(const fs::path &root, const std::string &name, const std::string &text)
{
    const auto folder = root / name;
    fs::create_directories(folder);
    // Set explicitly because the mode of a newly created folder depends on the umask of the
    // process.
    fs::permissions(folder, fs::perms::owner_all);
    write(folder / "response.md", text);
    return folder;
}

void setModified(const fs::path &path, Date when)
{
    const auto since = when.time_since_epoch();
    const auto secs = std::chrono::duration_cast<std::chrono::seconds>(since);
    // The system call takes whole seconds and the nanoseconds left over, so the seconds are
    // subtracted first.
    const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(since - secs);
    const timespec times[2] = {{secs.count(), nanos.count()}, {secs.count(), nanos.count()}};
    // With this flag a link would itself be stamped, not its target. A failed ASSERT leaves only
    // this helper, and the calling test goes on.
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

ClaudeResponseFileLookup::Match lookup(const std::string &copy, const fs::path &root, Date now)
{
    // The window for a fresh answer is 30 seconds, and the moment is passed in so that a slow run
    // does not shift the ages.
    return ClaudeResponseFileLookup::match(copy, root, now, 30, captureLimit);
}

} // namespace

TEST(ClaudeAnswerFile, ReadsOnlyTheUsersOwnRegularFilesInPrivateFolders)
{
    test::TempDir root;
    const auto good = answerFolder(root.path(), "claude-good", answer);
    EXPECT_EQ(ClaudeAnswerFile::read(good / "response.md", captureLimit)->text, answer);

    // A link to a file elsewhere (which could be any file of the user's).
    const auto linked = answerFolder(root.path(), "claude-link", "");
    // The folder stays private and the target is the file just read with success, so the link is
    // the only reason left to refuse.
    fs::remove(linked / "response.md");
    fs::create_symlink(good / "response.md", linked / "response.md");
    EXPECT_EQ(ClaudeAnswerFile::read(linked / "response.md", captureLimit), std::nullopt);

    // A link in place of the folder.
    fs::create_directory_symlink(good, root / "claude-folderlink");
    EXPECT_EQ(ClaudeAnswerFile::read(root / "claude-folderlink" / "response.md", captureLimit),
              std::nullopt);

    // A FIFO would block a reader for ever.
    const auto fifo = answerFolder(root.path(), "claude-fifo", "");
    fs::remove(fifo / "response.md");
    ASSERT_EQ(::mkfifo((fifo / "response.md").c_str(), 0600), 0);
    EXPECT_EQ(ClaudeAnswerFile::read(fifo / "response.md", captureLimit), std::nullopt);

    // More than the capture limit, and text that is not UTF-8.
    const auto big = answerFolder(root.path(), "claude-big", std::string(captureLimit + 1, 'a'));
    // One byte too many refuses the whole file; it is not cut to the limit. Exactly 1,000 bytes,
    // below, are still accepted.
    EXPECT_EQ(ClaudeAnswerFile::read(big / "response.md", captureLimit), std::nullopt);
    const auto exact = answerFolder(root.path(), "claude-exact", std::string(captureLimit, 'a'));
    EXPECT_TRUE(ClaudeAnswerFile::read(exact / "response.md", captureLimit));
    const auto binary = answerFolder(root.path(), "claude-binary", "ab\xff\xfe");
    EXPECT_EQ(ClaudeAnswerFile::read(binary / "response.md", captureLimit), std::nullopt);

    // A folder others may write into: anyone could have swapped the file.
    const auto open = answerFolder(root.path(), "claude-open", answer);
    // The content is the same as in the good folder, so only the folder's mode can cause the
    // refusal.
    fs::permissions(open, fs::perms::owner_all | fs::perms::group_all | fs::perms::others_all);
    EXPECT_EQ(ClaudeAnswerFile::read(open / "response.md", captureLimit), std::nullopt);
}

TEST(ClaudeAnswerFile, RefusesAFileStampedBeyondTheDatesADateHolds)
{
    // 2300-01-01: past the last date nanoseconds since 1970 hold in 64 bits, where the date
    // used to wrap round to 1716.
    test::TempDir root;
    const auto folder = answerFolder(root.path(), "claude-far", answer);
    // In nanoseconds this is about 1.04e19, while a signed 64-bit count ends near 9.22e18.
    const timespec far[2] = {{10'413'792'000, 0}, {10'413'792'000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (folder / "response.md").c_str(), far, 0), 0);
    EXPECT_EQ(ClaudeAnswerFile::read(folder / "response.md", captureLimit), std::nullopt);
    EXPECT_EQ(ClaudeAnswerFile::modificationDate(folder / "response.md"), std::nullopt);
    // The listing drops a file without a usable date, so it cannot be sorted as the newest or the
    // oldest.
    EXPECT_TRUE(ClaudeResponseFileLookup::responseFiles(root.path()).empty());
}

TEST(ClaudeAnswerFile, IgnoresFilesAndFoldersOfAnotherUser)
{
    // Giving a file to another user takes root, so an ordinary run skips this test.
    if (::geteuid() != 0) {
        GTEST_SKIP() << "planting another user's file needs root";
    }
    test::TempDir root;
    const uid_t nobody = 65534;
    const auto folder = answerFolder(root.path(), "claude-planted", answer);
    // Only the file changes hands here, while its folder stays ours; below it is the other way
    // round. Root could read both, so the refusal must come from comparing owners.
    ASSERT_EQ(::chown((folder / "response.md").c_str(), nobody, nobody), 0);
    EXPECT_EQ(ClaudeAnswerFile::read(folder / "response.md", captureLimit), std::nullopt);

    const auto theirs = answerFolder(root.path(), "claude-theirs", answer);
    ASSERT_EQ(::chown(theirs.c_str(), nobody, nobody), 0);
    EXPECT_EQ(ClaudeAnswerFile::read(theirs / "response.md", captureLimit), std::nullopt);
}

TEST(ClaudeResponseFileLookup, MatchesFreshAnswersNewestFirst)
{
    test::TempDir root;
    // Taken once, so every age below is exact.
    const auto now = Clock::now();
    const auto folder = answerFolder(root.path(), "claude-one", answer);
    const auto file = folder / "response.md";
    setModified(file, now - std::chrono::seconds(5));

    using Match = ClaudeResponseFileLookup::Match;
    EXPECT_EQ(lookup(answer, root.path(), now), Match::identical());
    // Line breaks around the copy do not count as a difference.
    EXPECT_EQ(lookup("\n" + answer + "\n\n", root.path(), now), Match::identical());
    // The copy is only the first paragraph, so the match carries the full text of the file.
    EXPECT_EQ(lookup("Here is the whole answer, with its second paragraph.", root.path(), now),
              Match::moreComplete(answer));
    EXPECT_EQ(lookup("Nothing like it", root.path(), now), Match::noMatch());

    // Freshness: 29 seconds old or 10 seconds ahead counts, 31 seconds old does not.
    setModified(file, now - std::chrono::seconds(29));
    EXPECT_EQ(lookup(answer, root.path(), now), Match::identical());
    setModified(file, now + std::chrono::seconds(10));
    EXPECT_EQ(lookup(answer, root.path(), now), Match::identical());
    setModified(file, now - std::chrono::seconds(31));
    EXPECT_EQ(lookup(answer, root.path(), now), Match::noMatch());

    // A newer file that does not relate does not stop the search; one that does wins.
    setModified(file, now - std::chrono::seconds(3));
    const auto other = answerFolder(root.path(), "claude-two", "Another answer entirely.");
    setModified(other / "response.md", now - std::chrono::seconds(1));
    // The file stamped 1 second ago comes before the one stamped 3 seconds ago.
    EXPECT_EQ(ClaudeResponseFileLookup::responseFiles(root.path()),
              (std::vector<fs::path>{other / "response.md", file}));
    // The newer, unrelated file is tried first and passed over, and the older one gives the match.
    EXPECT_EQ(lookup("Here is the whole answer", root.path(), now), Match::moreComplete(answer));

    // A fresh answer planted through a link is not used.
    fs::remove(file);
    // The link replaces the matching file, so the only regular answer left is the unrelated one.
    fs::create_symlink(other / "response.md", file);
    EXPECT_EQ(lookup("Here is the whole answer", root.path(), now), Match::noMatch());

    // A folder that does not exist is an ordinary case without a match, not an error.
    EXPECT_EQ(lookup(answer, root / "missing", now), Match::noMatch());
}
