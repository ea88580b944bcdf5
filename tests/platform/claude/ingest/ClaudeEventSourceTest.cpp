#include "platform/claude/ingest/ClaudeEventSource.hpp"

#include <thread>

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include "support/AwaitTask.hpp"

namespace morvane {
namespace {

class ClaudeEventStreamTest : public ::testing::Test {
protected:
};

ClaudeRawEventBatch batchOf(std::int64_t pid)
{
    ClaudeRawEvent event;
    event.pid = pid;
    return {event};
}

struct Collected {
    std::vector<std::int64_t> pids;
    std::size_t batches = 0;
    bool ended = false;
};

QCoro::Task<> consume(ClaudeEventStream stream, std::shared_ptr<Collected> into)
{
    while (auto batch = co_await stream.next()) {
        EXPECT_FALSE(batch->empty());
        ++into->batches;
        for (const auto &event : *batch) {
            into->pids.push_back(event.pid.value_or(-1));
        }
    }
    into->ended = true;
}

TEST_F(ClaudeEventStreamTest, DeliversBatchesFromAnotherThreadInOrderThenEnds)
{
    auto channel = std::make_shared<ClaudeEventChannel>();
    auto collected = std::make_shared<Collected>();
    consume(ClaudeEventStream(channel), collected);

    std::thread producer([channel] {
        for (std::int64_t pid = 0; pid < 200; ++pid) {
            channel->yield(batchOf(pid));
            channel->yield({}); // never reaches the consumer
        }
        channel->finish();
        channel->yield(batchOf(999)); // after the end: dropped
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return collected->ended; }, 5000));
    producer.join();

    ASSERT_EQ(collected->pids.size(), 200u);
    for (std::int64_t pid = 0; pid < 200; ++pid) {
        EXPECT_EQ(collected->pids[static_cast<std::size_t>(pid)], pid);
    }
}

TEST_F(ClaudeEventStreamTest, EndingTheIterationTerminatesTheSourceOnce)
{
    int terminations = 0;
    auto channel = std::make_shared<ClaudeEventChannel>([&] { ++terminations; });
    {
        ClaudeEventStream stream(channel);
        channel->yield(batchOf(1));
        stream.cancel();
        EXPECT_EQ(test::awaitTask(stream.next()), std::nullopt);
        stream.cancel();
    }
    EXPECT_EQ(terminations, 1);
    channel->yield(batchOf(2)); // the consumer is gone: dropped without effect

    // Dropping the stream unread is the same as ending the iteration.
    auto other = std::make_shared<ClaudeEventChannel>([&] { ++terminations; });
    {
        ClaudeEventStream dropped(other);
    }
    EXPECT_EQ(terminations, 2);
}

} // namespace
} // namespace morvane
