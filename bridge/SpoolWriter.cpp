#include "SpoolWriter.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "SpoolFile.hpp"
#include "SupportFolder.hpp"

namespace morvane::SpoolWriter {
namespace {

// Another process finding the day's file claimed or replaced between its open and its lock
// opens it again; a handful of rounds covers any real contention.
constexpr int openAttempts = 8;

bool makeOne(const std::string &path)
{
    return ::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

// The line goes in with one write while SIGALRM waits, so the run's timer cannot end the
// process between the pieces of a line. Should the file take only part of it (a full disk),
// the part is cut off again: the next line must not be glued to half a line.
bool writeLine(SpoolFile::LockedFile &locked, std::string_view line)
{
    sigset_t alarm;
    sigset_t previous;
    ::sigemptyset(&alarm);
    ::sigaddset(&alarm, SIGALRM);
    ::sigprocmask(SIG_BLOCK, &alarm, &previous);

    const bool whole = SpoolFile::writeAll(locked.file.get(), line);
    if (!whole) {
        while (::ftruncate(locked.file.get(), locked.status.st_size) != 0 && errno == EINTR) {
        }
    }
    locked.file.reset();
    ::sigprocmask(SIG_SETMASK, &previous, nullptr);
    return whole;
}

} // namespace

std::optional<std::string> defaultDirectory()
{
    if (auto path = SupportFolder::overridePath("MORVANE_BRIDGE_SPOOL")) {
        return path;
    }
    if (auto folder = SupportFolder::path()) {
        return SupportFolder::joined(*folder, "spool");
    }
    return std::nullopt;
}

bool makeDirectories(const std::string &folder)
{
    // Usually the whole folder exists already: one call settles it.
    if (!folder.empty() && makeOne(folder)) {
        return true;
    }
    std::string built = folder.starts_with('/') ? "" : ".";
    std::size_t start = 0;
    while (start <= folder.size()) {
        std::size_t end = folder.find('/', start);
        if (end == std::string::npos) {
            end = folder.size();
        }
        if (end > start) {
            built.push_back('/');
            built.append(folder, start, end - start);
            if (!makeOne(built)) {
                return false;
            }
        }
        start = end + 1;
    }
    return true;
}

std::string padded(int value)
{
    std::string text = std::to_string(value);
    if (value <= 9) {
        text.insert(text.begin(), '0');
    }
    return text;
}

std::string fileName(std::int64_t secondsSinceEpoch)
{
    const auto seconds = static_cast<time_t>(secondsSinceEpoch);
    tm date = {};
    if (::localtime_r(&seconds, &date) == nullptr) {
        ::gmtime_r(&seconds, &date);
    }
    return std::to_string(date.tm_year + 1900) + "-" + padded(date.tm_mon + 1) + "-" +
           padded(date.tm_mday) + ".ndjson";
}

bool append(std::string_view line, const std::string &folder, std::int64_t seconds)
{
    if (!makeDirectories(folder) || !SpoolFile::ownedPrivateFolder(folder)) {
        return false;
    }
    const auto path = SupportFolder::joined(folder, fileName(seconds));
    for (int attempt = 0; attempt < openAttempts; ++attempt) {
        auto locked = SpoolFile::openLocked(path, O_WRONLY | O_APPEND | O_CREAT);
        switch (locked.outcome) {
        case SpoolFile::LockOutcome::locked:
            return SpoolFile::ownedPrivately(locked.file.get(), locked.status) &&
                   writeLine(locked, line);
        case SpoolFile::LockOutcome::moved:
            continue;
        case SpoolFile::LockOutcome::failed:
            return false;
        }
    }
    return false;
}

std::vector<std::string> files(const std::string &folder)
{
    std::vector<std::string> paths;
    DIR *directory = ::opendir(folder.c_str());
    if (directory == nullptr) {
        return paths;
    }
    while (const dirent *entry = ::readdir(directory)) {
        const std::string_view name(entry->d_name);
        if (name.ends_with(".ndjson")) {
            paths.push_back(SupportFolder::joined(folder, std::string(name)));
        }
    }
    ::closedir(directory);
    std::sort(paths.begin(), paths.end());
    return paths;
}

} // namespace morvane::SpoolWriter
