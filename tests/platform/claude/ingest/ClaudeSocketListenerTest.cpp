#include "platform/claude/ingest/ClaudeSocketListener.hpp"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include "core/shared/Error.hpp"
#include "support/AwaitTask.hpp"
#include "support/TempDir.hpp"

namespace morvane::claude_socket_listener_test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A bridge's end of the socket.
class Peer {
public:
    explicit Peer(const std::string &path)
        : m_descriptor(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.data(),
                    std::min(path.size(), sizeof address.sun_path - 1));
        m_connected = ::connect(m_descriptor, reinterpret_cast<const sockaddr *>(&address),
                                sizeof address) == 0;
    }
    ~Peer() { close(); }
    Peer(const Peer &) = delete;
    Peer &operator=(const Peer &) = delete;

    bool connected() const { return m_connected; }
    // Writes everything; false once the listener has closed its end.
    bool send(std::string_view bytes)
    {
        while (!bytes.empty()) {
            const auto written = ::send(m_descriptor, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (written <= 0) {
                return false;
            }
            bytes.remove_prefix(static_cast<std::size_t>(written));
        }
        return true;
    }
    // Ends the sending side and reads what the listener answers, until it closes.
    std::string finishAndRead()
    {
        ::shutdown(m_descriptor, SHUT_WR);
        std::string answer;
        char buffer[16];
        ssize_t count;
        while ((count = ::recv(m_descriptor, buffer, sizeof buffer, 0)) > 0) {
            answer.append(buffer, static_cast<std::size_t>(count));
        }
        return answer;
    }
    void close()
    {
        if (m_descriptor >= 0) {
            ::close(m_descriptor);
            m_descriptor = -1;
        }
    }

private:
    int m_descriptor;
    bool m_connected = false;
};

void deliver(const std::string &path, std::string_view bytes)
{
    Peer peer(path);
    ASSERT_TRUE(peer.connected());
    ASSERT_TRUE(peer.send(bytes));
}

// One envelope line as the bridge writes it, with the pid telling lines apart.
std::string envelope(std::int64_t pid, std::string_view ending = "\n")
{
    return R"({"v":1,"event":"hook","receivedAt":812.250000,"pid":)" + std::to_string(pid) +
           R"(,"bridgeVersion":"1","truncated":false,"payload":"{\"session_id\":\"s-1\"}"})" +
           std::string(ending);
}

struct Collected {
    std::vector<ClaudeRawEventBatch> batches;
    bool ended = false;

    std::vector<ClaudeRawEvent> events() const
    {
        std::vector<ClaudeRawEvent> all;
        for (const auto &batch : batches) {
            all.insert(all.end(), batch.begin(), batch.end());
        }
        return all;
    }
    std::vector<std::int64_t> pids() const
    {
        std::vector<std::int64_t> out;
        for (const auto &event : events()) {
            out.push_back(event.pid.value_or(-1));
        }
        return out;
    }
};

QCoro::Task<> consume(ClaudeEventStream stream, std::shared_ptr<Collected> into)
{
    while (auto batch = co_await stream.next()) {
        into->batches.push_back(std::move(*batch));
    }
    into->ended = true;
}

std::vector<std::int64_t> range(std::int64_t from, std::int64_t to)
{
    std::vector<std::int64_t> out;
    for (auto i = from; i < to; ++i) {
        out.push_back(i);
    }
    return out;
}

mode_t modeOf(const fs::path &path)
{
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode;
}

class ClaudeSocketListenerTest : public ::testing::Test {
protected:
    // Starts a listener at the path and consumes its stream into `collected`.
    void startListening(ClaudeSocketListener::Options options = {})
    {
        listener = std::make_unique<ClaudeSocketListener>(socketPath, std::move(options));
        consume(test::awaitTask(listener->start()), collected);
    }
    // Stops the listener and waits for the end of its stream.
    void stopListening()
    {
        test::awaitTask(listener->stop());
        EXPECT_TRUE(QTest::qWaitFor([&] { return collected->ended; }, 5000));
    }
    bool waitForEvents(std::size_t count, int milliseconds = 5000)
    {
        return QTest::qWaitFor([&] { return collected->events().size() >= count; }, milliseconds);
    }
    void TearDown() override
    {
        if (listener) {
            stopListening();
        }
    }

