#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace morvane {

// A point on the monotonic clock. Where a deadline is optional, none means waiting without
// limit.
struct Deadline {
    std::int64_t seconds = 0;
    std::int64_t nanoseconds = 0;

    static Deadline fromNow(std::int64_t milliseconds);
};

namespace SocketClient {

// The application binds the same limit, so a longer path is never tried.
inline constexpr std::size_t maximumPathBytes = 103;

// MORVANE_BRIDGE_SOCKET when set to an absolute path, else bridge.sock in the support folder.
std::optional<std::string> defaultPath();

// Sends `bytes` over a fresh connection to `path` and closes it. True only when the listener
// runs as this user (its SO_PEERCRED uid is the effective uid) and every byte was written
// before the deadline.
bool send(std::string_view bytes, const std::string &path, std::optional<Deadline> deadline);

// As above, accepting only a listener whose uid is `expectedPeerUid`.
bool send(std::string_view bytes, const std::string &path, std::optional<Deadline> deadline,
          uid_t expectedPeerUid);

// Sends `bytes` as `send` does, then ends its side of the connection and waits, until the
// deadline, for the listener's receipt: one byte, written once the listener has kept the
// bytes. True only with the receipt; a listener that closes without one, or answers too
// late, may not have kept them.
bool deliver(std::string_view bytes, const std::string &path, Deadline deadline);
bool deliver(std::string_view bytes, const std::string &path, Deadline deadline,
             uid_t expectedPeerUid);

// Milliseconds left until `deadline`; zero or negative once it has passed.
std::int64_t remainingMilliseconds(const Deadline &deadline);

// The poll time-out while a connect is in progress: at most 50 ms, ending about 10 ms before
// the deadline, and never under 1 ms.
int connectWaitMilliseconds(std::int64_t remaining);

// The poll time-out while the socket buffer is full: about 10 ms before the deadline, at
// least 1 ms.
int writeWaitMilliseconds(std::int64_t remaining);

} // namespace SocketClient
} // namespace morvane
