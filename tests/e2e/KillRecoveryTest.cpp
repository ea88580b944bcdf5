// The built program killed with SIGKILL at random moments, and at the moment its spool
// folder empties, while real bridge runs deliver and spool hook events: after a restart,
// every event a bridge run handed over is in the session store.
//
// MORVANE_E2E_ROUNDS sets the number of kills (4 unless given; 25 or more for a real
// probe), MORVANE_E2E_SEED the random moments. The figures are printed at the end.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iostream>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "e2e/ProgramRun.hpp"
#include "support/BuildPaths.hpp"
#include "support/Fixtures.hpp"

namespace morvane::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A bridge run that took this long may have been ended by its own time limit before it
// delivered or spooled its line, which the bridge allows; its event is counted apart.
constexpr auto bridgeMayHaveTimedOut = 40ms;

// Hook events sent by real bridge runs from a few threads, each with a tool use id of its
// own that its stored dedupe key ends with.
class Senders {
public:
    Senders(const Home &home, std::string payloadTemplate)
        : m_environment(home.variables()), m_template(nlohmann::json::parse(payloadTemplate))
    {
    }
    ~Senders() { stop(); }

    void start(int threads)
    {
        for (int i = 0; i < threads; ++i) {
            m_threads.emplace_back([this] { run(); });
        }
    }
    void stop()
    {
        m_stopping = true;
        for (auto &thread : m_threads) {
            thread.join();
        }
        m_threads.clear();
    }

    // A payload for event number `n`.
    std::string payload(int n) const
    {
        auto json = m_template;
        json["tool_use_id"] = idFor(n);
        json["session_id"] = "e2e-session-" + std::to_string(n % 3);
        return json.dump();
    }
    static std::string idFor(int n)
    {
        char text[32];
        std::snprintf(text, sizeof text, "e2e-%08d", n);
        return text;
    }
    int next() { return m_next++; }

    struct Sent {
        std::string id;
        bool mayHaveTimedOut = false;
    };
    std::vector<Sent> sent()
    {
        const std::lock_guard lock(m_mutex);
        return m_sent;
    }
    void record(Sent sent)
    {
        const std::lock_guard lock(m_mutex);
        m_sent.push_back(std::move(sent));
    }

private:
    void run()
    {
        const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        while (!m_stopping) {
            const int n = next();
            const auto bytes = payload(n);
            int pipe[2];
            if (::pipe2(pipe, O_CLOEXEC) != 0) {
                break;
            }
            // The whole payload waits in the pipe: the run never waits for its input.
            [[maybe_unused]] const auto written = ::write(pipe[1], bytes.data(), bytes.size());
            ::close(pipe[1]);
            const auto began = SteadyClock::now();
            const pid_t pid =
                spawn(build::bridgePath(), {"--event", "hook"}, m_environment, pipe[0], devNull);
            ::close(pipe[0]);
            if (pid > 0) {
                waitFor(pid);
                record({idFor(n), SteadyClock::now() - began >= bridgeMayHaveTimedOut});
            }
            std::this_thread::sleep_for(3ms);
        }
        ::close(devNull);
    }

    Environment m_environment;
    nlohmann::json m_template;
    std::atomic<int> m_next{0};
    std::atomic<bool> m_stopping{false};
    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::vector<Sent> m_sent;
};

// Bridge lines written into the spool as a bridge run writes them, many at once.
void spoolDirectly(const Home &home, Senders &senders, int count)
{
    ::mkdir(home.support.c_str(), 0700);
    ::mkdir(home.spool.c_str(), 0700);
    std::ofstream out(home.spool / "2000-01-01.ndjson", std::ios::app | std::ios::binary);
    const double now =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    for (int i = 0; i < count; ++i) {
        const int n = senders.next();
        const nlohmann::json line{{"v", 1},
                                  {"event", "hook"},
                                  {"receivedAt", now},
                                  {"pid", 1},
                                  {"bridgeVersion", "1"},
                                  {"truncated", false},
                                  {"payload", senders.payload(n)}};
        out << line.dump() << '\n';
        senders.record({Senders::idFor(n), false});
    }
    ::chmod((home.spool / "2000-01-01.ndjson").c_str(), 0600);
}

