// The built program killed with SIGKILL at random moments, and the moment it closes the
// capture prompt on a keep, while another program on the same X display copies texts and
// each is kept the way a person keeps it: the prompt's own key, pressed while the prompt
// shows. After a restart, every clip whose prompt closed on its key is in the clip store.
//
// The program runs on a private X server with a window manager. MORVANE_E2E_ROUNDS sets
// the number of kills (4 unless given; 25 or more for a real probe), MORVANE_E2E_SEED the
// random moments. The figures are printed at the end.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

#include "e2e/DesktopScreen.hpp"
#include "e2e/ProgramRun.hpp"
#include "support/BuildPaths.hpp"
#include "x11/support/DesktopSession.hpp"

namespace morvane::test {
namespace {

using namespace std::chrono_literals;

// The capture prompt's window title.
constexpr const char *promptTitle = "Keep this copy?";

// How long a copy may wait for its offer before the next copy is made: a copy made while
// the program starts, before it watches the clipboard, is never offered.
constexpr auto offerPatience = 20s;
// How long the prompt may stay after its key before the key is pressed again: the first
// press may come before the program has taken the key.
constexpr auto closePatience = 5s;

// Another desktop program that copies the texts it is given.
class Copier {
public:
    explicit Copier(const Home &home)
    {
        int input[2];
        int output[2];
        if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(output, O_CLOEXEC) != 0) {
            return;
        }
        auto variables = home.variables();
        variables["QT_QPA_PLATFORM"] = "xcb";
        m_pid = spawn(build::x11PeerPath(), {"--class", "MorvaneCopier"}, Environment(variables),
                      input[0], output[1]);
        ::close(input[0]);
        ::close(output[1]);
        m_input = input[1];
        m_output = output[0];
    }
    ~Copier()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            waitFor(m_pid);
        }
        ::close(m_input);
        ::close(m_output);
    }
    Copier(const Copier &) = delete;
    Copier &operator=(const Copier &) = delete;

    bool ready() { return m_pid > 0 && awaitLine("ready"); }

    // Puts the text on the clipboard; true once the program says it has.
    bool copy(const std::string &text)
    {
        const std::string command = "copy " + text + "\n";
        return ::write(m_input, command.data(), command.size()) ==
                   static_cast<ssize_t>(command.size()) &&
               awaitLine("copied");
    }

private:
    bool awaitLine(const std::string &wanted)
    {
        const auto deadline = SteadyClock::now() + patience;
        for (;;) {
            if (const auto end = m_pending.find('\n'); end != std::string::npos) {
                const auto line = m_pending.substr(0, end);
                m_pending.erase(0, end + 1);
                if (line == wanted) {
                    return true;
                }
                continue; // a warning of the toolkit
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - SteadyClock::now());
            pollfd readable{m_output, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&readable, 1, static_cast<int>(left.count())) <= 0) {
                return false;
            }
            char buffer[4096];
            const auto n = ::read(m_output, buffer, sizeof buffer);
            if (n <= 0) {
                return false;
            }
            m_pending.append(buffer, static_cast<std::size_t>(n));
        }
    }

    pid_t m_pid = -1;
    int m_input = -1;
    int m_output = -1;
    std::string m_pending;
};

// A text long enough to be offered by default, told apart by its number.
std::string clipText(int n)
{
    char number[16];
    std::snprintf(number, sizeof number, "%08d", n);
    return std::string("Clip ") + number +
           " copied by another program while Morvane runs. The person keeps it through the "
           "prompt with its key, and expects to find it in the library after any crash, "
           "however the program ended, as long as the prompt closed on the key. " +
           number;
}