    test::TempDir temp;
    std::string socketPath = (temp / "support" / "Morvane" / "bridge.sock").string();
    std::unique_ptr<ClaudeSocketListener> listener;
    std::shared_ptr<Collected> collected = std::make_shared<Collected>();
};

TEST_F(ClaudeSocketListenerTest, DeliversAnEnvelopeFromAPrivateSocketAndCleansUpOnStop)
{
    startListening();
    EXPECT_EQ(modeOf(temp / "support") & 0777, 0700);
    EXPECT_EQ(modeOf(temp / "support" / "Morvane") & 0777, 0700);
    EXPECT_TRUE(S_ISSOCK(modeOf(socketPath)));
    EXPECT_EQ(modeOf(socketPath) & 0777, 0600);

    deliver(socketPath, envelope(77));
    ASSERT_TRUE(waitForEvents(1));
    ASSERT_EQ(collected->batches.size(), 1u);
    const ClaudeRawEvent expected{*dateFromSeconds1970(812.25),
                                  ClaudeRawEvent::Channel::hook,
                                  R"({"session_id":"s-1"})",
                                  77,
                                  "1",
                                  false,
                                  {}};
    EXPECT_EQ(collected->batches.front(), ClaudeRawEventBatch{expected});

    stopListening();
    EXPECT_FALSE(fs::exists(fs::symlink_status(socketPath)));
    EXPECT_FALSE(Peer(socketPath).connected());
    listener.reset();
}

TEST_F(ClaudeSocketListenerTest, KeepsWhatAConnectionSentBeforeAnsweringIt)
{
    ClaudeSocketListener::Options options;
    options.keepFolder = temp / "spool";
    startListening(options);

    Peer peer(socketPath);
    ASSERT_TRUE(peer.connected());
    const auto bytes = envelope(1) + envelope(2);
    ASSERT_TRUE(peer.send(bytes));
    EXPECT_EQ(peer.finishAndRead(), "\n") << "the receipt, once the lines are kept";
    ASSERT_TRUE(waitForEvents(2));
    const auto events = collected->events();
    ASSERT_FALSE(events[0].keptIn.empty());
    EXPECT_EQ(events[1].keptIn, events[0].keptIn) << "one claim per connection";
    EXPECT_EQ(fs::path(events[0].keptIn).parent_path(), temp / "spool");
    std::ifstream kept(events[0].keptIn, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), bytes);

    // Without a folder to keep them in, the lines are still answered.
    stopListening();
    listener.reset();
    collected = std::make_shared<Collected>();
    startListening();
    Peer another(socketPath);
    ASSERT_TRUE(another.send(envelope(3)));
    EXPECT_EQ(another.finishAndRead(), "\n");
    ASSERT_TRUE(waitForEvents(1));
    EXPECT_TRUE(collected->events()[0].keptIn.empty());
}

TEST_F(ClaudeSocketListenerTest, ReadsEveryLineOfAConnectionAndCountsTheCorruptOnes)
{
    startListening();
    std::string bytes;
    for (std::int64_t pid = 0; pid < 300; ++pid) {
        bytes += envelope(pid, pid % 2 == 0 ? "\n" : "\r\n");
    }
    bytes += "not json\n\n";
    // Bytes that are not UTF-8 inside the payload text become U+FFFD.
    bytes += R"({"pid":300,"payload":"{\"prompt\":\"a)"
             "\xFF"
             R"(b\"}"})"
             "\n";
    bytes += envelope(301, ""); // the last line needs no line feed
    deliver(socketPath, bytes);

    ASSERT_TRUE(waitForEvents(302));
    EXPECT_EQ(collected->pids(), range(0, 302));
    EXPECT_EQ(collected->events()[300].payloadJSON, "{\"prompt\":\"a\uFFFD"
                                                    "b\"}");
    EXPECT_EQ(listener->corruptLineCount(), 1);
}

