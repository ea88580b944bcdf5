#include "platform/watching/TemporaryClaudeFileWatcher.hpp"
#include "platform/watching/AnswerFileLookup.hpp"

#include <fstream>
#include <string>
#include <vector>

#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/TempDir.hpp"

using namespace morvane;
namespace fs = std::filesystem;

namespace {

constexpr std::int64_t captureLimit = 10'000;
// Generous: a loaded machine may take long to deliver file events and worker results.
constexpr int deadlineMilliseconds = 20'000;

// The answer files' root must be a folder named "tmp", as the system's is.
struct Watched {
    Watched() { fs::create_directory(root); }

    fs::path folder(const std::string &name)
    {
        const auto path = root / name;
        fs::create_directories(path);
        fs::permissions(path, fs::perms::owner_all);
        return path;
    }

    // Replaces the file in place, as an editor that truncates and rewrites does.
    void write(const std::string &name, const std::string &text)
    {
        std::ofstream(folder(name) / "response.md", std::ios::binary | std::ios::trunc) << text;
    }

    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;
        for (const auto &change : changes) {
            out.push_back(change.text);
        }
        return out;
    }

    bool waitForChanges(std::size_t count)
    {
        return QTest::qWaitFor([&] { return changes.size() >= count; }, deadlineMilliseconds);
    }

    // Waits until a marker file written after the others is reported: everything before
    // it has been handled too, so nothing else is on its way.
    void settle(const std::string &marker)
    {
        const auto before = changes.size();
        write("claude-zz-marker", marker);
        ASSERT_TRUE(waitForChanges(before + 1));
        ASSERT_EQ(changes.back().text, marker);
        changes.pop_back();
    }

    test::TempDir temp;
    fs::path root = temp / "tmp";
    std::vector<TemporaryClaudeFileWatcher::Change> changes;
    TemporaryClaudeFileWatcher watcher{
        root, captureLimit,
        [this](const TemporaryClaudeFileWatcher::Change &change) { changes.push_back(change); }};
};

} // namespace

TEST(TemporaryClaudeFileWatcher, ReportsEachNewContentOfAnAnswerFileOnce)
{
    Watched w;
    w.write("claude-abc", "first answer");
    w.folder("claude-");
    w.watcher.start();
    w.watcher.start();
    ASSERT_TRUE(w.waitForChanges(1));
    EXPECT_EQ(w.changes[0].url, w.root / "claude-abc" / "response.md");
    EXPECT_EQ(w.changes[0].text, "first answer");

    w.write("claude-abc", "first answer"); // same content: nothing
    w.write("claude-abc", "second answer");
    ASSERT_TRUE(w.waitForChanges(2));
    w.write("claude-abc", "first answer");
    ASSERT_TRUE(w.waitForChanges(3));
    w.settle("marker 1");
    EXPECT_EQ(w.texts(),
              (std::vector<std::string>{"first answer", "second answer", "first answer"}));

    // A folder made after the start is found by the rescan its creation triggers.
    w.write("claude-new", "a new session's answer");
    ASSERT_TRUE(w.waitForChanges(4));
    EXPECT_EQ(w.changes[3].text, "a new session's answer");

    // A restart reports every current answer again.
    w.watcher.stop();
    w.watcher.stop();
    w.changes.clear();
    w.watcher.start();
    ASSERT_TRUE(w.waitForChanges(3));
    w.settle("marker 2");
    EXPECT_EQ(w.changes.size(), 3u);
}

TEST(TemporaryClaudeFileWatcher, IgnoresAnswerFilesItCannotTrust)
{
    Watched w;
    w.watcher.start();
    // A link to some other file of the user's.
    const auto secret = w.temp / "secret.txt";
    std::ofstream(secret) << "not an answer";
    fs::create_symlink(secret, w.folder("claude-link") / "response.md");
    // A FIFO, which would block a reader.
    ASSERT_EQ(::mkfifo((w.folder("claude-fifo") / "response.md").c_str(), 0600), 0);
    // More than the capture limit.
    w.write("claude-big", std::string(captureLimit + 1, 'a'));
    // A folder anyone may write into.
    w.write("claude-open", "planted");
    fs::permissions(w.root / "claude-open", fs::perms::all);
    if (::geteuid() == 0) {
        // Another user's file.
        w.write("claude-theirs", "planted by another user");
        ASSERT_EQ(::chown((w.root / "claude-theirs" / "response.md").c_str(), 65534, 65534), 0);
    }
    w.settle("marker");
    EXPECT_TRUE(w.changes.empty()) << w.changes.front().text;
}

TEST(AnswerFileLookup, LooksUpACopyAwayFromTheInterfaceThread)
{
    Watched w;
    w.write("claude-abc", "The whole answer, with more after the copied part.");
    auto future =
        matchAnswerFileInBackground("The whole answer", w.root, Clock::now(), 30, captureLimit);
    ASSERT_TRUE(QTest::qWaitFor([&] { return future.isFinished(); }, deadlineMilliseconds));
    EXPECT_EQ(future.result(), ClaudeResponseFileLookup::Match::moreComplete(
                                   "The whole answer, with more after the copied part."));
}
