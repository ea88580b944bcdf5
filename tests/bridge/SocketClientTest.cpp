/*
 * Checks SocketClient::send against real sockets: which listeners and paths it accepts, how it
 * copes with a full buffer, and how it turns a deadline into single waits. A FakeListener shows
 * what really arrived, so a refusal is checked at both ends.
 */
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "FakeListener.hpp"
#include "SocketClient.hpp"
#include "support/TempDir.hpp"

namespace morvane::test {
namespace {

using namespace std::chrono_literals;

TEST(SocketClient, SendsOnlyToAListenerRunAsTheExpectedUser)
{
    TempDir dir;
    const auto path = (dir / "bridge.sock").string();
    FakeListener listener(path);
    const auto deadline = [] { return Deadline::fromNow(2000); };

    EXPECT_TRUE(SocketClient::send("line\n", path, deadline(), ::geteuid()));
    // No listener here runs as this user id, so the send must fail after connecting but before
    // writing.
    EXPECT_FALSE(SocketClient::send("secret\n", path, deadline(), ::geteuid() + 1));
    EXPECT_TRUE(SocketClient::send("", path, deadline()));
    ASSERT_TRUE(listener.waitForConnections(3));
    // The refused listener saw a connection and not one byte.
    EXPECT_EQ(listener.connections(), (std::vector<std::string>{"line\n", "", ""}));
}

TEST(SocketClient, FailsWithoutAListenerAtThePath)
{
    TempDir dir;
    const auto stale = (dir / "stale.sock").string();
    makeStaleSocket(stale);
    const auto plain = (dir / "plain").string();
    ::close(::creat(plain.c_str(), 0600));
    for (const auto &path : {(dir / "missing.sock").string(), stale, plain}) {
        EXPECT_FALSE(SocketClient::send("x\n", path, Deadline::fromNow(200))) << path;
        EXPECT_FALSE(SocketClient::send("x\n", path, std::nullopt)) << path;
    }
}

TEST(SocketClient, TriesNoPathLongerThan103Bytes)
{
    TempDir dir;
    const auto base = dir.path().string() + "/";
    for (const std::size_t length : {103u, 104u}) {
        const auto path = base + std::string(length - base.size(), 's');
        // The listener itself can bind 104 bytes, so the failure at that length comes from the
        // client's own limit and not from a missing socket.
        FakeListener listener(path);
        EXPECT_EQ(SocketClient::send("x\n", path, Deadline::fromNow(2000)), length == 103)
            << length;
        EXPECT_EQ(listener.waitForAccepted(1, length == 103 ? 2s : 50ms), length == 103) << length;
    }
}

// A line far larger than the socket buffer is written as the listener makes room.
TEST(SocketClient, ResumesWritingWhenTheSocketBufferFills)
{
    TempDir dir;
    const auto path = (dir / "bridge.sock").string();
    FakeListener listener(path);
    std::string bytes(6 * 1024 * 1024, 'b');
    bytes.back() = '\n';
    EXPECT_TRUE(SocketClient::send(bytes, path, Deadline::fromNow(5000)));
    EXPECT_TRUE(SocketClient::send(bytes, path, std::nullopt));
    ASSERT_TRUE(listener.waitForConnections(2));
    for (const auto &received : listener.connections()) {
        // Compared inside EXPECT_TRUE, so that a failure does not print 6 MiB twice.
        EXPECT_TRUE(received == bytes);
    }
}

TEST(SocketClient, BoundsEachWaitByTheDeadline)
{
    // The rows fit one rule: take 10 ms off what remains, never go below 1, and cap the connect
    // wait at 50. So 61 gives 51 for writing and 50 for connecting, while 5 would give -5 and
    // becomes 1.
    const struct {
        std::int64_t remaining;
        int connectWait;
        int writeWait;
    } cases[] = {
        {200, 50, 190}, {61, 50, 51}, {60, 50, 50}, {30, 20, 20},
        {11, 1, 1},     {5, 1, 1},    {0, 1, 1},    {-40, 1, 1},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(SocketClient::connectWaitMilliseconds(c.remaining), c.connectWait) << c.remaining;
        EXPECT_EQ(SocketClient::writeWaitMilliseconds(c.remaining), c.writeWait) << c.remaining;
    }
    const auto later = Deadline::fromNow(1500);
    // Adding 1500 ms can push the nanoseconds past a full second, which must then be carried into
    // the seconds.
    EXPECT_GE(later.nanoseconds, 0);
    EXPECT_LT(later.nanoseconds, 1000000000);
    const auto remaining = SocketClient::remainingMilliseconds(later);
    EXPECT_GT(remaining, 1000);
    EXPECT_LE(remaining, 1500);
}

} // namespace
} // namespace morvane::test
