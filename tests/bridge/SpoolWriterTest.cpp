#include <fcntl.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "BridgeProcess.hpp"
#include "BridgeTestSupport.hpp"
#include "SpoolWriter.hpp"

namespace morvane::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Sets the process's time zone for one scope.
class TimeZone {
public:
    explicit TimeZone(const char *zone)
    {
        if (const char *old = std::getenv("TZ")) {
            m_previous = old;
        }
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~TimeZone()
    {
        if (m_previous) {
            ::setenv("TZ", m_previous->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }

private:
    std::optional<std::string> m_previous;
};

TEST(SpoolWriter, NamesEachFileAfterTheLocalDay)
{
    const struct {
        std::int64_t seconds;
        const char *zone;
        const char *name;
    } cases[] = {
        {1765540800, "UTC-1", "2025-12-12.ndjson"}, // noon UTC is 13:00 at UTC+1
        {1765580399, "UTC-1", "2025-12-12.ndjson"}, // the last second before local midnight
        {1765580401, "UTC-1", "2025-12-13.ndjson"}, // one second after it
        {1765580401, "UTC", "2025-12-12.ndjson"},
        {1772668800, "UTC", "2026-03-05.ndjson"},
        {0, "UTC", "1970-01-01.ndjson"},
    };
    for (const auto &c : cases) {
        TimeZone zone(c.zone);
        EXPECT_EQ(SpoolWriter::fileName(c.seconds), c.name) << c.seconds << " " << c.zone;
    }
}

TEST(SpoolWriter, AppendsWholeLinesInOrderToAPrivateDailyFile)
{
    BridgeHome home;
    for (const char *input : {"one", "two"}) {
        EXPECT_EQ(runBridge(bridgeRun({"--event", "hook"}, home.environment(), input)).exitStatus,
                  0);
    }
    const auto files = names(home.spoolFolder());
    ASSERT_EQ(files.size(), 1u);
    const auto file = home.spoolFolder() / files.front();
    const auto content = readFile(file);
    const auto firstEnd = content.find('\n');
    ASSERT_NE(firstEnd, std::string::npos);
    EXPECT_TRUE(content.substr(0, firstEnd).ends_with(R"("payload":"one"})"));
    EXPECT_TRUE(content.ends_with(R"("payload":"two"})"
                                  "\n"));
    EXPECT_EQ(std::count(content.begin(), content.end(), '\n'), 2);

    EXPECT_EQ(permissions(file), 0600u);
    for (const auto &folder : {home.spoolFolder(), home.supportFolder(), home.home() / ".local"}) {
        EXPECT_EQ(permissions(folder), 0700u) << folder;
    }
}

// A disk that takes only part of a line must not leave that part for the next line to be
// glued to.
TEST(SpoolWriter, NeverLeavesHalfALineWhenTheFileTakesOnlyPartOfIt)
{
    BridgeHome home;
    ASSERT_EQ(runBridge(bridgeRun({"--event", "hook"}, home.environment(), "first")).exitStatus, 0);
    const auto file = home.spoolFolder() / todaysSpoolFileName();
    const auto first = readFile(file);
    ASSERT_EQ(std::count(first.begin(), first.end(), '\n'), 1);

    auto cut = bridgeRun({"--event", "hook"}, home.environment(), std::string(100000, 'x'));
    cut.fileSizeLimit = 4096;
    EXPECT_EQ(runBridge(cut).exitStatus, 0);
    EXPECT_EQ(readFile(file), first);

    ASSERT_EQ(runBridge(bridgeRun({"--event", "hook"}, home.environment(), "third")).exitStatus, 0);
    const auto content = readFile(file);
    EXPECT_TRUE(content.starts_with(first));
    const auto rest = content.substr(first.size());
    EXPECT_TRUE(rest.starts_with(R"({"v":1,)")) << rest;
    EXPECT_TRUE(rest.ends_with(R"("payload":"third"})"
                               "\n"))
        << rest;
    EXPECT_EQ(std::count(rest.begin(), rest.end(), '\n'), 1);
}

// Holds the exclusive lock on a spool file, as a drain or another appender does.
class HeldLock {
public:
    explicit HeldLock(const fs::path &path) : m_fd(::open(path.c_str(), O_RDWR | O_CLOEXEC))
    {
        EXPECT_GE(m_fd, 0);
        EXPECT_EQ(::flock(m_fd, LOCK_EX), 0);
    }
    ~HeldLock() { release(); }
    void release()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }

private:
    int m_fd;
};

// A lock that is never let go cannot hold a hook for ever.
TEST(SpoolWriter, GivesUpALockHeldBeyondTheBound)
{
    BridgeHome home;
    const auto file = home.spoolFolder() / todaysSpoolFileName();
    writeFile(file, "held\n");
    HeldLock lock(file);

    const auto result = runBridge(bridgeRun({"--event", "hook"}, home.environment(), "late"));
    EXPECT_TRUE(result.exitedNormally);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_GE(result.elapsed, 1900ms);
    lock.release();
    EXPECT_EQ(readFile(file), "held\n");
}

// A drain claims a day's file by renaming it while an appender that had already opened the
// file waits for its lock. The appender must then write to the file at the path, not into the
// claimed one.
TEST(SpoolWriter, AppendsToTheFileAtThePathWhenItsOwnWasClaimedMeanwhile)
{
    BridgeHome home;
    const auto file = home.spoolFolder() / todaysSpoolFileName();
    const auto claimed = home.spoolFolder() / (todaysSpoolFileName() + ".1.claim");
    writeFile(file, "old\n");
    HeldLock lock(file);

    BridgeProcess appender(bridgeRun({"--event", "hook"}, home.environment(), "new"));
    ASSERT_TRUE(waitUntilWaitingForLock(appender.pid(), 20s));
    fs::rename(file, claimed);
    lock.release();

    const auto result = appender.wait();
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(readFile(claimed), "old\n");
    const auto line = readFile(file);
    EXPECT_TRUE(line.starts_with(R"({"v":1,)")) << line;
    EXPECT_TRUE(line.ends_with(R"("payload":"new"})"
                               "\n"))
        << line;
}

// In a spool folder others could write to, another user may have made the day's file: the
// bridge must neither append to it (its lines could be read by that user) nor leave its own
// folder and files open.
TEST(SpoolWriter, WritesOnlyIntoAPrivateFolderAndFilesOfItsOwn)
{
    BridgeHome home;
    const auto file = home.spoolFolder() / todaysSpoolFileName();
    writeFile(file, "mine\n");
    fs::permissions(home.spoolFolder(), fs::perms::all);
    fs::permissions(file, fs::perms(0666));
    ASSERT_EQ(runBridge(bridgeRun({"--event", "hook"}, home.environment(), "one")).exitStatus, 0);
    EXPECT_EQ(permissions(home.spoolFolder()), 0700u);
    EXPECT_EQ(permissions(file), 0600u);
    EXPECT_TRUE(readFile(file).ends_with(R"("payload":"one"})"
                                         "\n"));

    if (::geteuid() != 0) {
        GTEST_SKIP() << "a file of another user needs root to make";
    }
    fs::permissions(home.spoolFolder(), fs::perms::all);
    const auto planted = readFile(file);
    ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
    ASSERT_EQ(runBridge(bridgeRun({"--event", "hook"}, home.environment(), "two")).exitStatus, 0);
    EXPECT_EQ(readFile(file), planted);
    EXPECT_EQ(permissions(home.spoolFolder()), 0700u);

    // Nor into a folder of another user.
    ASSERT_EQ(::chown(file.c_str(), 0, 0), 0);
    ASSERT_EQ(::chown(home.spoolFolder().c_str(), 65534, 65534), 0);
    ASSERT_EQ(runBridge(bridgeRun({"--event", "hook"}, home.environment(), "three")).exitStatus, 0);
    EXPECT_EQ(readFile(file), planted);
}

} // namespace
} // namespace morvane::test
