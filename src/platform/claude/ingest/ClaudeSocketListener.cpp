/*
 * Reads bridge connections on a thread of its own and turns what they send into batches on a
 * ClaudeEventChannel. Core binds the socket and starts the thread; ListeningLoop then owns the
 * socket, the connections and the pending events, and touches them without a lock. Bytes go
 * through read until a connection is done, then finish parses, keeps and acknowledges them, and
 * flush yields the collected events. Stopping goes through the wake signal: the loop leaves its
 * wait, drains what is left and finishes the channel before Core joins the thread. The stream's
 * termination callback leads to the same stop.
 */
#include "platform/claude/ingest/ClaudeSocketListener.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "core/claude/ingest/ClaudeSpoolReader.hpp"
#include "core/shared/Error.hpp"
#include "core/shared/SupportPaths.hpp"
#include "platform/claude/ingest/ClaudeSpoolClaim.hpp"
#include "platform/shared/SupportFolder.hpp"

namespace morvane {
namespace {

using SteadyClock = std::chrono::steady_clock;

// The listener's thread: one poll loop over the listening socket and every open
// connection, so that a silent peer holds up nobody but itself.
class ListeningLoop {
public:
    ListeningLoop(LocalSocket::WakeSignal wake, LocalSocket::BoundSocket socket,
                  std::string socketPath, ClaudeSocketListener::Options options,
                  std::shared_ptr<ClaudeEventChannel> channel,
                  std::atomic<std::int64_t> &corruptLineCount)
        : m_wake(std::move(wake)), m_socket(std::move(socket)), m_socketPath(std::move(socketPath)),
          m_options(std::move(options)), m_channel(std::move(channel)),
          m_corruptLineCount(corruptLineCount)
    {
    }

    void run();
    // For other threads: it touches nothing but the wake signal, while the remaining state belongs
    // to the thread in run.
    void requestStop() { m_wake.notify(); }

private:
    struct Connection {
        FileDescriptor descriptor;
        std::string bytes;
        SteadyClock::time_point openedAt;
        SteadyClock::time_point lastInput;
        // Set once nothing more will be read; finishDone then answers, closes and removes the
        // connection.
        bool done = false;
    };

    void acceptWaiting(SteadyClock::time_point now);
    bool acceptsPeer(const FileDescriptor &connection) const;
    void read(Connection &connection, SteadyClock::time_point now);
    void expire(SteadyClock::time_point now);
    void finishDone();
    void finish(Connection &connection);
    std::optional<std::chrono::milliseconds> timeout(SteadyClock::time_point now) const;
    void flush();
    void shutDown();