TEST_F(ClaudeSocketListenerTest, CoalescesABurstOfConnectionsIntoFewBatchesInOrder)
{
    startListening();
    constexpr int connections = 40;
    for (int pid = 0; pid < connections; ++pid) {
        deliver(socketPath, envelope(pid));
    }
    ASSERT_TRUE(waitForEvents(connections));
    EXPECT_EQ(collected->pids(), range(0, connections));
    EXPECT_LT(collected->batches.size(), static_cast<std::size_t>(connections));
    for (const auto &batch : collected->batches) {
        EXPECT_FALSE(batch.empty());
    }
}

TEST_F(ClaudeSocketListenerTest, RefusesPeersOfAnotherUserUnreadAndIgnoresEmptyConnections)
{
    // Only the credential lookup is replaced, connection by connection: the first peer runs
    // as another user, the second's credentials cannot be read, the rest are real.
    auto accepted = std::make_shared<std::atomic<int>>(0);
    ClaudeSocketListener::Options options;
    options.peerUid = [accepted](const FileDescriptor &connection) -> std::optional<uid_t> {
        const auto uid = LocalSocket::peerUid(connection);
        switch ((*accepted)++) {
        case 0:
            return uid ? std::optional<uid_t>(*uid + 1) : std::nullopt;
        case 1:
            return std::nullopt;
        default:
            return uid;
        }
    };
    startListening(std::move(options));

    {
        Peer stranger(socketPath);
        ASSERT_TRUE(stranger.connected());
        stranger.send(envelope(1));
        // The listener hangs up without reading: writing on soon fails.
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return !stranger.send(std::string(64 * 1024, 'x')); }, 5000));
    }
    Peer(socketPath).send(envelope(2)); // may already find the connection hung up
    {
        Peer silent(socketPath);
    }
    deliver(socketPath, envelope(3));

    ASSERT_TRUE(waitForEvents(1));
    stopListening();
    EXPECT_EQ(collected->pids(), std::vector<std::int64_t>{3});
    EXPECT_EQ(listener->corruptLineCount(), 0);
}

TEST_F(ClaudeSocketListenerTest, AStalledPeerDoesNotHoldUpAnother)
{
    ClaudeSocketListener::Options options;
    options.readIdleTimeout = 10s;
    options.connectionDeadline = 20s;
    startListening(std::move(options));

    Peer stalled(socketPath);
    ASSERT_TRUE(stalled.send(envelope(1).substr(0, 30)));
    deliver(socketPath, envelope(2));
    ASSERT_TRUE(waitForEvents(1, 3000));
    EXPECT_EQ(collected->pids(), std::vector<std::int64_t>{2});

    stalled.close(); // its half line now ends and is counted
    EXPECT_TRUE(QTest::qWaitFor([&] { return listener->corruptLineCount() == 1; }, 5000));
}

TEST_F(ClaudeSocketListenerTest, GivesUpOnSilentAndTricklingPeers)
{
    ClaudeSocketListener::Options options;
    options.readIdleTimeout = 250ms;
    options.connectionDeadline = 600ms;
    startListening(std::move(options));

    // Half a line, then silence while the connection stays open: read after the idle time.
    Peer silent(socketPath);
    ASSERT_TRUE(silent.send(envelope(1).substr(0, 30)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return listener->corruptLineCount() == 1; }, 5000));

    // A byte every 20 ms never falls silent, but the whole connection has a deadline.
    std::atomic<bool> cut = false;
    std::thread trickle([&] {
        Peer slow(socketPath);
        for (const char byte : envelope(2)) {
            if (!slow.send(std::string_view(&byte, 1))) {
                cut = true;
                return;
            }
            std::this_thread::sleep_for(20ms);
        }
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return listener->corruptLineCount() == 2; }, 5000));
    trickle.join();
    EXPECT_TRUE(cut);
    EXPECT_TRUE(collected->events().empty());
}

