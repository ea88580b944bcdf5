#include "platform/claude/ingest/ClaudeSpoolClaim.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/shared/FileDescriptor.hpp"

namespace morvane::ClaudeSpoolClaim {

namespace {

constexpr std::string_view spoolExtension = ".ndjson";
constexpr std::string_view claimSuffix = ".claim";

bool isSpoolName(std::string_view name)
{
    return name.size() > spoolExtension.size() && name.ends_with(spoolExtension);
}

// The spool name and owner of a claim name; absent for any other name.
std::optional<std::pair<std::string, long>> parseClaim(std::string_view name)
{
    if (!name.ends_with(claimSuffix)) {
        return std::nullopt;
    }
    name.remove_suffix(claimSuffix.size());
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos || !isSpoolName(name.substr(0, dot))) {
        return std::nullopt;
    }
    long owner = 0;
    const auto digits = name.substr(dot + 1);
    const auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), owner);
    if (parsed.ec != std::errc() || parsed.ptr != digits.data() + digits.size() || owner <= 0) {
        return std::nullopt;
    }
    return std::pair{std::string(name.substr(0, dot)), owner};
}

// The claims this process made and has not released: a claim under our own pid that is not
// among them was left by an earlier process that had the same pid.
std::mutex heldMutex;
std::set<std::string> &heldByUs()
{
    static std::set<std::string> claims;
    return claims;
}

void hold(const std::filesystem::path &claim)
{
    const std::lock_guard lock(heldMutex);
    heldByUs().insert(claim.string());
}

bool isHeldByUs(const std::filesystem::path &claim)
{
    const std::lock_guard lock(heldMutex);
    return heldByUs().contains(claim.string());
}

bool isRunning(long pid)
{
    // Our own pid on a claim left from earlier: this drain has claimed nothing yet.
    return pid != ::getpid() && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH);
}

// Ours alone, as the bridge requires of what it spools: owned by this user, and group and
// other access taken away where some was left.
bool ownedPrivately(int fd, const struct stat &status)
{
    if (status.st_uid != ::geteuid()) {
        return false;
    }
    return (status.st_mode & 077) == 0 || ::fchmod(fd, status.st_mode & 07700) == 0;
}

// Another user's folder, or one that others may write into, could hand us lines we never
// spooled; the bridge writes only into a folder it owns privately, so neither is drained.
bool ownedPrivateFolder(const std::filesystem::path &folder)
{
    FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat status = {};
    return directory && ::fstat(directory.get(), &status) == 0 && S_ISDIR(status.st_mode) &&
           ownedPrivately(directory.get(), status);
}

// Opens the file and waits for its lock; absent when the path no longer names that regular
// file once the lock is held (another drain took it meanwhile), or when the file is not
// this user's own (it is then left where it is).
std::optional<FileDescriptor> openLocked(const std::filesystem::path &path)
{
    FileDescriptor file(::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file) {
        return std::nullopt;
    }
    while (::flock(file.get(), LOCK_EX) != 0) {
        if (errno != EINTR) {
            return std::nullopt;
        }
    }
    struct stat held = {};
    struct stat named = {};
    if (::fstat(file.get(), &held) != 0 || !S_ISREG(held.st_mode) ||
        ::lstat(path.c_str(), &named) != 0 || named.st_dev != held.st_dev ||
        named.st_ino != held.st_ino || !ownedPrivately(file.get(), held)) {
        return std::nullopt;
    }
    return file;
}

bool readAll(int fd, std::string &content)
{
    content.clear();
    char buffer[65536];
    off_t offset = 0;
    for (;;) {
        const ssize_t count = ::pread(fd, buffer, sizeof buffer, offset);
        if (count == 0) {
            return true;
        }
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        content.append(buffer, static_cast<std::size_t>(count));
        offset += count;
    }
}

bool moveIfFree(const std::filesystem::path &from, const std::filesystem::path &to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return false;
    }
    // File systems without the no-replace rename still refuse to link over an existing name.
    if (::link(from.c_str(), to.c_str()) != 0) {
        return false;
    }
    ::unlink(from.c_str());
    return true;
}

// A name for a claim of this process on lines of `spoolName`: `<name>.<pid>.claim`, or, when
// this process holds that one already, `<stem>-<n>.ndjson.<pid>.claim`.
std::filesystem::path ownClaim(const std::filesystem::path &folder, std::string_view spoolName,
                               unsigned attempt)
{
    static std::atomic<unsigned> next{0};
    if (attempt == 0) {
        return folder / claimName(spoolName, ::getpid());
    }
    const auto stem = spoolName.substr(0, spoolName.size() - spoolExtension.size());
    const auto numbered =
        std::string(stem) + "-" + std::to_string(++next) + std::string(spoolExtension);
    return folder / claimName(numbered, ::getpid());
}