    LocalSocket::WakeSignal m_wake;
    LocalSocket::BoundSocket m_socket;
    std::string m_socketPath;
    ClaudeSocketListener::Options m_options;
    std::shared_ptr<ClaudeEventChannel> m_channel;
    std::atomic<std::int64_t> &m_corruptLineCount;
    LocalSocket::Poller m_poller;
    std::vector<Connection> m_connections;
    std::vector<ClaudeRawEvent> m_pending;
    // Set exactly while m_pending holds events, between one step of the loop and the next.
    std::optional<SteadyClock::time_point> m_flushAt;
};

void ListeningLoop::run()
{
    for (;;) {
        m_poller.clear();
        const auto wakeIndex = m_poller.add(m_wake.descriptor());
        std::optional<std::size_t> listeningIndex;
        // At the limit the listening socket is left out of the wait, since acceptWaiting could not
        // act on its readiness.
        if (m_connections.size() < ClaudeSocketListener::maxOpenConnections) {
            listeningIndex = m_poller.add(m_socket.descriptor);
        }
        // The wake signal has index 0. With the listening socket at 1 the connections start at 2;
        // when it is left out they start at 1.
        const auto firstConnectionIndex = wakeIndex + (listeningIndex ? 2 : 1);
        for (const auto &connection : m_connections) {
            m_poller.add(connection.descriptor);
        }

        m_poller.wait(timeout(SteadyClock::now()));
        if (m_poller.ready(wakeIndex)) {
            break;
        }
        const auto now = SteadyClock::now();
        // Must come before acceptWaiting: connections accepted in this turn were never added to
        // the poller, so they have no index to ask about.
        for (std::size_t i = 0; i < m_connections.size(); ++i) {
            if (m_poller.ready(firstConnectionIndex + i)) {
                read(m_connections[i], now);
            }
        }
        if (listeningIndex && m_poller.ready(*listeningIndex)) {
            acceptWaiting(now);
        }
        // Expiring first lets a connection that just ran out of time be finished in the same turn.
        expire(now);
        finishDone();
        if (m_flushAt && now >= *m_flushAt) {
            flush();
        }
    }
    shutDown();
}

void ListeningLoop::acceptWaiting(SteadyClock::time_point now)
{
    while (m_connections.size() < ClaudeSocketListener::maxOpenConnections) {
        auto connection = LocalSocket::accept(m_socket.descriptor);
        if (!connection) {
            return;
        }
        if (!acceptsPeer(*connection)) {
            continue; // closed unread
        }
        m_connections.push_back({std::move(*connection), {}, now, now, false});
        // The bridge writes at once; reading now saves a turn of the loop.
        read(m_connections.back(), now);
    }
}

bool ListeningLoop::acceptsPeer(const FileDescriptor &connection) const
{
    // A peer whose user id cannot be determined is refused like one of another user.
    const auto uid =
        m_options.peerUid ? m_options.peerUid(connection) : LocalSocket::peerUid(connection);
    return uid && *uid == LocalSocket::currentUid();
}

void ListeningLoop::read(Connection &connection, SteadyClock::time_point now)
{
    const auto before = connection.bytes.size();
    const auto status = LocalSocket::readAvailable(connection.descriptor, connection.bytes,
                                                   ClaudeSocketListener::maxConnectionBytes);
    // Only new bytes count as input; a wake-up that brings none does not extend the idle limit.
    if (connection.bytes.size() > before) {
        connection.lastInput = now;
    }
    if (status != LocalSocket::ReadStatus::wouldBlock) {
        connection.done = true;
    }
}

void ListeningLoop::expire(SteadyClock::time_point now)
{
    const auto due = [&](const Connection &connection) {
        return now - connection.lastInput >= m_options.readIdleTimeout ||
               now - connection.openedAt >= m_options.connectionDeadline;
    };
    for (auto &connection : m_connections) {
        if (connection.done || !due(connection)) {
            continue;
        }
        // Bytes may have landed since the poll returned: a bridge that finished writing
        // just then must not lose its line to the deadline. New bytes also end the silence.
        read(connection, now);
        // The read may have moved lastInput to now, which clears the idle limit, but openedAt
        // never moves. With the defaults, a peer sending every 200 ms is never idle, yet is ended
        // at 1000 ms.
        if (due(connection)) {
            connection.done = true;
        }
    }
}

void ListeningLoop::finishDone()
{
    for (auto &connection : m_connections) {
        if (connection.done) {
            finish(connection);
        }
    }
    std::erase_if(m_connections, [](const Connection &c) { return c.done; });
}

void ListeningLoop::finish(Connection &connection)
{
    connection.done = true;
    // A peer that sent nothing is closed without an acknowledgement.
    if (connection.bytes.empty()) {
        connection.descriptor.reset();
        return;
    }
    auto reading = ClaudeSpoolReader::read(connection.bytes, Clock::now());
    // Kept on disk before the bridge hears the lines were taken, so that they outlive this
    // process; the bridge spools what is not answered.
    if (!reading.events.empty() && m_options.keepFolder) {
        if (const auto claim = ClaudeSpoolClaim::keep(*m_options.keepFolder, connection.bytes)) {
            // One claim holds all the bytes of the connection, so its events share the same path.
            for (auto &event : reading.events) {
                event.keptIn = claim->string();
            }
        }
    }
    LocalSocket::acknowledge(connection.descriptor);
    connection.descriptor.reset();
    connection.bytes = {};
    m_corruptLineCount += reading.failedLines;
    // Lines that all failed to parse are still acknowledged and counted, but start no batch.
    if (reading.events.empty()) {
        return;
    }
    std::move(reading.events.begin(), reading.events.end(), std::back_inserter(m_pending));
    // Only the first events of a batch set the time. If they arrive at 0 ms, others finished at 10
    // ms still leave at 16 ms; moving the time on each arrival would let steady traffic postpone
    // the flush.
    if (!m_flushAt) {
        m_flushAt = SteadyClock::now() + ClaudeSocketListener::flushDelay;
    }
}

// The wait ends at the earliest of the flush time and the limits of the open connections; a moment
// already past gives zero, and absent means nothing is due. With the defaults, a connection opened
// at 0 ms and last heard at 900 ms is due at 1000 ms, not 1150 ms.
std::optional<std::chrono::milliseconds> ListeningLoop::timeout(SteadyClock::time_point now) const
{
    std::optional<SteadyClock::time_point> next = m_flushAt;
    for (const auto &connection : m_connections) {
        const auto due = std::min(connection.lastInput + m_options.readIdleTimeout,
                                  connection.openedAt + m_options.connectionDeadline);
        next = next ? std::min(*next, due) : due;
    }
    if (!next) {
        return std::nullopt;
    }
    // Rounded up, so that the loop does not wake just short of the moment and spin.
    return std::chrono::ceil<std::chrono::milliseconds>(
        std::max(*next - now, SteadyClock::duration{}));
}

void ListeningLoop::flush()
{
    m_flushAt.reset();
    if (m_pending.empty()) {
        return;
    }
    m_channel->yield(std::exchange(m_pending, {}));
}

void ListeningLoop::shutDown()
{
    // Without its file no bridge can connect any more (it spools instead), while the
    // connections already queued can still be accepted: a bridge whose write succeeded
    // counts on its line being read.
    LocalSocket::removeIfSame(m_socketPath, m_socket.device, m_socket.inode);
    // Repeats because acceptWaiting takes at most maxOpenConnections at a time, so a longer queue
    // needs several rounds; it ends when a round accepts nobody.
    for (;;) {
        // What open connections have sent so far is used; nothing more is waited for.
        for (auto &connection : m_connections) {
            read(connection, SteadyClock::now());
            connection.done = true;
        }
        finishDone();
        acceptWaiting(SteadyClock::now());
        if (m_connections.empty()) {
            break;
        }
    }
    m_socket.descriptor.reset();
    // Has to precede finish, after which the channel drops what is yielded.
    flush();
    m_channel->finish();
}

} // namespace

class ClaudeSocketListener::Core {
public:
    Core(std::string socketPath, Options options)
        : m_socketPath(std::move(socketPath)), m_options(std::move(options))
    {
    }
    // A std::thread destroyed while still joinable would end the process.
    ~Core() { stop(); }

