/*
 * Tests how an answer is taken from transcripts of JSON lines: first the parsing of text, then the
 * reader that picks one transcript from a tree of project folders. The reader tests build a
 * temporary tree and hand the reader a clock that returns one captured time, so ages are exact
 * where files are stamped. Files are written first and stamped afterwards, because writing resets
 * the modification time. The last test covers where the projects folder is placed; it changes the
 * environment of the process and puts it back.
 */
#include "core/watching/ClaudeTranscript.hpp"

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "core/shared/Error.hpp"
#include "support/Fixtures.hpp"
#include "support/TempDir.hpp"

namespace claude_transcript_test {

using namespace morvane;
namespace fs = std::filesystem;

namespace {

using ReaderFailure = ClaudeTranscriptReader::Failure;

// Wraps raw JSON blocks, separated by commas, in one assistant line. Nothing is escaped and no
// line break is added.
std::string assistant(const std::string &blocks)
{
    return R"({"type":"assistant","message":{"role":"assistant","content":[)" + blocks + "]}}";
}

// Folders as Claude Code makes them: the user's, writable by the user alone.
void write(const fs::path &path, const std::string &text)
{
    fs::create_directories(path.parent_path());
    // The mode is replaced, not added to, so the umask has no say in who may write here. A later
    // write into the same folder also undoes wider permissions, so a test must widen them
    // afterwards.
    fs::permissions(path.parent_path(), fs::perms::owner_all | fs::perms::group_read |
                                            fs::perms::group_exec | fs::perms::others_read |
                                            fs::perms::others_exec);
    std::ofstream(path, std::ios::binary) << text;
}

// Sets access and modification time alike, in whole seconds. A failed assertion leaves only this
// helper, and the calling test goes on.
void setModified(const fs::path &path, Date when)
{
    const auto secs = std::chrono::duration_cast<std::chrono::seconds>(when.time_since_epoch());
    const timespec times[2] = {{secs.count(), 0}, {secs.count(), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Gives nullopt when lastAnswer returns normally, so a comparison with a kind also fails if an
// answer was found. Exceptions of other types pass through.
std::optional<ReaderFailure::Case> failureOf(const ClaudeTranscriptReader &reader)
{
    try {
        reader.lastAnswer();
    } catch (const morvane::Failure<ReaderFailure> &failure) {
        return failure.error().kind;
    }
    return std::nullopt;
}

Date at(std::int64_t seconds)
{
    return Date(std::chrono::seconds(seconds));
}

} // namespace

TEST(ClaudeTranscript, ReadsTheAssistantsTextBlocks)
{
    // Text blocks are joined with a line break and the result is trimmed; tool blocks add nothing.
    // Text that is blank after trimming is no answer, and a block that is not an object voids the
    // whole line, even after a good text block.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
        {assistant(R"({"type":"text","text":"A"},{"type":"text","text":"B"})"), "A\nB"},
        {assistant(R"({"type":"tool_use","id":"t"},{"type":"text","text":"  done \n"})"), "done"},
        {assistant(R"({"type":"text","text":" \n "})"), std::nullopt},
        {assistant(R"({"type":"tool_use","id":"t"})"), std::nullopt},
        {assistant(R"({"type":"text","text":"A"},"loose string")"), std::nullopt},
        {R"({"type":"user","message":{"content":"hello"}})", std::nullopt},
        {R"({"type":"assistant","message":{"content":"hello"}})", std::nullopt},
        {R"({"type":"assistant","message":{}})", std::nullopt},
        {"not json", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &[line, expected] : cases) {
        EXPECT_EQ(ClaudeTranscript::assistantText(line), expected) << line;
    }
    // Later lines without an answer are passed over.
    const auto transcript = assistant(R"({"type":"text","text":"first"})") + "\n" +
                            assistant(R"({"type":"text","text":"second"})") + "\n" +
                            R"({"type":"user","message":{"content":"thanks"}})" + "\n";
    EXPECT_EQ(ClaudeTranscript::lastAssistantText(transcript), "second");
    EXPECT_EQ(ClaudeTranscript::lastAssistantText("{}\n"), std::nullopt);
}

TEST(ClaudeTranscriptReader, FindsTheLastAnswerOfTheNewestTranscript)
{
    test::TempDir root;
    const auto fixture = test::readFixture("claude-code/transcript.jsonl");
    const auto older = root / "-home-dev-old" / "a.jsonl";
    const auto newer = root / "-home-dev-projects-shop" / "b.jsonl";
    write(older, assistant(R"({"type":"text","text":"old answer"})") + "\n");
    write(newer, fixture);
    // This transcript gets the newest stamp and a readable answer, so it would win if hidden
    // folders were searched.
    write(root / ".hidden" / "c.jsonl", assistant(R"({"type":"text","text":"hidden"})"));
    const auto now = at(2'000'000'000);
    setModified(older, now - std::chrono::hours(2));
    setModified(newer, now - std::chrono::hours(1));
    setModified(root / ".hidden" / "c.jsonl", now);

    const ClaudeTranscriptReader reader(root.path(), [&] { return now; });
    EXPECT_EQ(reader.currentSession(), newer);
    EXPECT_EQ(reader.lastAnswer(), "Done. The command printed hi.");

    // Twelve hours is still the current session; a second more is not.
    setModified(newer, now - std::chrono::hours(12));
    // Moved back too, so that the other file stays the newest and the age limit is tested on it.
    setModified(older, now - std::chrono::hours(13));
    EXPECT_EQ(reader.lastAnswer(), "Done. The command printed hi.");
    setModified(newer, now - std::chrono::hours(12) - std::chrono::seconds(1));
    EXPECT_EQ(failureOf(reader), ReaderFailure::Case::stale);

    // An answer further back than the last 256 KiB is not seen.
    std::string padding;
    // 300,000 bytes of user lines exceed the 262,144 bytes of 256 KiB, so the fixture's answer in
    // front lies outside the part read.
    while (padding.size() < 300'000) {
        padding += R"({"type":"user","message":{"content":"more output"}})"
                   "\n";
    }
    write(newer, fixture + padding);
    // Rewriting gave the file the real time; without a new stamp its age against the fixed now
    // could decide the result.
    setModified(newer, now);
    EXPECT_EQ(failureOf(reader), ReaderFailure::Case::noAssistantText);
}

// The program's own runs of the claude tool write transcripts in their working folder's
// project; the user's session is the newest of the others, and the runs never make it stale
// or missing.
TEST(ClaudeTranscriptReader, PassesOverTheProgramsOwnRuns)
{
    test::TempDir root;
    const auto now = at(2'000'000'000);
    // The text goes into the JSON string as it is, so quotes inside it must already carry
    // backslashes, as in the run's text below.
    const auto line = [](const std::string &cwd, const std::string &text) {
        return R"({"type":"assistant","cwd":")" + cwd +
               R"(","message":{"role":"assistant","content":[{"type":"text","text":")" + text +
               "\"}]}}\n";
    };
    const auto user = root / "-home-dev-shop" / "u.jsonl";
    write(user, line("/home/dev/shop", "The user's answer") +
                    R"({"type":"cost-state","totalCostUSD":0.01})" + "\n");
    const auto run = root / "-home-dev--local-share-Morvane-generation-run-0" / "r.jsonl";
    write(run, line("/home/dev/.local/share/Morvane/generation/run-0", R"({\"goal\":\"x\"})") +
                   R"({"type":"cost-state","totalCostUSD":0.01})" + "\n");
    const auto lookalike = root / "-home-dev-generation-notes" / "l.jsonl";
    // This working folder begins with the same characters as the skipped one but is its sibling,
    // not inside it. A bare string prefix test would drop it.
    write(lookalike, line("/home/dev/.local/share/Morvane/generation-notes", "Lookalike"));
    setModified(user, now - std::chrono::minutes(3));
    setModified(lookalike, now - std::chrono::minutes(2));
    setModified(run, now - std::chrono::minutes(1));

    // Without the skip the run wins, being one minute old against two and three, so the later
    // results come from the skip and not from the stamps.
    const ClaudeTranscriptReader plain(root.path(), [&] { return now; });
    EXPECT_EQ(plain.currentSession(), run);
    const auto reader = plain.skippingRunsIn("/home/dev/.local/share/Morvane/generation");
    EXPECT_EQ(reader.currentSession(), lookalike);
    EXPECT_EQ(reader.stoppedClock().currentSession(), lookalike);
    fs::remove(lookalike);
    EXPECT_EQ(reader.lastAnswer(), "The user's answer");

    // The run is still one minute old, yet the user's 13 hours decide the result.
    setModified(user, now - std::chrono::hours(13));
    EXPECT_EQ(failureOf(reader), ReaderFailure::Case::stale);
    fs::remove(user);
    EXPECT_EQ(failureOf(reader), ReaderFailure::Case::noSession);
}

TEST(ClaudeTranscriptReader, PassesOverATranscriptStampedBeyondTheDatesADateHolds)
{
    // 2300-01-01 would wrap round to 1716 and be taken for a stale session.
    test::TempDir root;
    const auto far = root / "-home-dev-far" / "a.jsonl";
    write(far, assistant(R"({"type":"text","text":"from the future"})") + "\n");
    // Stamped directly because setModified takes a Date. 10,413,792,000 seconds is past
    // 9,223,372,036, the most a signed 64-bit count of nanoseconds can hold.
    const timespec times[2] = {{10'413'792'000, 0}, {10'413'792'000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, far.c_str(), times, 0), 0);
    const auto now = at(2'000'000'000);
    EXPECT_EQ(failureOf(ClaudeTranscriptReader(root.path(), [&] { return now; })),
              ReaderFailure::Case::noSession);
}

TEST(ClaudeTranscriptReader, ReportsWhenThereIsNoSession)
{
    test::TempDir root;
    // With the real time as now, the files below are fresh, so their extension or folder rules
    // them out and not their age.
    const auto now = Clock::now();
    EXPECT_EQ(failureOf(ClaudeTranscriptReader(root / "missing", [&] { return now; })),
              ReaderFailure::Case::noSession);
    write(root / "p" / "notes.txt", "x");
    write(root / ".hidden" / "t.jsonl", assistant(R"({"type":"text","text":"x"})"));
    EXPECT_EQ(failureOf(ClaudeTranscriptReader(root.path(), [&] { return now; })),
              ReaderFailure::Case::noSession);
    EXPECT_EQ(ReaderFailure{ReaderFailure::Case::noSession}.description(),
              "No Claude Code session found. This reads what Claude Code writes under "
              "~/.claude/projects, and there is nothing there yet.");
}

TEST(ClaudeTranscriptReader, ReadsOnlyTheUsersOwnTranscriptsInPrivateFolders)
{
    test::TempDir root;
    const auto now = at(2'000'000'000);
    const ClaudeTranscriptReader reader(root.path(), [&] { return now; });
    // The acceptable transcript is an hour old and the planted ones are newer, so a wrongly
    // accepted file would displace it.
    const auto mine = root / "-home-dev-mine" / "a.jsonl";
    write(mine, assistant(R"({"type":"text","text":"mine"})") + "\n");
    setModified(mine, now - std::chrono::hours(1));

    // A newer transcript in a project folder others may write into is passed over.
    const auto open = root / "-home-dev-open" / "b.jsonl";
    write(open, assistant(R"({"type":"text","text":"planted"})") + "\n");
    setModified(open, now);
    fs::permissions(open.parent_path(), fs::perms::others_write, fs::perm_options::add);
    EXPECT_EQ(reader.lastAnswer(), "mine");

    // So is a link to a transcript elsewhere.
    fs::create_symlink(open, root / "-home-dev-mine" / "c.jsonl");
    EXPECT_EQ(reader.currentSession(), mine);

    // A projects folder that others may write into holds nothing to trust.
    fs::permissions(root.path(), fs::perms::group_write, fs::perm_options::add);
    EXPECT_EQ(failureOf(reader), ReaderFailure::Case::noSession);
    // The ownership checks below need a root folder that passes the permission check again.
    fs::permissions(root.path(), fs::perms::group_write, fs::perm_options::remove);

    // Giving files to another user needs root. The checks above have already run, but the test is
    // reported as skipped.
    if (::geteuid() != 0) {
        GTEST_SKIP() << "planting another user's file needs root";
    }
    const uid_t nobody = 65534;
    const auto theirs = root / "-home-dev-theirs" / "d.jsonl";
    write(theirs, assistant(R"({"type":"text","text":"theirs"})") + "\n");
    setModified(theirs, now);
    ASSERT_EQ(::chown(theirs.c_str(), nobody, nobody), 0);
    EXPECT_EQ(reader.lastAnswer(), "mine");
    // The file goes back to root, who runs the test here, so that only the folder's owner is wrong
    // in the next check.
    ASSERT_EQ(::chown(theirs.c_str(), 0, 0), 0);
    ASSERT_EQ(::chown(theirs.parent_path().c_str(), nobody, nobody), 0);
    EXPECT_EQ(reader.lastAnswer(), "mine");
    ASSERT_EQ(::chown(root.path().c_str(), nobody, nobody), 0);
    EXPECT_EQ(failureOf(reader), ReaderFailure::Case::noSession);
}

TEST(ClaudeTranscriptReader, PlacesTheProjectsFolder)
{
    const char *saved = std::getenv("CLAUDE_CONFIG_DIR");
    // Copied because the pointer from getenv may become invalid when the variable is changed
    // below.
    const std::optional<std::string> previous =
        saved ? std::optional<std::string>(saved) : std::nullopt;
    ::unsetenv("CLAUDE_CONFIG_DIR");
    EXPECT_EQ(ClaudeTranscriptReader::projectsRoot(" ~/work/.claude-alt/ ", "/home/u"),
              fs::path("/home/u/.claude-alt/projects"));
    EXPECT_EQ(ClaudeTranscriptReader::projectsRoot("", "/home/u"),
              fs::path("/home/u/.claude/projects"));
    ::setenv("CLAUDE_CONFIG_DIR", "~/cfg/../claude", 1);
    // The variable wins over the setting. The tilde becomes the home folder and the dots are
    // resolved, so ~/cfg/../claude gives /home/u/claude.
    EXPECT_EQ(ClaudeTranscriptReader::projectsRoot(".claude", "/home/u"),
              fs::path("/home/u/claude/projects"));
    ::setenv("CLAUDE_CONFIG_DIR", "  ", 1);
    // A variable of blanks counts as not set, and the setting applies.
    EXPECT_EQ(ClaudeTranscriptReader::projectsRoot(".claude", "/home/u"),
              fs::path("/home/u/.claude/projects"));
    // Later tests in this process would see the change. The checks above use EXPECT, which does
    // not return early, so a failed one still leads here.
    if (previous) {
        ::setenv("CLAUDE_CONFIG_DIR", previous->c_str(), 1);
    } else {
        ::unsetenv("CLAUDE_CONFIG_DIR");
    }
}

} // namespace claude_transcript_test
