#include "app/watching/ClaudeTranscriptWatcher.hpp"

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <QTest>
#include <gtest/gtest.h>

#include "support/TempDir.hpp"

using namespace morvane;
using namespace std::chrono_literals;

namespace {

void writeAnswer(const std::filesystem::path &file, const std::string &answer)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::app)
        << R"({"type":"assistant","message":{"content":[{"type":"text","text":")" << answer
        << "\"}]}}\n";
}

// Writes an answer into a transcript that is later than `than` by `later`: two written in
// a row can get the same time, and the newest one would then be either.
void writeNewer(const std::filesystem::path &file, const std::string &answer,
                const std::filesystem::path &than, std::chrono::seconds later)
{
    writeAnswer(file, answer);
    std::filesystem::last_write_time(file, std::filesystem::last_write_time(than) + later);
}

// Waits for the read under way, if any, to be reported.
void settle(const ClaudeTranscriptWatcher &watcher)
{
    ASSERT_TRUE(QTest::qWaitFor([&] { return !watcher.isReading(); }, 10'000));
}

// One look, waited for.
void look(ClaudeTranscriptWatcher &watcher)
{
    watcher.tick();
    settle(watcher);
}

// One look, waited for; whether it read.
bool lookReads(ClaudeTranscriptWatcher &watcher)
{
    const auto before = watcher.readsBegun();
    look(watcher);
    return watcher.readsBegun() != before;
}

} // namespace

TEST(ClaudeTranscriptWatcher, ReportsEachNewAnswerOnce)
{
    test::TempDir root;
    const auto transcript = root / "-home-dev-shop" / "session.jsonl";
    writeAnswer(transcript, "present at the start");
    std::vector<std::string> answers;
    ClaudeTranscriptWatcher watcher(ClaudeTranscriptReader(root.path()),
                                    [&](const std::string &answer) { answers.push_back(answer); });
    watcher.start();
    settle(watcher);
    look(watcher);
    EXPECT_TRUE(answers.empty());

    writeAnswer(transcript, "second");
    look(watcher);
    look(watcher);
    EXPECT_EQ(answers, (std::vector<std::string>{"second"}));

    // An answer the program offered by other means is not offered again.
    writeAnswer(transcript, "third");
    watcher.markSeen("third");
    look(watcher);
    EXPECT_EQ(answers.size(), 1u);

    // A tick that cannot read keeps what it saw.
    std::filesystem::rename(transcript, root / "-home-dev-shop" / "moved.txt");
    look(watcher);
    std::filesystem::rename(root / "-home-dev-shop" / "moved.txt", transcript);
    look(watcher);
    EXPECT_EQ(answers.size(), 1u);

    // A restart takes the answer present then as seen.
    watcher.stop();
    EXPECT_FALSE(watcher.isWatching());
    writeAnswer(transcript, "fourth");
    watcher.start();
    settle(watcher);
    look(watcher);
    EXPECT_EQ(answers.size(), 1u);

    // A look asked for while the last one still reads is skipped, and a stop drops the read
    // under way: nothing is reported twice or after the stop.
    writeAnswer(transcript, "fifth");
    watcher.tick();
    watcher.tick();
    settle(watcher);
    EXPECT_EQ(answers, (std::vector<std::string>{"second", "fifth"}));
    writeAnswer(transcript, "sixth");
    watcher.tick();
    watcher.stop();
    // A read that finished before its result was awaited is reported at once, before the
    // stop; anything else is dropped. Reads come back in order: once the new start's read
    // is in, the dropped one was too.
    const auto reportedBeforeStop = answers.size();
    watcher.start();
    settle(watcher);
    EXPECT_EQ(answers.size(), reportedBeforeStop);
}

// A look when nothing in the projects folder changed since the last read finds what that
// read found: it reads nothing. Any change there, of a transcript, a folder or their
// permissions, is read at the next look.
TEST(ClaudeTranscriptWatcher, ReadsOnlyAfterTheProjectsFolderChanged)
{
    test::TempDir home;
    const auto root = home / "projects";
    std::vector<std::string> answers;
    ClaudeTranscriptWatcher watcher(ClaudeTranscriptReader(root),
                                    [&](const std::string &answer) { answers.push_back(answer); });
    // Before the folder exists every look reads, so its first transcript is found.
    watcher.start();
    settle(watcher);
    EXPECT_TRUE(lookReads(watcher));
    const auto transcript = root / "-home-dev-shop" / "session.jsonl";
    writeAnswer(transcript, "first");
    look(watcher);
    EXPECT_EQ(answers, (std::vector<std::string>{"first"}));

    EXPECT_FALSE(lookReads(watcher));

    const auto changes = std::vector<std::pair<const char *, std::function<void()>>>{
        {"a transcript written", [&] { writeAnswer(transcript, "second"); }},
        {"a newer one in a new project",
         [&] { writeNewer(root / "-home-dev-docs" / "other.jsonl", "third", transcript, 1s); }},
        {"a folder made private",
         [&] {
             const auto shared = root / "-home-dev-team";
             writeNewer(shared / "team.jsonl", "fourth", transcript, 2s);
             std::filesystem::permissions(shared, std::filesystem::perms::group_write,
                                          std::filesystem::perm_options::add);
             look(watcher); // a folder others may write into is passed over
             std::filesystem::permissions(shared, std::filesystem::perms::group_write,
                                          std::filesystem::perm_options::remove);
         }},
    };
    for (const auto &[change, make] : changes) {
        make();
        EXPECT_TRUE(lookReads(watcher)) << change;
        EXPECT_FALSE(lookReads(watcher)) << change;
    }
    EXPECT_EQ(answers, (std::vector<std::string>{"first", "second", "third", "fourth"}));

    // Quiet looks read all the same now and then.
    for (int look = 0; look < ClaudeTranscriptWatcher::quietLooksBeforeARead - 1; ++look) {
        EXPECT_FALSE(lookReads(watcher)) << look;
    }
    EXPECT_TRUE(lookReads(watcher));
}
