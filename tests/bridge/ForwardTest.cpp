/*
 * Runs the bridge as a separate process and judges it by what it leaves behind: bytes at a
 * FakeListener, files in the spool folder, its output and its exit status. Each test prepares a
 * temporary folder, the environment, the input and any listener before it starts the bridge. The
 * cases cover the choice between socket, spool and dropping the line, the choice of mode from the
 * arguments, and slow input or a held lock. Each test expects exit status 0, even where the line
 * is lost.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "BridgeProcess.hpp"
#include "BridgeTestSupport.hpp"
#include "FakeListener.hpp"

namespace morvane::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Searches the whole tree rather than the expected folder, so that a file spooled in a wrong place
// is found too. Only the last extension counts: a name ending in .ndjson.1.claim is passed over.
std::vector<fs::path> spoolFilesUnder(const fs::path &root)
{
    std::vector<fs::path> found;
    for (const auto &entry : fs::recursive_directory_iterator(root)) {
        if (entry.path().extension() == ".ndjson") {
            found.push_back(entry.path());
        }
    }
    return found;
}

// Where one forward run's line must end up, for each way of naming the socket and the spool.
TEST(BridgeRun, DeliversToTheSocketElseSpoolsElseDrops)
{
    enum class Road { socket, spool, dropped };
    const std::string defaultSocket = "home/.local/share/Morvane/bridge.sock";
    const std::string defaultSpool = "home/.local/share/Morvane/spool";
    // Fills a path under the root up to exactly 103 bytes: a root of 20 bytes plus the slash
    // leaves 82. It is measured on a temporary folder of its own, so the roots made later must
    // have paths of the same length, and short enough that the unsigned subtraction does not wrap.
    const std::string longName(103 - (TempDir().path().string().size() + 1), 'x');
    // An empty listenAt or staleSocketAt sets nothing up. Where a path must be refused, listenAt
    // names the place it would lead to, so that a bridge following it would be caught: a relative
    // bridge.sock would resolve to work/bridge.sock, since the run starts in work.
    const struct {
        const char *name;
        std::vector<std::pair<std::string, std::string>> environment; // {root} is replaced
        std::string listenAt;                                         // under the root
        std::string staleSocketAt;
        Road road;
        std::string spoolAt;
    } cases[] = {
        {"HOME alone", {{"HOME", "{root}/home"}}, defaultSocket, "", Road::socket, ""},
        {"absolute XDG_DATA_HOME",
         {{"HOME", "{root}/home"}, {"XDG_DATA_HOME", "{root}/data/"}},
         "data/Morvane/bridge.sock",
         "",
         Road::socket,
         ""},
        {"relative XDG_DATA_HOME",
         {{"HOME", "{root}/home"}, {"XDG_DATA_HOME", "data"}},
         defaultSocket,
         "",
         Road::socket,
         ""},
        {"socket override",
         {{"HOME", "{root}/home"}, {"MORVANE_BRIDGE_SOCKET", "{root}/other.sock"}},
         "other.sock",
         "",
         Road::socket,
         ""},
        {"empty socket override",
         {{"HOME", "{root}/home"}, {"MORVANE_BRIDGE_SOCKET", ""}},
         defaultSocket,
         "",
         Road::socket,
         ""},
        {"relative socket override is refused",
         {{"HOME", "{root}/home"}, {"MORVANE_BRIDGE_SOCKET", "bridge.sock"}},
         "work/bridge.sock",
         "",
         Road::spool,
         defaultSpool},
        {"socket path of 103 bytes",
         {{"HOME", "{root}/home"}, {"MORVANE_BRIDGE_SOCKET", "{root}/" + longName}},
         longName,
         "",
         Road::socket,
         ""},
        {"socket path of 104 bytes",
         {{"HOME", "{root}/home"}, {"MORVANE_BRIDGE_SOCKET", "{root}/" + longName + "y"}},
         longName + "y",
         "",
         Road::spool,
         defaultSpool},
        {"no listener", {{"HOME", "{root}/home"}}, "", "", Road::spool, defaultSpool},
        {"socket file without listener",
         {{"HOME", "{root}/home"}},
         "",
         defaultSocket,
         Road::spool,
         defaultSpool},
        {"spool override",
         {{"HOME", "{root}/home"}, {"MORVANE_BRIDGE_SPOOL", "{root}/spool-here"}},
         "",
         "",
         Road::spool,
         "spool-here"},
        {"relative spool override is refused",
         {{"HOME", "{root}/home"}, {"MORVANE_BRIDGE_SPOOL", "spool-test"}},
         "",
         "",
         Road::spool,
         defaultSpool},
        {"spool under XDG_DATA_HOME",
         {{"HOME", "{root}/home"}, {"XDG_DATA_HOME", "{root}/data"}},
         "",
         "",
         Road::spool,
         "data/Morvane/spool"},
        {"nothing resolved", {}, "", "", Road::dropped, ""},
        {"empty HOME", {{"HOME", ""}}, "", "", Road::dropped, ""},
        // Claude Code runs the hook in the project folder, where a relative HOME would lead.
        {"relative HOME",
         {{"HOME", "home"}},
         "work/home/.local/share/Morvane/bridge.sock",
         "",
         Road::dropped,
         ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir root;
        fs::create_directories(root / "work");
        auto run = bridgeRun({"--event", "hook"}, {}, "{}");
        run.workingDirectory = (root / "work").string();
        // Copies each pair, since the table is const and the placeholder is replaced in place:
        // with a root of /tmp/a, {root}/data/ becomes /tmp/a/data/. Only the first {root} in a
        // value is replaced.
        for (auto [name, value] : c.environment) {
            if (const auto at = value.find("{root}"); at != std::string::npos) {
                value.replace(at, 6, root.path().string());
            }
            run.environment.emplace_back(name, value);
        }
        std::optional<FakeListener> listener;
        if (!c.listenAt.empty()) {
            listener.emplace((root / c.listenAt).string());
        }
        if (!c.staleSocketAt.empty()) {
            makeStaleSocket((root / c.staleSocketAt).string());
        }

        const auto result = runBridge(run);
        EXPECT_TRUE(result.exitedNormally);
        EXPECT_EQ(result.exitStatus, 0);
        EXPECT_EQ(result.output + result.errors, "");

        const auto spooled = spoolFilesUnder(root.path());
        switch (c.road) {
        case Road::socket:
            // The listener records on its own thread, perhaps after the run has ended, hence the
            // wait. It is an assert because front() below needs a first connection.
            ASSERT_TRUE(listener && listener->waitForConnections(1));
            EXPECT_TRUE(listener->connections().front().starts_with(R"({"v":1,"event":"hook",)"));
            // A listener that confirms after the run's 50 ms (this test's thread, on a loaded
            // machine) gets the line spooled as well; stored by its key, it is kept once.
            ASSERT_LE(spooled.size(), 1u);
            if (!spooled.empty()) {
                EXPECT_TRUE(readFile(spooled.front()).starts_with(R"({"v":1,"event":"hook",)"));
            }
            break;
        case Road::spool: {
            ASSERT_EQ(spooled.size(), 1u);
            EXPECT_EQ(spooled.front().parent_path(), root / c.spoolAt);
            const auto line = readFile(spooled.front());
            EXPECT_TRUE(line.starts_with(R"({"v":1,"event":"hook",)")) << line;
            EXPECT_TRUE(line.ends_with(R"("payload":"{}"})"
                                       "\n"))
                << line;
            // Here a listener stands only at a socket path the bridge must refuse, so it may not
            // have seen even an empty connection.
            if (listener) {
                EXPECT_TRUE(listener->connections().empty());
            }
            break;
        }
        case Road::dropped:
            EXPECT_TRUE(spooled.empty());
            // A dropped line must not leave folders behind either. With a relative HOME the
            // listener itself has made folders below work, so there its silence is checked instead
            // of an empty work folder.
            EXPECT_EQ(names(root.path()), std::vector<std::string>{"work"});
            if (listener) {
                EXPECT_TRUE(listener->connections().empty());
            } else {
                EXPECT_TRUE(names(root / "work").empty());
            }
            break;
        }
    }
}

// A listener that takes the line but never says it kept it may be gone with it: the run
// spools the line as well (stored once, by its key).
TEST(BridgeRun, SpoolsALineTheListenerDidNotConfirm)
{
    TempDir root;
    fs::create_directories(root / "work");
    FakeListener listener((root / "home/.local/share/Morvane/bridge.sock").string(),
                          FakeListener::Mode::silent);
    auto run = bridgeRun({"--event", "hook"}, {}, "{}");
    run.workingDirectory = (root / "work").string();
    run.environment.emplace_back("HOME", (root / "home").string());
    const auto result = runBridge(run);
    EXPECT_EQ(result.exitStatus, 0);
    ASSERT_TRUE(listener.waitForConnections(1));
    const auto spooled = spoolFilesUnder(root.path());
    ASSERT_EQ(spooled.size(), 1u);
    // Both copies must be the same bytes, receive time included: a line built anew for the spool
    // could differ from the one already sent.
    EXPECT_EQ(readFile(spooled.front()), listener.connections().front());
}

TEST(BridgeRun, ChoosesItsModeFromTheArguments)
{
    enum class Mode { forward, drain, doctor, nothing };
    // The rows fix an order: --event with a value beats --drain, which beats --doctor. The word
    // after --event is the channel even if it looks like an option, and the first --event wins. An
    // --event with nothing after it does not count, so --drain followed by a bare --event still
    // drains.
    const struct {
        std::vector<std::string> arguments;
        Mode mode;
        std::string channel;
    } cases[] = {
        {{}, Mode::nothing, ""},
        {{"--help", "hook"}, Mode::nothing, ""},
        {{"--Event", "hook", "-drain"}, Mode::nothing, ""},
        {{"--event"}, Mode::nothing, ""},
        {{"--drain", "--event"}, Mode::drain, ""},
        {{"--event", "hook", "--drain"}, Mode::forward, "hook"},
        {{"--event", "--drain"}, Mode::forward, "--drain"},
        {{"--event", "first", "--event", "second"}, Mode::forward, "first"},
        {{"--doctor", "--event", "statusline"}, Mode::forward, "statusline"},
        {{"--doctor", "--drain"}, Mode::drain, ""},
        {{"--doctor"}, Mode::doctor, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        BridgeHome home;
        const auto spoolFile = home.spoolFolder() / "2026-01-02.ndjson";
        // Each case gets both a spooled file and a listener, so that the mode shows in what
        // happens to them: the file stays or goes, and the listener gets a new line, the old one,
        // an empty connection or none.
        writeFile(spoolFile, "spooled\n");
        FakeListener listener(home.socketPath());

        const auto result = runBridge(bridgeRun(c.arguments, home.environment()));
        EXPECT_TRUE(result.exitedNormally);
        EXPECT_EQ(result.exitStatus, 0);
        EXPECT_EQ(result.errors, "");
        switch (c.mode) {
        case Mode::forward:
            ASSERT_TRUE(listener.waitForConnections(1));
            EXPECT_TRUE(listener.connections().front().starts_with(
                R"({"v":1,"event":")" + c.channel + R"(","receivedAt":)"));
            EXPECT_EQ(readFile(spoolFile), "spooled\n");
            EXPECT_EQ(result.output, "");
            break;
        case Mode::drain:
            ASSERT_TRUE(listener.waitForConnections(1));
            EXPECT_EQ(listener.connections(), std::vector<std::string>{"spooled\n"});
            EXPECT_FALSE(fs::exists(spoolFile));
            EXPECT_EQ(result.output, "");
            break;
        case Mode::doctor:
            EXPECT_TRUE(result.output.starts_with("morvane-bridge 1\n")) << result.output;
            ASSERT_TRUE(listener.waitForConnections(1));
            // The doctor connects but sends no byte, which the listener records as one empty
            // string.
            EXPECT_EQ(listener.connections(), std::vector<std::string>{""});
            EXPECT_EQ(readFile(spoolFile), "spooled\n");
            break;
        case Mode::nothing:
            // The run has already ended; the 50 ms only give the listener's thread time to record
            // a connection that should not be there.
            EXPECT_FALSE(listener.waitForConnections(1, 50ms));
            EXPECT_EQ(readFile(spoolFile), "spooled\n");
            EXPECT_EQ(result.output, "");
            break;
        }
    }
}

// Claude Code waits for its hook: a writer that never closes standard input must not hold the
// run beyond its budget.
TEST(BridgeRun, EndsByItsTimerWhenStandardInputStaysOpen)
{
    // A blocked signal stays blocked across exec, so a parent can hand a blocked SIGALRM on to the
    // bridge. The run must end in time all the same.
    for (const bool alarmBlocked : {false, true}) {
        SCOPED_TRACE(alarmBlocked ? "started with SIGALRM blocked" : "plain start");
        BridgeHome home;
        FakeListener listener(home.socketPath());
        auto run = bridgeRun({"--event", "hook"}, home.environment(), "{\"partial\":");
        run.keepInputOpen = true;
        run.alarmBlocked = alarmBlocked;

        const auto result = runBridge(run);
        EXPECT_TRUE(result.exitedNormally);
        EXPECT_EQ(result.exitStatus, 0);
        // The lower bound shows that the run did wait for the rest of its input, with 5 ms of
        // slack below its 50 ms. The upper one leaves room for a loaded machine.
        EXPECT_GE(result.elapsed, 45ms);
        EXPECT_LT(result.elapsed, 2s);
        EXPECT_FALSE(listener.waitForConnections(1, 50ms));
        // Input that never ended is neither sent nor spooled, and not even the spool folder is
        // made.
        EXPECT_FALSE(fs::exists(home.spoolFolder()));
    }
}

// Many hooks at once on a busy machine: each run gets its line into the spool, whole, however
// long it waits for the others' turns at the lock.
TEST(BridgeRun, ParallelRunsSpoolEveryLineWhole)
{
    constexpr int runs = 200;
    BridgeHome home;
    std::vector<std::unique_ptr<BridgeProcess>> processes;
    for (int i = 0; i < runs; ++i) {
        auto run = bridgeRun({"--event", "hook"}, home.environment());
        run.inputFile = (home.root() / ("payload" + std::to_string(i))).string();
        // The number in each payload tells the runs apart later, and the 200000 bytes make lines
        // long enough for a mixed-up write to show.
        writeFile(run.inputFile, R"({"id":)" + std::to_string(i) + R"(,"p":")" +
                                     std::string(200000, 'x') + "\"}\n");
        processes.push_back(std::make_unique<BridgeProcess>(run));
    }
    // All two hundred start at once: on two loaded cores under the sanitizers the last of them
    // may take many seconds only to get going, and a run the test kills loses its line.
    for (auto &process : processes) {
        EXPECT_EQ(process->wait(std::chrono::minutes(5)).exitStatus, 0);
    }
    const auto files = names(home.spoolFolder());
    ASSERT_EQ(files.size(), 1u);
    const auto content = readFile(home.spoolFolder() / files.front());
    std::set<std::string> ids;
    std::size_t start = 0;
    // The last search finds nothing and leaves start just after the final newline, so start equals
    // the size of the content only if the file ends with a whole line.
    for (std::size_t end; (end = content.find('\n', start)) != std::string::npos; start = end + 1) {
        const auto line = content.substr(start, end - start);
        EXPECT_TRUE(line.starts_with(R"({"v":1,"event":"hook",)"));
        // The payload is a JSON string inside the line, so its own quotes and newline appear
        // escaped. That is why a raw newline can serve as the end of a line above.
        EXPECT_TRUE(line.ends_with(std::string(200000, 'x') + R"(\"}\n"})"));
        const auto id = line.find(R"(\"id\":)");
        ASSERT_NE(id, std::string::npos);
        // The escaped key with its colon is 7 characters long, so the number starts at id + 7 and
        // runs to the next comma: for 17 the comma is at id + 9, which gives a length of 2.
        ids.insert(line.substr(id + 7, line.find(',', id) - id - 7));
    }
    EXPECT_EQ(start, content.size()) << "a line was cut";
    EXPECT_EQ(ids.size(), std::size_t(runs));
}

// A writer slower than the run's short limit, and a spool lock held beyond it: neither loses
// the line, since standard input keeps sending and then ends.
TEST(BridgeRun, SpoolsTheLineOfASlowWriterAfterWaitingForTheLock)
{
    BridgeHome home;
    const auto file = home.spoolFolder() / todaysSpoolFileName();
    writeFile(file, "held\n");
    // The lock lasts until the last descriptor of this open file is closed. O_CLOEXEC keeps the
    // bridge from inheriting one, which would hold the lock past the close below.
    const int held = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    const std::string input(512 * 1024, 's');
    auto run = bridgeRun({"--event", "hook"}, home.environment(), input);
    run.inputPieceBytes = 16 * 1024;
    run.inputPause = 5ms; // 32 pieces: far beyond 50 ms in all
    BridgeProcess bridge(run);
    // Once the bridge is seen waiting, the order is certain; the further 100 ms then keep the lock
    // beyond the run's 50 ms.
    EXPECT_TRUE(waitUntilWaitingForLock(bridge.pid(), 20s));
    std::this_thread::sleep_for(100ms);
    ::close(held);

    const auto result = bridge.wait();
    EXPECT_TRUE(result.exitedNormally);
    EXPECT_EQ(result.exitStatus, 0);
    const auto content = readFile(file);
    ASSERT_TRUE(content.starts_with("held\n"));
    // Skips the 5 bytes of the held line. The expected line is built with parts taken from this
    // one, so the comparison covers the whole line and all 512 KiB of input.
    const auto line = content.substr(5);
    EXPECT_EQ(line, expectedLine("hook", lineParts(line), false, input));
}

} // namespace
} // namespace morvane::test