// Moves `from` to a free claim name of this process; absent when it could not be moved.
std::optional<std::filesystem::path> moveToOwnClaim(const std::filesystem::path &from,
                                                    std::string_view spoolName)
{
    for (unsigned attempt = 0; attempt < 64; ++attempt) {
        auto claim = ownClaim(from.parent_path(), spoolName, attempt);
        if (moveIfFree(from, claim)) {
            hold(claim);
            return claim;
        }
        if (errno != EEXIST) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// Reads a locked, claimed file and hands it over, the claim kept; an unreadable one goes
// back to its name when that is free, else stays claimed for a later drain to take back.
void takeClaimed(int fd, const std::filesystem::path &claim, const std::filesystem::path &original,
                 const std::function<void(const std::filesystem::path &, std::string_view)> &take)
{
    std::string content;
    if (!readAll(fd, content)) {
        moveIfFree(claim, original);
        return;
    }
    take(claim, content);
}

void drainFile(const std::filesystem::path &path,
               const std::function<void(const std::filesystem::path &, std::string_view)> &take)
{
    auto locked = openLocked(path);
    if (!locked) {
        return;
    }
    struct stat status = {};
    if (::fstat(locked->get(), &status) == 0 && status.st_size == 0) {
        ::unlink(path.c_str());
        return;
    }
    const auto claim = moveToOwnClaim(path, path.filename().string());
    if (!claim) {
        return;
    }
    // Appenders now find the name moved and start a new file, so they need not wait for us.
    ::flock(locked->get(), LOCK_UN);
    takeClaimed(locked->get(), *claim, path, take);
}

} // namespace

std::string claimName(std::string_view spoolName, long pid)
{
    return std::string(spoolName) + "." + std::to_string(pid) + std::string(claimSuffix);
}

void drainFolder(
    const std::filesystem::path &folder,
    const std::function<void(const std::filesystem::path &claim, std::string_view bytes)> &take,
    const std::set<std::filesystem::path> &held)
{
    // Per day name: the abandoned claims (oldest lines) and whether the day file itself is there.
    struct Day {
        std::vector<std::string> abandoned;
        bool spooled = false;
    };
    std::map<std::string, Day> days; // sorted by name: oldest day first
    if (!ownedPrivateFolder(folder)) {
        return;
    }
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error) {
        return;
    }
    for (const auto &entry : entries) {
        const auto name = entry.path().filename().string();
        if (isSpoolName(name)) {
            days[name].spooled = true;
        } else if (const auto claim = parseClaim(name); claim && !isRunning(claim->second) &&
                                                        !held.contains(folder / name) &&
                                                        !isHeldByUs(folder / name)) {
            days[claim->first].abandoned.push_back(name);
        }
    }
    for (auto &[name, day] : days) {
        std::sort(day.abandoned.begin(), day.abandoned.end());
        for (const auto &claimed : day.abandoned) {
            const auto claim = folder / claimed;
            // The lock keeps two drains from taking the same claim twice; renamed as ours,
            // it is known as this process's until released.
            if (auto locked = openLocked(claim)) {
                if (const auto ours = moveToOwnClaim(claim, name)) {
                    takeClaimed(locked->get(), *ours, folder / name, take);
                }
            }
        }
        if (day.spooled) {
            drainFile(folder / name, take);
        }
    }
}

void release(const std::filesystem::path &claim)
{
    ::unlink(claim.c_str());
    const std::lock_guard lock(heldMutex);
    heldByUs().erase(claim.string());
}

void abandon(const std::filesystem::path &claim)
{
    const std::lock_guard lock(heldMutex);
    heldByUs().erase(claim.string());
}

std::optional<std::filesystem::path> setAside(const std::filesystem::path &claim)
{
    auto refused = claim;
    refused += ".refused";
    const bool moved = ::rename(claim.c_str(), refused.c_str()) == 0;
    abandon(claim);
    return moved ? std::optional(refused) : std::nullopt;
}

std::optional<std::filesystem::path> keep(const std::filesystem::path &folder,
                                          std::string_view lines)
{
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return std::nullopt;
    }
    if (!ownedPrivateFolder(folder)) {
        return std::nullopt;
    }
    constexpr std::string_view receivedName = "received.ndjson";
    for (unsigned attempt = 0; attempt < 64; ++attempt) {
        auto claim = ownClaim(folder, receivedName, attempt);
        FileDescriptor file(
            ::open(claim.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!file) {
            if (errno == EEXIST) {
                continue;
            }
            return std::nullopt;
        }
        if (!file.writeAll(lines)) {
            ::unlink(claim.c_str());
            return std::nullopt;
        }
        hold(claim);
        return claim;
    }
    return std::nullopt;
}

} // namespace morvane::ClaudeSpoolClaim