    ClaudeEventStream start(const std::shared_ptr<Core> &self);
    void stop();

    const std::string &socketPath() const { return m_socketPath; }
    std::int64_t corruptLineCount() const { return m_corruptLineCount.load(); }

private:
    const std::string m_socketPath;
    const Options m_options;
    // Kept here rather than in the loop, so that the count carries on over a stop and a new start;
    // atomic because the loop's thread adds to it while others read.
    std::atomic<std::int64_t> m_corruptLineCount{0};
    std::mutex m_mutex;
    // Present while listening; start and stop decide by it under m_mutex.
    std::unique_ptr<ListeningLoop> m_loop;
    std::thread m_thread;
};

ClaudeEventStream ClaudeSocketListener::Core::start(const std::shared_ptr<Core> &self)
{
    const std::lock_guard lock(m_mutex);
    if (m_loop) {
        throw Failure(ClaudeSocketListenerError::bindFailed(m_socketPath, EADDRINUSE));
    }
    LocalSocket::createFolders(std::filesystem::path(m_socketPath).parent_path());
    // Without its wake-up the thread could never be stopped; check before binding.
    LocalSocket::WakeSignal wake;
    if (!wake.descriptor()) {
        throw Failure(ClaudeSocketListenerError::socketUnavailable(errno));
    }
    auto socket = LocalSocket::listen(m_socketPath, backlog);

    // Discarding the stream stops the listener, unless the listener went first.
    auto channel = std::make_shared<ClaudeEventChannel>([weak = std::weak_ptr<Core>(self)] {
        // A strong pointer would form a cycle, as Core owns the loop, the loop the channel and the
        // channel this callback. Locking keeps Core alive until stop returns.
        if (const auto core = weak.lock()) {
            core->stop();
        }
    });
    m_loop = std::make_unique<ListeningLoop>(std::move(wake), std::move(socket), m_socketPath,
                                             m_options, channel, m_corruptLineCount);
    m_thread = std::thread([loop = m_loop.get()] { loop->run(); });
    return ClaudeEventStream(std::move(channel));
}

// Blocks until the thread has run shutDown, so pending events are in the channel on return. The
// loop is destroyed only after the join because the thread uses it through a plain pointer.
// Calling it again does nothing.
void ClaudeSocketListener::Core::stop()
{
    const std::lock_guard lock(m_mutex);
    if (!m_loop) {
        return;
    }
    m_loop->requestStop();
    m_thread.join();
    m_loop.reset();
}

ClaudeSocketListener::ClaudeSocketListener(std::string socketPath)
    : ClaudeSocketListener(std::move(socketPath), Options{})
{
}

ClaudeSocketListener::ClaudeSocketListener(std::string socketPath, Options options)
    : m_core(std::make_shared<Core>(std::move(socketPath), std::move(options)))
{
}

ClaudeSocketListener::~ClaudeSocketListener()
{
    // Not left to ~Core, which would run later if a termination callback holds Core at this
    // moment.
    m_core->stop();
}

std::string ClaudeSocketListener::defaultSocketPath()
{
    return (applicationSupportFolder() / bridgeSocketName).string();
}

const std::string &ClaudeSocketListener::socketPath() const
{
    return m_core->socketPath();
}

std::int64_t ClaudeSocketListener::corruptLineCount() const
{
    return m_core->corruptLineCount();
}

QCoro::Task<ClaudeEventStream> ClaudeSocketListener::start()
{
    // Nothing here suspends: the socket is bound on the calling thread, and a Failure reaches the
    // awaiter through the task.
    co_return m_core->start(m_core);
}

QCoro::Task<> ClaudeSocketListener::stop()
{
    m_core->stop();
    co_return;
}

} // namespace morvane