std::unordered_set<std::string> storedToolUseIDs(const fs::path &store)
{
    std::unordered_set<std::string> ids;
    SQLite::Database database(store.string(), SQLite::OPEN_READONLY);
    SQLite::Statement query(database, "SELECT dedupeKey FROM events");
    const std::size_t width = Senders::idFor(0).size();
    while (query.executeStep()) {
        const std::string key = query.getColumn(0).getString();
        if (key.size() >= width) {
            ids.insert(key.substr(key.size() - width));
        }
    }
    return ids;
}

std::string postToolUseFixture()
{
    for (const auto &line : readFixtureLines("claude-code/hook-payloads.ndjson")) {
        if (line.find("\"PostToolUse\"") != std::string::npos &&
            line.find("\"tool_use_id\"") != std::string::npos) {
            return line;
        }
    }
    return {};
}

TEST(ProgramKilled, KeepsEveryEventABridgeRunHandedOver)
{
    const int rounds = std::max(environmentNumber("MORVANE_E2E_ROUNDS", 4), 1);
    const auto seed = static_cast<unsigned>(environmentNumber(
        "MORVANE_E2E_SEED", static_cast<int>(std::random_device{}() & 0x7fffffff)));
    std::mt19937 random(seed);
    const auto fixture = postToolUseFixture();
    ASSERT_FALSE(fixture.empty());

    Home home;
    Senders senders(home, fixture);
    senders.start(2);

    int spoolEmptiedKills = 0;
    int spoolEmptyingRounds = 0;
    for (int round = 0; round < rounds; ++round) {
        const bool atSpoolEmptying = round % 2 == 1;
        if (atSpoolEmptying) {
            spoolDirectly(home, senders, 2000);
            ++spoolEmptyingRounds;
        }
        Program program(home);
        ASSERT_TRUE(program.started());
        if (atSpoolEmptying) {
            // Killed the moment no spool file is left under its own name.
            if (waitUntil([&] { return countEntries(home.spool, true) == 0; }, 1ms)) {
                ++spoolEmptiedKills;
            }
        } else {
            std::this_thread::sleep_for(
                std::chrono::milliseconds(std::uniform_int_distribution(100, 3000)(random)));
        }
        program.kill(SIGKILL);
        // Down for a while: the bridge runs spool.
        std::this_thread::sleep_for(
            std::chrono::milliseconds(std::uniform_int_distribution(0, 400)(random)));
    }
    senders.stop();

    // The last start drains everything; the program then quits as the desktop asks it to.
    {
        Program program(home);
        ASSERT_TRUE(program.started());
        ASSERT_TRUE(waitUntil([&] { return countEntries(home.spool, false) == 0; }))
            << "the spool was never emptied; left: " << countEntries(home.spool, false);
        const int status = program.kill(SIGTERM);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }

    const auto stored = storedToolUseIDs(home.sessionStore);
    const auto sent = senders.sent();
    int lost = 0;
    int uncertain = 0;
    int uncertainLost = 0;
    std::vector<std::string> examples;
    for (const auto &event : sent) {
        const bool found = stored.contains(event.id);
        if (event.mayHaveTimedOut) {
            ++uncertain;
            uncertainLost += found ? 0 : 1;
        } else if (!found) {
            ++lost;
            if (examples.size() < 5) {
                examples.push_back(event.id);
            }
        }
    }
    std::cout << "kill -9 rounds: " << rounds << " (seed " << seed
              << "), at the spool emptying: " << spoolEmptiedKills << " of " << spoolEmptyingRounds
              << "\n"
              << "events handed over: " << sent.size() - static_cast<std::size_t>(uncertain)
              << ", lost: " << lost << "\n"
              << "bridge runs over " << bridgeMayHaveTimedOut.count()
              << " ms (may have ended by their own limit): " << uncertain
              << ", of which not stored: " << uncertainLost << std::endl;
    RecordProperty("rounds", rounds);
    RecordProperty("events", static_cast<int>(sent.size()));
    RecordProperty("lost", lost);
    EXPECT_EQ(lost, 0) << "for example " << (examples.empty() ? "" : examples.front());
}

} // namespace
} // namespace morvane::test
