/*
 * Gathers the report in one string and writes it to standard output at the end, on both ways out
 * of doctor. It resolves the socket path and tries a real connection, then lists the spool folder
 * and adds up the file sizes. An unresolved spool folder ends the report early, since nothing is
 * left to measure.
 */
#include "Doctor.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "SocketClient.hpp"
#include "SpoolWriter.hpp"
#include "SupportFolder.hpp"

namespace morvane {
namespace {

constexpr std::int64_t connectTestMilliseconds = 200;

void print(const std::string &text)
{
    std::size_t offset = 0;
    while (offset < text.size()) {
        const ssize_t written = ::write(STDOUT_FILENO, text.data() + offset, text.size() - offset);
        if (written > 0) {
            offset += static_cast<std::size_t>(written);
        } else if (written == 0 || errno != EINTR) {
            return;
        }
    }
}

} // namespace

void doctor()
{
    std::string report = "morvane-bridge 1\n";
    if (const auto socketPath = SocketClient::defaultPath()) {
        // With no bytes to send, the write loop is never entered, so "ok" means that the connect
        // succeeded and the listener runs as this user.
        const bool connected =
            SocketClient::send({}, *socketPath, Deadline::fromNow(connectTestMilliseconds));
        report += "socket: " + *socketPath + "\n";
        report += std::string("connect: ") + (connected ? "ok" : "failed") + "\n";
    } else {
        report += "socket: unresolved (no HOME and no MORVANE_BRIDGE_SOCKET)\n";
    }

    const auto folder = SpoolWriter::defaultDirectory();
    if (!folder) {
        report += "spool: unresolved (no HOME and no MORVANE_BRIDGE_SPOOL)\n";
        print(report);
        return;
    }
    const auto files = SpoolWriter::files(*folder);
    std::uint64_t bytes = 0;
    for (const auto &path : files) {
        struct stat status = {};
        // A file that a drain removes after the listing fails here: it still counts as a file but
        // adds no bytes.
        if (::stat(path.c_str(), &status) == 0) {
            bytes += static_cast<std::uint64_t>(status.st_size);
        }
    }
    report += "spool: " + *folder + "\n";
    report += "spool files: " + std::to_string(files.size()) + "\n";
    report += "spool bytes: " + std::to_string(bytes) + "\n";
    const auto setAside = SupportFolder::joined(*folder, std::string(SpoolWriter::setAsideName));
    // lstat does not follow a symbolic link; when nothing has this name, both lines are left out.
    if (struct stat status = {}; ::lstat(setAside.c_str(), &status) == 0) {
        report += "set aside: " + setAside + "\n";
        report += "set-aside bytes: " + std::to_string(status.st_size) + "\n";
    }
    print(report);
}

} // namespace morvane
