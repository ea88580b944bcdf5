#include "Drain.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string>
#include <string_view>
#include <vector>

#include "BridgeLine.hpp"
#include "SocketClient.hpp"
#include "SpoolFile.hpp"
#include "SpoolWriter.hpp"
#include "SupportFolder.hpp"

namespace morvane {
namespace {

// Each connection gets its own deadline, so a listener that stops reading cannot hold the
// drain (and a file claimed by it) for ever.
constexpr std::int64_t pieceDeadlineMilliseconds = 5000;

// The application reads at most 4 MiB from one connection; a larger file goes over several
// connections, split at line ends, or it would be cut and sent again by every drain.
constexpr std::size_t pieceBytes = BridgeLine::maximumLineBytes;

constexpr std::string_view claimSuffix = ".claim";
constexpr int putBackAttempts = 8;

// A claimed file leaves the spool names (it no longer ends in .ndjson), so that neither an
// appender nor the application's own drain touches it while it is being sent. The pid tells a
// later drain whether its owner is still alive.
std::string claimPath(const std::string &path, pid_t owner)
{
    return path + "." + std::to_string(owner) + std::string(claimSuffix);
}

// Termination requests wait until the file in hand is sent or put back.
sigset_t terminationSignals()
{
    sigset_t signals;
    ::sigemptyset(&signals);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        ::sigaddset(&signals, signal);
    }
    return signals;
}

bool terminationRequested(const sigset_t &signals)
{
    sigset_t pending;
    ::sigemptyset(&pending);
    ::sigpending(&pending);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        if (::sigismember(&signals, signal) == 1 && ::sigismember(&pending, signal) == 1) {
            return true;
        }
    }
    return false;
}

// Renames `from` to `to` unless `to` exists; errno says EEXIST when it does.
bool moveIfFree(const std::string &from, const std::string &to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
        return false;
    }
    // File systems without the no-replace rename still refuse to link over an existing name.
    if (::link(from.c_str(), to.c_str()) != 0) {
        return false;
    }
    ::unlink(from.c_str());
    return true;
}

std::string temporaryPath(const std::string &original)
{
    return original + "." + std::to_string(::getpid()) + ".tmp";
}

