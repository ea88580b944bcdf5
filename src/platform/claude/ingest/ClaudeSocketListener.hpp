#pragma once

// The live intake: owns the socket on which the bridge delivers one envelope line per
// connection, reads the connections on a thread of its own, turns their lines into raw
// events and hands them to the consumer in batches, at most one per 16 ms. Each connection
// read to its end is answered with one line feed, once its lines are kept: the bridge
// spools a line that gets no answer.

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/claude/ingest/ClaudeEventSource.hpp"
#include "platform/claude/ingest/ClaudeSocketListenerError.hpp"
#include "platform/claude/ingest/LocalSocket.hpp"

namespace morvane {

class ClaudeSocketListener final : public ClaudeEventSource {
public:
    struct Options {
        // How long a connection may stay silent before what it sent is taken as it stands.
        std::chrono::milliseconds readIdleTimeout{250};
        // How long one connection may take in all, so that a peer trickling bytes cannot
        // hold its share of intake.
        std::chrono::milliseconds connectionDeadline{1000};
        // The user id of a connection's peer; SO_PEERCRED unless replaced (tests cannot
        // connect as another user).
        std::function<std::optional<uid_t>(const FileDescriptor &)> peerUid;
        // Where what a connection sent is kept, as a spool claim, before the peer is told it
        // was taken (its events name the claim in `keptIn`); nowhere when absent.
        std::optional<std::filesystem::path> keepFolder;
    };

    // Bytes kept of one connection; whatever a peer sends beyond them is never read.
    static constexpr std::size_t maxConnectionBytes = 4 * 1024 * 1024;
    // Events of a burst travel together: at most one batch per this interval.
    static constexpr std::chrono::milliseconds flushDelay{16};
    static constexpr int backlog = 64;
    // Connections read at once; more wait in the backlog, bounding memory to about 256 MiB.
    static constexpr std::size_t maxOpenConnections = 64;

    // Touches no file until `start`.
    explicit ClaudeSocketListener(std::string socketPath);
    ClaudeSocketListener(std::string socketPath, Options options);
    // Stops, as `stop` does.
    ~ClaudeSocketListener() override;
    ClaudeSocketListener(const ClaudeSocketListener &) = delete;
    ClaudeSocketListener &operator=(const ClaudeSocketListener &) = delete;

    // bridge.sock in the application support folder.
    static std::string defaultSocketPath();

    const std::string &socketPath() const;
    // Received lines that did not parse, over the listener's life; readable from any thread.
    std::int64_t corruptLineCount() const;

    // Creates the socket's folder (0700) and listens; fails with Failure of a
    // ClaudeSocketListenerError, or with the folder's std::filesystem::filesystem_error.
    // A failed start changes nothing; so does starting while already listening, which fails
    // as a socket already in use.
    QCoro::Task<ClaudeEventStream> start() override;
    // Closes the socket, removes its file, delivers what is pending and finishes the
    // stream. Never fails; without `start` it does nothing.
    QCoro::Task<> stop() override;

private:
    class Core;
    std::shared_ptr<Core> m_core;
};

} // namespace morvane
