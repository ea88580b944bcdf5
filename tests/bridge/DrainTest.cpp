/*
 * Tests `--drain` and `--doctor` by running the real bridge against a temporary HOME, often with a
 * FakeListener at the socket path. The drain tests fill a spool folder, run the bridge to its end
 * or hold it at a chosen point, and then check what the listener received, what is left in the
 * spool, or both. A drain is expected to exit with 0 even when it could send nothing, so the files
 * and connections carry the proof. The doctor tests compare the whole report and check that making
 * it changed nothing.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "BridgeLine.hpp"
#include "BridgeProcess.hpp"
#include "BridgeTestSupport.hpp"
#include "FakeListener.hpp"
#include "SpoolWriter.hpp"

namespace morvane::test {
namespace {

namespace fs = std::filesystem;

// A snapshot from name to bytes, for comparing a folder before and after a run. Folders get a
// marker because they have no bytes to read, and a missing folder gives an empty map.
std::map<std::string, std::string> contents(const fs::path &folder)
{
    std::map<std::string, std::string> result;
    for (const auto &name : names(folder)) {
        result[name] = fs::is_directory(folder / name) ? "<folder>" : readFile(folder / name);
    }
    return result;
}

TEST(Drain, SendsEachSpoolFileOldestFirstAndDeletesWhatArrived)
{
    BridgeHome home;
    const auto spool = home.spoolFolder();
    // Written first but expected last: the order follows the names, where digits sort before
    // letters, and not the time of writing.
    writeFile(spool / "a.ndjson", "a\n");
    writeFile(spool / "2026-01-02.ndjson", "b1\nb2\n");
    writeFile(spool / "2026-01-01.ndjson", "");
    writeFile(spool / "notes.txt", "n\n");
    // The name fits a spool file but it is a folder, so the drain must leave it alone, like
    // notes.txt.
    fs::create_directories(spool / "folder.ndjson");
    FakeListener listener(home.socketPath());

    const auto result = runBridge(bridgeRun({"--drain"}, home.environment()));
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.output + result.errors, "");
    ASSERT_TRUE(listener.waitForConnections(2));
    // The empty file goes without a connection.
    EXPECT_EQ(listener.connections(), (std::vector<std::string>{"b1\nb2\n", "a\n"}));
    EXPECT_EQ(names(spool), (std::vector<std::string>{"folder.ndjson", "notes.txt"}));
}

TEST(Drain, LeavesEveryFileAsItWasWhenItCannotSend)
{
    // With the slash put in front below, the path has 105 characters.
    const std::string tooLong(104, 'x');
    const struct {
        const char *name;
        std::vector<std::pair<std::string, std::string>> environment; // {root} is replaced
        bool staleSocket;
    } cases[] = {
        {"nothing at the socket path", {{"HOME", "{root}/home"}}, false},
        {"socket file without listener", {{"HOME", "{root}/home"}}, true},
        {"socket path over the limit",
         {{"HOME", "{root}/home"}, {"MORVANE_BRIDGE_SOCKET", "/" + tooLong}},
         false},
        {"no socket path",
         {{"MORVANE_BRIDGE_SPOOL", "{root}/home/.local/share/Morvane/spool"}},
         false},
    };
    // The last case sets no HOME but names the spool directly, so the drain can find the files and
    // still has no socket to send them to.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        BridgeHome home;
        writeFile(home.spoolFolder() / "2026-01-01.ndjson", "one\n");
        writeFile(home.spoolFolder() / "2026-01-02.ndjson", "two\nthree\n");
        // The stale socket lies beside the spool folder, not in it, so making it does not disturb
        // this snapshot.
        const auto before = contents(home.spoolFolder());
        if (c.staleSocket) {
            makeStaleSocket(home.socketPath());
        }
        auto run = bridgeRun({"--drain"}, {});
        // Taken by value because the placeholder is replaced in place. The table cannot hold the
        // real root, which exists only once this round's BridgeHome does; 6 is the length of
        // `{root}`.
        for (auto [name, value] : c.environment) {
            if (const auto at = value.find("{root}"); at != std::string::npos) {
                value.replace(at, 6, home.root().string());
            }
            run.environment.emplace_back(name, value);
        }
        EXPECT_EQ(runBridge(run).exitStatus, 0);
        // Comparing names as well as bytes also catches a claim file left behind.
        EXPECT_EQ(contents(home.spoolFolder()), before);
    }
}

// The application reads at most 4 MiB from one connection.
TEST(Drain, SplitsALargeFileAtLineEndsAcrossConnections)
{
    BridgeHome home;
    std::string content;
    // The number makes each line unique, so a lost, doubled or swapped line shows in the
    // comparison. The changing length keeps line ends from falling at even distances. Nine MiB at
    // under 4 MiB a connection needs at least three.
    for (int i = 0; content.size() < 9u * 1024 * 1024; ++i) {
        content += std::to_string(i) + ":" + std::string(100000 + i % 7, 'p') + "\n";
    }
    writeFile(home.spoolFolder() / "2026-01-01.ndjson", content);
    FakeListener listener(home.socketPath());

    EXPECT_EQ(runBridge(bridgeRun({"--drain"}, home.environment())).exitStatus, 0);
    ASSERT_TRUE(listener.waitForConnections(3));
    std::string joined;
    for (const auto &piece : listener.connections()) {
        EXPECT_LT(piece.size(), 4u * 1024 * 1024);
        EXPECT_TRUE(piece.ends_with('\n'));
        joined += piece;
    }
    // EXPECT_EQ would print both strings on failure, which means megabytes of text here.
    EXPECT_TRUE(joined == content);
    EXPECT_TRUE(names(home.spoolFolder()).empty());
}

// A drain holds no lock while it sends: a hook that fires meanwhile starts a fresh file at
// once, and a send that then fails puts the claimed lines back in front of the fresh ones.
TEST(Drain, HooksSpoolWhileItSendsAndAFailedFileGoesBackFirst)
{
    BridgeHome home;
    const auto spool = home.root() / "spool";
    const auto file = spool / todaysSpoolFileName();
    std::string old;
    // Large enough that the drain is still busy sending when the hook runs, instead of leaving
    // everything in the socket's buffer and finishing.
    for (int i = 0; old.size() < 2u * 1024 * 1024; ++i) {
        old += "old " + std::to_string(i) + "\n";
    }
    writeFile(file, old);
    const auto socket = (home.root() / "stall.sock").string();
    FakeListener listener(socket, FakeListener::Mode::stall);

    // Both runs share the spool, but only the drain is told of the stalling socket. The hook falls
    // back to the default path under HOME, where nothing listens, and so has to spool its line.
    auto environment = home.environment();
    environment.emplace_back("MORVANE_BRIDGE_SPOOL", spool.string());
    auto drainEnvironment = environment;
    drainEnvironment.emplace_back("MORVANE_BRIDGE_SOCKET", socket);
    BridgeProcess drain(bridgeRun({"--drain"}, drainEnvironment));
    // Without this wait the hook could run before the drain has claimed the file and append to the
    // old lines.
    ASSERT_TRUE(listener.waitForAccepted(1));

    const auto hook = runBridge(bridgeRun({"--event", "hook"}, environment, "new"));
    EXPECT_TRUE(hook.exitedNormally);
    EXPECT_EQ(hook.exitStatus, 0);
    // The old content begins with `old 0`, so a file that starts with the JSON of the hook's line
    // shows that the old lines had been moved away.
    const auto fresh = readFile(file);
    EXPECT_TRUE(fresh.starts_with(R"({"v":1,)")) << fresh.substr(0, 100);
    EXPECT_TRUE(fresh.ends_with(R"("payload":"new"})"
                                "\n"));

    listener.release();
    EXPECT_EQ(drain.wait().exitStatus, 0);
    // Just the day's file may remain: the claim must be gone once its lines are back.
    EXPECT_EQ(names(spool), std::vector<std::string>{todaysSpoolFileName()});
    EXPECT_TRUE(readFile(file) == old + fresh);
}

// An appender that opened the day's file just before a drain claimed it waits for the same
// lock. The drain must let go of it before sending, or the appender's timer ends it and its
// line is lost.
TEST(Drain, LetsGoOfTheLockBeforeSending)
{
    BridgeHome home;
    const auto spool = home.root() / "spool";
    const auto file = spool / todaysSpoolFileName();
    writeFile(file, std::string(1024 * 1024, 'o') + "\n");
    const auto socket = (home.root() / "stall.sock").string();
    FakeListener listener(socket, FakeListener::Mode::stall);
    auto environment = home.environment();
    environment.emplace_back("MORVANE_BRIDGE_SPOOL", spool.string());
    auto drainEnvironment = environment;
    drainEnvironment.emplace_back("MORVANE_BRIDGE_SOCKET", socket);

    // The test holds the lock first so that both processes have to queue. flock belongs to the
    // open file, which a forked child shares, so without O_CLOEXEC the children would keep the
    // lock alive after the close below.
    const int held = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    BridgeProcess drain(bridgeRun({"--drain"}, drainEnvironment));
    // The drain is stuck here before its claim, so the hook started next is sure to open the same
    // file that the drain is about to take.
    ASSERT_TRUE(waitUntilWaitingForLock(drain.pid(), std::chrono::seconds(10)));
    BridgeProcess hook(bridgeRun({"--event", "hook"}, environment, "waiting"));
    ASSERT_TRUE(waitUntilWaitingForLock(hook.pid(), std::chrono::seconds(10)));
    ::close(held);

    // The hook has to finish before the listener is released, that is, while the drain is still
    // sending. Releasing first would let the test pass even if the drain kept the lock during the
    // send.
    EXPECT_EQ(hook.wait().exitStatus, 0);
    listener.release();
    EXPECT_EQ(drain.wait().exitStatus, 0);
    EXPECT_EQ(names(spool), std::vector<std::string>{todaysSpoolFileName()});
    // Only the presence of the line is checked, not its place among the old ones.
    EXPECT_NE(readFile(file).find(R"("payload":"waiting"})"
                                  "\n"),
              std::string::npos);
}

TEST(Drain, ReturnsTheClaimsOfADrainThatDiedAndSendsThem)
{
    BridgeHome home;
    const auto spool = home.spoolFolder();
    std::string deadPid;
    std::ifstream("/proc/sys/kernel/pid_max") >> deadPid; // no process ever has this pid
    ASSERT_FALSE(deadPid.empty());
    // The test's own pid is alive for the whole run, so a claim under it counts as another drain's
    // work in progress and must stay untouched.
    const auto livePid = std::to_string(::getpid());
    // Three claims for three outcomes: one of a dead process without a day's file, one of a dead
    // process with newer lines beside it, and one of a live process. The second must arrive as a
    // single connection, with the claimed lines ahead of the newer ones.
    writeFile(spool / ("2026-01-01.ndjson." + deadPid + ".claim"), "lonely\n");
    writeFile(spool / ("2026-01-02.ndjson." + deadPid + ".claim"), "claimed\n");
    writeFile(spool / "2026-01-02.ndjson", "newer\n");
    writeFile(spool / ("2026-01-03.ndjson." + livePid + ".claim"), "in flight\n");
    FakeListener listener(home.socketPath());

    EXPECT_EQ(runBridge(bridgeRun({"--drain"}, home.environment())).exitStatus, 0);
    ASSERT_TRUE(listener.waitForConnections(2));
    EXPECT_EQ(listener.connections(), (std::vector<std::string>{"lonely\n", "claimed\nnewer\n"}));
    EXPECT_EQ(names(spool), std::vector<std::string>{"2026-01-03.ndjson." + livePid + ".claim"});
}

// A line longer than one connection may carry can never be delivered: it is kept aside, and
// the lines after it still go.
TEST(Drain, SetsAsideALineItCanNeverSendAndSendsTheRest)
{
    BridgeHome home;
    const auto spool = home.spoolFolder();
    // One byte over the longest line, the smallest size that has to be set aside. Its neighbours
    // are short enough to share a connection, but the huge line between them splits the file,
    // which gives three connections with the second file.
    const std::string huge(BridgeLine::maximumLineBytes + 1, 'h');
    writeFile(spool / "2026-01-01.ndjson", "before\n" + huge + "\nafter\n");
    writeFile(spool / "2026-01-02.ndjson", "next\n");
    FakeListener listener(home.socketPath());

    EXPECT_EQ(runBridge(bridgeRun({"--drain"}, home.environment())).exitStatus, 0);
    ASSERT_TRUE(listener.waitForConnections(3));
    EXPECT_EQ(listener.connections(), (std::vector<std::string>{"before\n", "after\n", "next\n"}));
    const auto setAside = spool / std::string(SpoolWriter::setAsideName);
    EXPECT_EQ(names(spool), std::vector<std::string>{setAside.filename().string()});
    // The line is kept whole, with its line end, which is why the doctor's count below is the size
    // plus 1.
    EXPECT_TRUE(readFile(setAside) == huge + "\n");
    // The line holds a payload, so only the owner may read it.
    EXPECT_EQ(permissions(setAside), 0600u);

    // The kept line has its own entries in the report and must not count as a spool file or as
    // spool bytes.
    const auto doctor = runBridge(bridgeRun({"--doctor"}, home.environment())).output;
    EXPECT_NE(doctor.find("spool files: 0\nspool bytes: 0\nset aside: " + setAside.string() +
                          "\nset-aside bytes: " + std::to_string(huge.size() + 1) + "\n"),
              std::string::npos)
        << doctor;
}

// The listener stops after the first connection of a file that needs several: what it took is
// not sent again, and the rest waits in the spool.
TEST(Drain, PutsBackOnlyWhatWasNotDelivered)
{
    BridgeHome home;
    const auto file = home.spoolFolder() / "2026-01-01.ndjson";
    std::string content;
    // About 10 MB in all, so one connection of less than 4 MiB cannot take the whole file.
    for (int i = 0; i < 100; ++i) {
        content += std::to_string(i) + ":" + std::string(100000, 'p') + "\n";
    }
    writeFile(file, content);
    FakeListener listener(home.socketPath(), FakeListener::Mode::once);

    EXPECT_EQ(runBridge(bridgeRun({"--drain"}, home.environment())).exitStatus, 0);
    ASSERT_TRUE(listener.waitForConnections(1));
    // How much goes into the first connection is left open, so the expected rest is worked out
    // from what arrived. The two size checks keep the test from passing when nothing or everything
    // was delivered.
    const auto delivered = listener.connections().front();
    ASSERT_FALSE(delivered.empty());
    ASSERT_LT(delivered.size(), content.size());
    EXPECT_TRUE(content.starts_with(delivered));
    EXPECT_EQ(names(home.spoolFolder()), std::vector<std::string>{file.filename().string()});
    // An exact match of the remainder rules out both a lost line and one that would be sent twice.
    EXPECT_TRUE(readFile(file) == content.substr(delivered.size()));
}

// Another user could plant lines in a loosened spool folder; a drain passes on only the files
// this user owns.
TEST(Drain, SkipsFilesOfAnotherUser)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "a file of another user needs root to make";
    }
    BridgeHome home;
    const auto spool = home.spoolFolder();
    writeFile(spool / "2026-01-01.ndjson", "planted\n");
    writeFile(spool / "2026-01-02.ndjson", "mine\n");
    // The foreign file comes first in order, so the test also shows that skipping it does not end
    // the drain. Any uid other than the 0 this test runs under would do.
    ASSERT_EQ(::chown((spool / "2026-01-01.ndjson").c_str(), 65534, 65534), 0);
    FakeListener listener(home.socketPath());

    EXPECT_EQ(runBridge(bridgeRun({"--drain"}, home.environment())).exitStatus, 0);
    ASSERT_TRUE(listener.waitForConnections(1));
    EXPECT_EQ(listener.connections(), std::vector<std::string>{"mine\n"});
    // Skipped means left in place: the drain must not delete what it did not send.
    EXPECT_EQ(names(spool), std::vector<std::string>{"2026-01-01.ndjson"});
}

TEST(Doctor, ReportsWhereTheSocketAndTheSpoolAre)
{
    enum class Setting { nothing, listenerAndNoSpool, spoolAndNoListener, socketOverrideOnly };
    const struct {
        const char *name;
        Setting setting;
    } cases[] = {
        {"neither HOME nor overrides", Setting::nothing},
        {"listener and no spool folder", Setting::listenerAndNoSpool},
        {"spool files and no listener", Setting::spoolAndNoListener},
        {"socket override alone", Setting::socketOverrideOnly},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        BridgeHome home;
        const auto socket = home.socketPath();
        const auto spool = home.spoolFolder().string();
        // Filled in one case only, and declared outside the switch so that the listener lives
        // until the bridge has run.
        std::optional<FakeListener> listener;
        std::vector<std::pair<std::string, std::string>> environment;
        std::string expected = "morvane-bridge 1\n";
        switch (c.setting) {
        case Setting::nothing:
            expected += "socket: unresolved (no HOME and no MORVANE_BRIDGE_SOCKET)\n"
                        "spool: unresolved (no HOME and no MORVANE_BRIDGE_SPOOL)\n";
            break;
        // The listener's socket is in the support folder while the spool folder below it is
        // absent, which the report must show as zero files.
        case Setting::listenerAndNoSpool:
            listener.emplace(socket);
            environment = home.environment();
            expected += "socket: " + socket + "\nconnect: ok\nspool: " + spool +
                        "\nspool files: 0\nspool bytes: 0\n";
            break;
        // 10 and 3 bytes make the 13 in the report; notes.txt lacks the spool suffix and is left
        // out of both counts.
        case Setting::spoolAndNoListener:
            writeFile(home.spoolFolder() / "2026-01-01.ndjson", "0123456789");
            writeFile(home.spoolFolder() / "a.ndjson", "abc");
            writeFile(home.spoolFolder() / "notes.txt", "not counted");
            environment = home.environment();
            expected += "socket: " + socket + "\nconnect: failed\nspool: " + spool +
                        "\nspool files: 2\nspool bytes: 13\n";
            break;
        // The socket path is known but nobody listens there, so it is reported as failed, not as
        // unresolved.
        case Setting::socketOverrideOnly:
            environment = {{"MORVANE_BRIDGE_SOCKET", socket}};
            expected +=
                "socket: " + socket +
                "\nconnect: failed\nspool: unresolved (no HOME and no MORVANE_BRIDGE_SPOOL)\n";
            break;
        }
        const auto before = contents(home.spoolFolder());
        // contents() gives the same empty map for a missing and an empty folder, so whether it
        // exists has to be checked separately.
        const bool spoolExisted = fs::exists(home.spoolFolder());

        const auto result = runBridge(bridgeRun({"--doctor"}, environment));
        EXPECT_EQ(result.exitStatus, 0);
        EXPECT_EQ(result.output, expected);
        EXPECT_EQ(result.errors, "");
        EXPECT_EQ(contents(home.spoolFolder()), before);
        EXPECT_EQ(fs::exists(home.spoolFolder()), spoolExisted) << "the doctor made a folder";
    }
}

} // namespace
} // namespace morvane::test
