/*
 * Gives the bridge tests a temporary HOME, small file helpers and the means to predict what the
 * bridge writes. BridgeHome supplies the default paths and the environment that leads the child to
 * them. lineParts() takes the values a test cannot know out of a real line, and expectedLine()
 * builds the full line around them for an exact comparison. The two lock helpers let a test hold a
 * lock until another process is known to be queued for it.
 */
#pragma once

#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "SpoolWriter.hpp"
#include "support/TempDir.hpp"

namespace morvane::test {

// A temporary HOME with the folders the bridge derives from it.
class BridgeHome {
public:
    // Makes only the home folder. The support and spool folders stay absent until a test or the
    // bridge makes them.
    BridgeHome() { std::filesystem::create_directories(home()); }

    const std::filesystem::path &root() const { return m_dir.path(); }
    std::filesystem::path home() const { return m_dir / "home"; }
    std::filesystem::path supportFolder() const { return home() / ".local/share/Morvane"; }
    std::string socketPath() const { return (supportFolder() / "bridge.sock").string(); }
    std::filesystem::path spoolFolder() const { return supportFolder() / "spool"; }
    std::vector<std::pair<std::string, std::string>> environment() const
    {
        return {{"HOME", home().string()}};
    }

private:
    TempDir m_dir;
};

// A file that is missing or cannot be opened reads as an empty string, just like an empty file.
inline std::string readFile(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeFile(const std::filesystem::path &path, const std::string &bytes)
{
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before a bridge is started. Existing content is replaced.
    std::ofstream(path, std::ios::binary) << bytes;
}

// The names in a folder, sorted; none when it does not exist.
inline std::vector<std::string> names(const std::filesystem::path &folder)
{
    std::vector<std::string> result;
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator(folder, error)) {
        result.push_back(entry.path().filename().string());
    }
    // Directory order is unspecified, and tests compare the result with fixed lists.
    std::sort(result.begin(), result.end());
    return result;
}

inline unsigned permissions(const std::filesystem::path &path)
{
    // lstat looks at a symbolic link itself, not its target. The zeroed struct makes a missing
    // path give 0, and the mask keeps the setuid, setgid and sticky bits visible.
    struct stat status = {};
    ::lstat(path.c_str(), &status);
    return status.st_mode & 07777;
}

// The variable parts of one bridge line, cut out by the keys around them.
struct LineParts {
    std::string receivedAt;
    std::string pid;
};

inline LineParts lineParts(const std::string &line)
{
    // Returns what lies between the two keys, or an empty string when either is absent. From
    // `","receivedAt":17,"pid":42,"bridgeVersion"` the calls below give 17 and 42.
    const auto between = [&](const std::string &before, const std::string &after) {
        const auto start = line.find(before);
        if (start == std::string::npos) {
            return std::string();
        }
        const auto from = start + before.size();
        const auto end = line.find(after, from);
        return end == std::string::npos ? std::string() : line.substr(from, end - from);
    };
    return {between("\",\"receivedAt\":", ",\"pid\":"), between(",\"pid\":", ",\"bridgeVersion\"")};
}

// The line the bridge must write for these parts; `event` and `payload` already escaped.
inline std::string expectedLine(const std::string &event, const LineParts &parts, bool truncated,
                                const std::string &payload)
{
    return R"({"v":1,"event":")" + event + R"(","receivedAt":)" + parts.receivedAt + R"(,"pid":)" +
           parts.pid + R"(,"bridgeVersion":"1","truncated":)" + (truncated ? "true" : "false") +
           R"(,"payload":")" + payload + "\"}\n";
}

// Today's spool file name in UTC, the zone every test run of the bridge gets.
inline std::string todaysSpoolFileName()
{
    const char *zone = std::getenv("TZ");
    // Copied because setenv may invalidate the pointer from getenv. The empty optional remembers
    // that TZ was unset, so that it is unset again afterwards.
    const std::optional<std::string> previous =
        zone ? std::optional<std::string>(zone) : std::nullopt;
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    auto name = SpoolWriter::fileName(std::time(nullptr));
    previous ? ::setenv("TZ", previous->c_str(), 1) : ::unsetenv("TZ");
    ::tzset();
    return name;
}

// Whether `pid` waits in /proc/locks for a lock someone else holds.
inline bool waitsForLock(pid_t pid)
{
    std::ifstream locks("/proc/locks");
    std::string line;
    // The spaces keep pid 12 from matching 123. In /proc/locks an arrow marks a waiter, so a
    // holder's own line does not count.
    const auto owner = " " + std::to_string(pid) + " ";
    while (std::getline(locks, line)) {
        if (line.find("->") != std::string::npos && line.find(owner) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Checks at least once, then every 200 microseconds; false means that the limit passed without a
// waiter.
inline bool waitUntilWaitingForLock(pid_t pid, std::chrono::milliseconds limit)
{
    const auto giveUp = std::chrono::steady_clock::now() + limit;
    while (!waitsForLock(pid)) {
        if (std::chrono::steady_clock::now() > giveUp) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

} // namespace morvane::test
