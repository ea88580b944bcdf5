#include "core/files/CappedRead.hpp"

#include <algorithm>
#include <cerrno>

#include <unistd.h>

namespace morvane {

std::optional<std::string> readCapped(int fd, std::size_t limit, std::size_t expectedSize)
{
    const std::size_t cap = limit + 1;
    std::string bytes;
    // One byte past the expected size, so that a file of the size it reported ends in
    // one read plus the read that sees its end.
    bytes.resize(std::min(cap, std::max<std::size_t>(expectedSize + 1, 4096)));
    std::size_t filled = 0;
    while (filled < cap) {
        if (filled == bytes.size()) {
            bytes.resize(std::min(cap, bytes.size() * 2));
        }
        const ssize_t n = ::read(fd, bytes.data() + filled, bytes.size() - filled);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return std::nullopt;
        }
        if (n == 0) {
            break;
        }
        filled += static_cast<std::size_t>(n);
    }
    bytes.resize(filled);
    return bytes;
}

} // namespace morvane
