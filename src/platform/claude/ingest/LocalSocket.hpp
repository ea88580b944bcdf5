#pragma once

// Every POSIX call of the program's local sockets (the bridge's, and the one a later start
// of the program hands its files over): folders, the listening socket, connections, peer
// credentials, readiness waits and the wake-up of a waiting thread. The rest of the program
// sees descriptors only as the RAII handles below.

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/shared/FileDescriptor.hpp"

namespace morvane::LocalSocket {

// The longest socket path the program and the bridge both use, in bytes.
inline constexpr std::size_t maxPathBytes = 103;

// Creates the folder and every missing folder above it, each new one with mode 0700;
// existing folders keep their mode. Throws std::filesystem::filesystem_error.
void createFolders(const std::filesystem::path &folder);

struct BoundSocket {
    FileDescriptor descriptor;
    dev_t device = 0;
    ino_t inode = 0;
};

// A non-blocking listening socket bound at `path`, its file mode 0600. A socket file that
// nobody listens on any more is replaced; a live socket, or any other kind of file, is left
// alone and the bind fails. Throws Failure<ClaudeSocketListenerError>.
BoundSocket listen(const std::string &path, int backlog);

// Removes the file at `path` only while it is still the socket that `listen` made.
void removeIfSame(const std::string &path, dev_t device, ino_t inode);

// One waiting connection, non-blocking; absent when none waits or accepting failed.
std::optional<FileDescriptor> accept(const FileDescriptor &listening);

// The effective user id the peer had when it connected.
std::optional<uid_t> peerUid(const FileDescriptor &connection);
uid_t currentUid();

enum class ReadStatus { wouldBlock, endOfFile, failed, limitReached };
// Appends what the connection has ready, in reads of 16 KiB, until it has nothing more
// for now, ends, fails, or `bytes` holds `limit` bytes or more.
ReadStatus readAvailable(const FileDescriptor &connection, std::string &bytes, std::size_t limit);

// A blocking connection to the socket at `path`; connecting and every later send give up
// after `timeout`. Absent when nobody listens there, the listener's queue stays full, or
// the path is too long.
std::optional<FileDescriptor> connectTo(const std::string &path, std::chrono::milliseconds timeout);

// Sends every byte of `bytes` on a blocking connection; false when the peer has gone or a
// send timed out. Never raises SIGPIPE.
bool sendAll(const FileDescriptor &connection, std::string_view bytes);

// Tells the peer its bytes were taken: one line feed, sent without waiting; a peer that
// has gone is no failure.
void acknowledge(const FileDescriptor &connection);

// Wakes a thread that waits in a Poller, from any thread.
class WakeSignal {
public:
    WakeSignal();
    void notify();
    const FileDescriptor &descriptor() const { return m_descriptor; }

private:
    FileDescriptor m_descriptor;
};

// Waits until any of the added descriptors has input (or has ended or failed).
class Poller {
public:
    void clear();
    std::size_t add(const FileDescriptor &descriptor);
    // Waits at most `timeout` (none: without limit).
    void wait(std::optional<std::chrono::milliseconds> timeout);
    bool ready(std::size_t index) const;

private:
    std::vector<int> m_descriptors;
    std::vector<short> m_events;
};

} // namespace morvane::LocalSocket