TEST_F(ClaudeSocketListenerTest, ReadsWhatAConnectionHoldsBeforeClosingItAtItsDeadline)
{
    // The credential lookup runs on the listener's thread between its reads, which lets the
    // test place bytes exactly after a connection's last read and before its deadline check:
    // the first connection holds the thread until the other two are queued; accepting the
    // third writes a whole line into the second, already read and now past its deadline.
    struct Steps {
        std::promise<void> queued;
        std::shared_future<void> released{queued.get_future().share()};
        std::atomic<int> accepted = 0;
        Peer *late = nullptr;
    };
    auto steps = std::make_shared<Steps>();
    ClaudeSocketListener::Options options;
    options.readIdleTimeout = 0ms;
    options.connectionDeadline = 0ms;
    options.peerUid = [steps](const FileDescriptor &connection) -> std::optional<uid_t> {
        switch (steps->accepted++) {
        case 0:
            steps->released.wait();
            break;
        case 2:
            steps->late->send(envelope(7));
            break;
        default:
            break;
        }
        return LocalSocket::peerUid(connection);
    };
    startListening(std::move(options));

    Peer holder(socketPath);
    Peer late(socketPath);
    Peer trigger(socketPath);
    steps->late = &late;
    steps->queued.set_value(); // before any assertion, so that a failure cannot hang the stop
    ASSERT_TRUE(holder.connected() && late.connected() && trigger.connected());

    ASSERT_TRUE(waitForEvents(1));
    EXPECT_EQ(collected->pids(), std::vector<std::int64_t>{7});
    EXPECT_EQ(listener->corruptLineCount(), 0);
}

TEST_F(ClaudeSocketListenerTest, KeepsAtMostFourMebibytesOfAConnection)
{
    startListening();
    const std::string line = envelope(0);
    std::string bytes;
    std::int64_t lines = 0;
    while (bytes.size() < 5 * 1024 * 1024) {
        bytes += envelope(lines++);
    }
    // Every line has the same length as long as pids have the same number of digits.
    ASSERT_EQ(envelope(lines - 1).size(), line.size() + std::to_string(lines - 1).size() - 1);

    bool allWritten = true;
    std::thread writer([&] {
        Peer peer(socketPath);
        allWritten = peer.send(bytes);
    });
    // Decoding 4 MiB of lines takes over 30 s in a sanitizer build on a busy machine: the
    // deadline only ends a run that would otherwise hang.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !collected->events().empty(); }, 180'000));
    writer.join();
    stopListening();

    EXPECT_FALSE(allWritten);
    // The connection is read a chunk at a time until the cap is passed, so where it is cut
    // depends on how the bytes arrived: mostly inside a line, which is then dropped as
    // corrupt, and now and then right after one.
    EXPECT_LE(listener->corruptLineCount(), 1);
    const auto pids = collected->pids();
    const std::size_t limit = ClaudeSocketListener::maxConnectionBytes;
    std::size_t keptBytes = 0;
    for (const auto pid : pids) {
        keptBytes += envelope(pid).size();
    }
    EXPECT_LT(keptBytes, limit + 16 * 1024);
    EXPECT_GT(keptBytes + 2 * envelope(lines - 1).size(), limit);
    EXPECT_EQ(pids, range(0, static_cast<std::int64_t>(pids.size())));
}

TEST_F(ClaudeSocketListenerTest, StopDeliversWhatIsPendingAndWhatIsQueued)
{
    startListening();
    // Written and closed before stop: whether or not the listener saw them yet, their lines
    // reach the stream before it ends.
    for (int pid = 0; pid < 5; ++pid) {
        deliver(socketPath, envelope(pid));
    }
    stopListening();
    EXPECT_EQ(collected->pids(), range(0, 5));
}

TEST_F(ClaudeSocketListenerTest, EndingTheIterationStopsTheListener)
{
    listener = std::make_unique<ClaudeSocketListener>(socketPath);
    {
        auto stream = test::awaitTask(listener->start());
        EXPECT_TRUE(Peer(socketPath).connected());
        stream.cancel();
    }
    EXPECT_FALSE(fs::exists(fs::symlink_status(socketPath)));
    EXPECT_FALSE(Peer(socketPath).connected());

    // A listener can listen again after stopping; dropping the stream unread stops it too.
    {
        auto dropped = test::awaitTask(listener->start());
    }
    EXPECT_FALSE(fs::exists(fs::symlink_status(socketPath)));
    listener.reset();
}

