/*
 * Exercises the channel and stream that carry event batches from a producer, possibly on another
 * thread, to a coroutine consumer. The producer yields into the channel and finishes it; the
 * consumer awaits next until it gets nullopt. The tests cover both ways to end: finish on the
 * producing side, after the queued batches are delivered, and cancel or destruction on the
 * consuming side, which runs the termination callback once.
 */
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

// Both parameters are taken by value so that the coroutine frame owns them: the caller discards
// the task, and the frame outlives that call.
QCoro::Task<> consume(ClaudeEventStream stream, std::shared_ptr<Collected> into)
{
    while (auto batch = co_await stream.next()) {
        EXPECT_FALSE(batch->empty());
        ++into->batches;
        for (const auto &event : *batch) {
            // An event without a pid is recorded as -1, so it breaks the order check instead of
            // being passed over.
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
        // The batch yielded before the cancel is discarded: next reports the end, not pid 1.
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

TEST_F(ClaudeEventStreamTest, AConsumerWaitingForABatchEndsWhenTheIterationEndsWithoutTheEventLoop)
{
    // With a batch already on its way through the event loop or without: the consumer is
    // resumed once, at the cancel, and lets go of the channel.
    for (const bool yieldedFirst : {false, true}) {
        SCOPED_TRACE(yieldedFirst);
        auto channel = std::make_shared<ClaudeEventChannel>();
        ClaudeEventStream stream(channel);
        int resumed = 0;
        // The closure is destroyed at the end of this statement while its coroutine still waits,
        // so the state comes in as parameters; captures would dangle.
        auto waiting = [](ClaudeEventStream &stream, int &resumed) -> QCoro::Task<> {
            const auto batch = co_await stream.next();
            EXPECT_EQ(batch, std::nullopt);
            ++resumed;
        }(stream, resumed);
        EXPECT_EQ(resumed, 0);
        if (yieldedFirst) {
            channel->yield(batchOf(1));
        }
        stream.cancel();
        EXPECT_EQ(resumed, 1);
        // Only the local pointer is left: the cancelled stream, though still in scope, has given
        // up its share.
        EXPECT_EQ(channel.use_count(), 1);
        // Runs whatever wake-up the earlier yield queued, which must not resume the consumer a
        // second time.
        QCoreApplication::processEvents();
        EXPECT_EQ(resumed, 1);
    }
}

} // namespace
} // namespace morvane