// Replaces `path` with a file holding `bytes`, all at once.
bool replaceWith(const std::string &path, std::string_view first, std::string_view second)
{
    const auto temporary = temporaryPath(path);
    FileDescriptor file(
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
    const bool written = file.isOpen() && SpoolFile::writeAll(file.get(), first) &&
                         SpoolFile::writeAll(file.get(), second) && ::fsync(file.get()) == 0;
    file.reset();
    if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

// Returns the lines of a claimed file that were not delivered (`remaining`, all of the claim's
// content unless `shortened`) to the spool under its day name. Hooks may have started a new
// file of that day meanwhile; then the claimed lines go in front of the new ones, under the
// new file's lock, so the application still reads every line in the order it was spooled.
bool putBack(const std::string &claim, const std::string &original, std::string_view remaining,
             bool shortened)
{
    // What was delivered leaves the claim first, so that it is never delivered again.
    if (shortened && !replaceWith(claim, remaining, {})) {
        return false;
    }
    for (int attempt = 0; attempt < putBackAttempts; ++attempt) {
        if (moveIfFree(claim, original)) {
            return true;
        }
        if (errno != EEXIST) {
            return false;
        }
        auto current = SpoolFile::openLocked(original, O_RDWR);
        if (current.outcome == SpoolFile::LockOutcome::moved) {
            continue;
        }
        std::string newer;
        if (current.outcome != SpoolFile::LockOutcome::locked ||
            !SpoolFile::ownedPrivately(current.file.get(), current.status) ||
            !SpoolFile::readAll(current.file.get(), newer) ||
            !replaceWith(original, remaining, newer)) {
            return false;
        }
        ::unlink(claim.c_str());
        return true; // closing `current` lets waiting appenders find the merged file
    }
    return false;
}

// A line the application can never take (longer than one connection may carry, written by
// an older bridge or by hand) is kept beside the spool for the user, instead of failing
// every drain.
bool setAside(std::string_view line, const std::string &folder)
{
    const auto path = SupportFolder::joined(folder, std::string(SpoolWriter::setAsideName));
    for (int attempt = 0; attempt < putBackAttempts; ++attempt) {
        auto locked = SpoolFile::openLocked(path, O_WRONLY | O_APPEND | O_CREAT);
        if (locked.outcome == SpoolFile::LockOutcome::moved) {
            continue;
        }
        return locked.outcome == SpoolFile::LockOutcome::locked &&
               SpoolFile::ownedPrivately(locked.file.get(), locked.status) &&
               SpoolFile::writeAll(locked.file.get(), line);
    }
    return false;
}

// Sends the lines of `content` over as few connections as the listener's limit allows and
// sets aside each line above it. Returns how many leading bytes were dealt with: all of them,
// or up to the piece that could not be sent.
std::size_t deliver(std::string_view content, const std::string &socketPath,
                    const std::string &folder)
{
    const auto lineEnd = [&](std::size_t start) {
        const auto lineFeed = content.find('\n', start);
        return lineFeed == std::string_view::npos ? content.size() : lineFeed + 1;
    };
    std::size_t done = 0;
    while (done < content.size()) {
        std::size_t end = lineEnd(done);
        if (end - done > pieceBytes) {
            if (!setAside(content.substr(done, end - done), folder)) {
                return done;
            }
            done = end;
            continue;
        }
        for (std::size_t next;
             end < content.size() && (next = lineEnd(end)) - done <= pieceBytes;) {
            end = next;
        }
        if (!SocketClient::send(content.substr(done, end - done), socketPath,
                                Deadline::fromNow(pieceDeadlineMilliseconds))) {
            return done;
        }
        done = end;
    }
    return done;
}

void drainFile(const std::string &path, const std::string &folder, const std::string &socketPath)
{
    auto locked = SpoolFile::openLocked(path, O_RDWR);
    if (locked.outcome != SpoolFile::LockOutcome::locked ||
        !SpoolFile::ownedPrivately(locked.file.get(), locked.status)) {
        return;
    }
    if (locked.status.st_size == 0) {
        ::unlink(path.c_str());
        return;
    }
    if (socketPath.size() > SocketClient::maximumPathBytes) {
        return;
    }
    const auto claim = claimPath(path, ::getpid());
    if (!moveIfFree(path, claim)) {
        return;
    }
    // From here on no appender writes to the claimed file (each checks the path once it holds
    // the lock), so the lock is let go at once and live hooks never wait for the sending.
    ::flock(locked.file.get(), LOCK_UN);

    std::string content;
    if (!SpoolFile::readAll(locked.file.get(), content)) {
        // Without its content the claim cannot be merged; a later drain returns it otherwise.
        moveIfFree(claim, path);
        return;
    }
    const std::size_t done = deliver(content, socketPath, folder);
    if (done == content.size()) {
        ::unlink(claim.c_str());
    } else {
        putBack(claim, path, std::string_view(content).substr(done), done > 0);
    }
}

// Claims left by a drain that died before sending or putting them back.
void recoverAbandonedClaims(const std::string &folder)
{
    std::vector<std::pair<std::string, std::string>> abandoned; // claim, original
    DIR *directory = ::opendir(folder.c_str());
    if (directory == nullptr) {
        return;
    }
    while (const dirent *entry = ::readdir(directory)) {
        std::string_view name(entry->d_name);
        if (!name.ends_with(claimSuffix)) {
            continue;
        }
        name.remove_suffix(claimSuffix.size());
        const auto dot = name.rfind('.');
        if (dot == std::string_view::npos || !name.substr(0, dot).ends_with(".ndjson")) {
            continue;
        }
        pid_t owner = 0;
        const auto digits = name.substr(dot + 1);
        const auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), owner);
        if (parsed.ec != std::errc() || parsed.ptr != digits.data() + digits.size() || owner <= 0) {
            continue;
        }
        // This run has claimed nothing yet, so a claim under its own pid is an old one.
        const bool ownerAlive = owner != ::getpid() && (::kill(owner, 0) == 0 || errno != ESRCH);
        if (ownerAlive) {
            continue;
        }
        abandoned.emplace_back(SupportFolder::joined(folder, std::string(entry->d_name)),
                               SupportFolder::joined(folder, std::string(name.substr(0, dot))));
    }
    ::closedir(directory);

    for (const auto &[claim, original] : abandoned) {
        // The lock and the check keep two drains from putting the same claim back twice.
        auto locked = SpoolFile::openLocked(claim, O_RDWR);
        std::string content;
        if (locked.outcome == SpoolFile::LockOutcome::locked &&
            SpoolFile::ownedPrivately(locked.file.get(), locked.status) &&
            SpoolFile::readAll(locked.file.get(), content)) {
            putBack(claim, original, content, false);
        }
    }
}

} // namespace

void drain()
{
    const auto folder = SpoolWriter::defaultDirectory();
    const auto socketPath = SocketClient::defaultPath();
    if (!folder || !socketPath) {
        return;
    }
    const sigset_t termination = terminationSignals();
    ::sigprocmask(SIG_BLOCK, &termination, nullptr);

    recoverAbandonedClaims(*folder);
    for (const auto &path : SpoolWriter::files(*folder)) {
        if (terminationRequested(termination)) {
            break;
        }
        drainFile(path, *folder, *socketPath);
    }
}

} // namespace morvane