TEST_F(ClaudeSocketListenerTest, ReplacesOnlyAStaleSocket)
{
    fs::create_directories(fs::path(socketPath).parent_path());
    // A socket left by a run that ended.
    {
        ClaudeSocketListener earlier(socketPath);
        auto stream = test::awaitTask(earlier.start());
        const auto saved = socketPath + ".saved";
        fs::rename(socketPath, saved); // keep its file from the stop's removal
        test::awaitTask(earlier.stop());
        fs::rename(saved, socketPath);
    }
    ASSERT_TRUE(S_ISSOCK(modeOf(socketPath)));
    ::chmod(socketPath.c_str(), 0644);
    startListening();
    EXPECT_EQ(modeOf(socketPath) & 0777, 0600);

    // A live socket belongs to another listener: a second one fails and leaves it working.
    ClaudeSocketListener second(socketPath);
    try {
        test::awaitTask(second.start());
        ADD_FAILURE() << "a second listener started on a live socket";
    } catch (const Failure<ClaudeSocketListenerError> &failure) {
        EXPECT_EQ(failure.error(), ClaudeSocketListenerError::bindFailed(socketPath, EADDRINUSE));
        EXPECT_EQ(failure.error().description(),
                  "Morvane could not listen at " + socketPath + " (errno 98).");
    }
    test::awaitTask(second.stop());
    deliver(socketPath, envelope(5));
    ASSERT_TRUE(waitForEvents(1));
    stopListening();
    listener.reset();

    // Anything else at the path is left alone, and stopping a listener that never started
    // removes nothing.
    std::ofstream(socketPath) << "not a socket";
    ClaudeSocketListener blocked(socketPath);
    EXPECT_THROW(test::awaitTask(blocked.start()), Failure<ClaudeSocketListenerError>);
    test::awaitTask(blocked.stop());
    EXPECT_TRUE(fs::is_regular_file(socketPath));
}

TEST_F(ClaudeSocketListenerTest, RefusesSocketPathsLongerThan103Bytes)
{
    const auto folder = (temp / "f").string();
    fs::create_directories(folder);
    const auto pathOf = [&](std::size_t length) {
        return folder + "/" + std::string(length - folder.size() - 1, 's');
    };
    {
        ClaudeSocketListener longest(pathOf(103));
        auto stream = test::awaitTask(longest.start());
        EXPECT_TRUE(Peer(pathOf(103)).connected());
    }
    ClaudeSocketListener tooLong(pathOf(104));
    try {
        test::awaitTask(tooLong.start());
        ADD_FAILURE() << "a 104-byte path bound";
    } catch (const Failure<ClaudeSocketListenerError> &failure) {
        EXPECT_EQ(failure.error().description(),
                  "The Claude Code integration socket path is too long for the system limit: " +
                      pathOf(104));
    }
    EXPECT_FALSE(fs::exists(pathOf(104)));
}

TEST_F(ClaudeSocketListenerTest, PassesOnTheFolderError)
{
    std::ofstream(temp / "support") << "a file where the folder should be";
    ClaudeSocketListener blocked(socketPath);
    EXPECT_THROW(test::awaitTask(blocked.start()), fs::filesystem_error);
}

TEST_F(ClaudeSocketListenerTest, DefaultsToTheSocketInTheSupportFolder)
{
    const auto saved = std::getenv("XDG_DATA_HOME");
    const std::optional<std::string> previous =
        saved ? std::optional<std::string>(saved) : std::nullopt;
    ::setenv("XDG_DATA_HOME", (temp / "data").c_str(), 1);
    EXPECT_EQ(ClaudeSocketListener::defaultSocketPath(),
              (temp / "data" / "Morvane" / "bridge.sock").string());
    if (previous) {
        ::setenv("XDG_DATA_HOME", previous->c_str(), 1);
    } else {
        ::unsetenv("XDG_DATA_HOME");
    }
}

TEST(ClaudeSocketListenerError, DescribesEachFailure)
{
    EXPECT_EQ(ClaudeSocketListenerError::socketUnavailable(24).description(),
              "Morvane could not open a socket for the Claude Code integration (errno 24).");
    EXPECT_EQ(ClaudeSocketListenerError::bindFailed("/x/bridge.sock", 13).description(),
              "Morvane could not listen at /x/bridge.sock (errno 13).");
    EXPECT_EQ(ClaudeSocketListenerError::pathTooLong("/p").description(),
              "The Claude Code integration socket path is too long for the system limit: /p");
}

} // namespace
} // namespace morvane::claude_socket_listener_test
