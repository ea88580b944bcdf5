#include "app/watching/ClaudeTranscriptWatcher.hpp"

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TempDir.hpp"

using namespace morvane;

namespace {

void writeAnswer(const std::filesystem::path &file, const std::string &answer)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::app)
        << R"({"type":"assistant","message":{"content":[{"type":"text","text":")" << answer
        << "\"}]}}\n";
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
    watcher.tick();
    EXPECT_TRUE(answers.empty());

    writeAnswer(transcript, "second");
    watcher.tick();
    watcher.tick();
    EXPECT_EQ(answers, (std::vector<std::string>{"second"}));

    // An answer the program offered by other means is not offered again.
    writeAnswer(transcript, "third");
    watcher.markSeen("third");
    watcher.tick();
    EXPECT_EQ(answers.size(), 1u);

    // A tick that cannot read keeps what it saw.
    std::filesystem::rename(transcript, root / "-home-dev-shop" / "moved.txt");
    watcher.tick();
    std::filesystem::rename(root / "-home-dev-shop" / "moved.txt", transcript);
    watcher.tick();
    EXPECT_EQ(answers.size(), 1u);

    // A restart takes the answer present then as seen.
    watcher.stop();
    EXPECT_FALSE(watcher.isWatching());
    writeAnswer(transcript, "fourth");
    watcher.start();
    watcher.tick();
    EXPECT_EQ(answers.size(), 1u);
}