// Waits until `done` holds or `stop` says to stop, checking often; whether `done` held.
bool waitUnless(const std::function<bool()> &done, const std::function<bool()> &stop,
                std::chrono::milliseconds bound)
{
    const auto deadline = SteadyClock::now() + bound;
    while (!done()) {
        if (stop() || SteadyClock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

std::vector<std::string> storedTexts(const std::filesystem::path &store)
{
    std::vector<std::string> texts;
    SQLite::Database database(store.string(), SQLite::OPEN_READONLY);
    SQLite::Statement query(database, "SELECT rawText FROM clips");
    while (query.executeStep()) {
        texts.push_back(query.getColumn(0).getString());
    }
    return texts;
}

TEST(ProgramKilled, KeepsEveryClipWhosePromptClosedOnItsKey)
{
    static const bool desktop = [] {
        startDesktopSession();
        return desktopSessionRuns();
    }();
    ASSERT_TRUE(desktop) << "no private X server with a window manager";
    const int rounds = std::max(environmentNumber("MORVANE_E2E_ROUNDS", 4), 1);
    const auto seed = static_cast<unsigned>(environmentNumber(
        "MORVANE_E2E_SEED", static_cast<int>(std::random_device{}() & 0x7fffffff)));
    std::mt19937 random(seed);

    Home home;
    // The prompt stays until it is answered: it never closes by itself.
    home.writeSettings(R"({"capturePromptSeconds": 0})");
    DesktopScreen screen;
    ASSERT_TRUE(screen.isOpen());
    Copier copier(home);
    ASSERT_TRUE(copier.ready());

    std::vector<int> kept;
    int next = 0;
    int notOffered = 0;
    int killedWhileClosing = 0;
    int killedAtAKeep = 0;
    int stalledRounds = 0;
    for (int round = 0; round < rounds; ++round) {
        // Odd rounds end the moment the prompt closes on the key, after one to three keeps;
        // the others a random while after the first offer.
        const bool atAKeep = round % 2 == 1;
        const int keepsBeforeKill = std::uniform_int_distribution(1, 3)(random);
        const auto killDelay = std::chrono::milliseconds(std::uniform_int_distribution(0, 3000)(random));
        const auto roundDeadline = SteadyClock::now() + patience;
        std::optional<SteadyClock::time_point> killAt;
        int keptThisRound = 0;
        bool killNow = false;
        const auto due = [&] {
            const auto now = SteadyClock::now();
            return killNow || (killAt && now >= *killAt) || now >= roundDeadline;
        };

        Program program(home);
        ASSERT_TRUE(program.started());
        // A copy made before the program watches the clipboard is never offered.
        ASSERT_TRUE(program.reached("started"));
        while (!due()) {
            const int n = next++;
            ASSERT_TRUE(copier.copy(clipText(n)));
            if (!waitUnless([&] { return screen.shows(promptTitle); }, due, offerPatience)) {
                notOffered += due() ? 0 : 1;
                continue;
            }
            if (!atAKeep && !killAt) {
                killAt = SteadyClock::now() + killDelay;
            }
            bool closed = false;
            while (!closed && !due()) {
                screen.pressChord({"Super_L", "Shift_L", "k"});
                closed = waitUnless([&] { return !screen.shows(promptTitle); }, due, closePatience);
            }
            if (!closed) {
                ++killedWhileClosing; // pressed, not yet answered: not counted as kept
                break;
            }
            kept.push_back(n);
            if (atAKeep && ++keptThisRound == keepsBeforeKill) {
                killNow = true;
                ++killedAtAKeep;
            }
        }
        stalledRounds += SteadyClock::now() >= roundDeadline ? 1 : 0;
        program.kill(SIGKILL);
        // The killed program's windows leave with it.
        ASSERT_TRUE(waitUntil([&] { return !screen.shows(promptTitle); }));
    }

    // The last start opens the store; the program then quits as the desktop asks it to.
    {
        Program program(home);
        ASSERT_TRUE(program.started());
        ASSERT_TRUE(program.reached("started"));
        ASSERT_TRUE(copier.copy(clipText(next++)));
        waitUnless([&] { return screen.shows(promptTitle); }, [] { return false; }, offerPatience);
        const int status = program.kill(SIGTERM);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }

    const auto texts = storedTexts(home.clipStore);
    int lost = 0;
    std::vector<int> examples;
    for (const int n : kept) {
        const auto wanted = clipText(n);
        if (std::find(texts.begin(), texts.end(), wanted) == texts.end()) {
            ++lost;
            if (examples.size() < 5) {
                examples.push_back(n);
            }
        }
    }
    std::cout << "kill -9 rounds: " << rounds << " (seed " << seed
              << "), at a keep: " << killedAtAKeep << ", while a prompt was closing: "
              << killedWhileClosing << ", stalled: " << stalledRounds << "\n"
              << "copies: " << next << ", not offered: " << notOffered
              << ", kept through the prompt: " << kept.size() << ", lost: " << lost << std::endl;
    RecordProperty("rounds", rounds);
    RecordProperty("clips", static_cast<int>(kept.size()));
    RecordProperty("lost", lost);
    EXPECT_FALSE(kept.empty()) << "no copy was ever kept through the prompt";
    EXPECT_EQ(stalledRounds, 0);
    EXPECT_EQ(lost, 0) << "for example clip " << (examples.empty() ? -1 : examples.front());
}

} // namespace
} // namespace morvane::test
