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
constexpr std::size_t pieceBytes = 4 * 1024 * 1024 - 64 * 1024;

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

// Returns a claimed file to the spool under its day name. Hooks may have started a new file of
// that day meanwhile; then the claimed lines go in front of the new ones, under the new file's
// lock, so the application still reads every line in the order it was spooled.
bool putBack(int claimed, const std::string &claim, const std::string &original)
{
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
        std::string older;
        std::string newer;
        if (current.outcome != SpoolFile::LockOutcome::locked ||
            !SpoolFile::readAll(claimed, older) || !SpoolFile::readAll(current.file.get(), newer)) {
            return false;
        }
        const auto temporary = original + "." + std::to_string(::getpid()) + ".tmp";
        FileDescriptor merged(
            ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
        const bool written = merged.isOpen() && SpoolFile::writeAll(merged.get(), older) &&
                             SpoolFile::writeAll(merged.get(), newer) && ::fsync(merged.get()) == 0;
        merged.reset();
        if (!written || ::rename(temporary.c_str(), original.c_str()) != 0) {
            ::unlink(temporary.c_str());
            return false;
        }
        ::unlink(claim.c_str());
        return true; // closing `current` lets waiting appenders find the merged file
    }
    return false;
}

bool sendInPieces(std::string_view content, const std::string &socketPath)
{
    std::size_t start = 0;
    while (start < content.size()) {
        std::size_t end = content.size();
        if (end - start > pieceBytes) {
            const auto lastBreak = content.rfind('\n', start + pieceBytes - 1);
            if (lastBreak != std::string_view::npos && lastBreak >= start) {
                end = lastBreak + 1;
            } else {
                // One line longer than a piece travels alone.
                const auto nextBreak = content.find('\n', start + pieceBytes);
                end = nextBreak == std::string_view::npos ? content.size() : nextBreak + 1;
            }
        }
        if (!SocketClient::send(content.substr(start, end - start), socketPath,
                                Deadline::fromNow(pieceDeadlineMilliseconds))) {
            return false;
        }
        start = end;
    }
    return true;
}

void drainFile(const std::string &path, const std::string &socketPath)
{
    auto locked = SpoolFile::openLocked(path, O_RDWR);
    if (locked.outcome != SpoolFile::LockOutcome::locked) {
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
    if (SpoolFile::readAll(locked.file.get(), content) && sendInPieces(content, socketPath)) {
        ::unlink(claim.c_str());
    } else {
        putBack(locked.file.get(), claim, path);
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
        if (locked.outcome == SpoolFile::LockOutcome::locked) {
            putBack(locked.file.get(), claim, original);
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
        drainFile(path, *socketPath);
    }
}

} // namespace morvane
