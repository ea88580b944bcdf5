#pragma once

// The built program run as a process over a home folder of the test's own, and the small
// process and waiting tools the end-to-end tests share.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "support/TempDir.hpp"

namespace morvane::test {

using SteadyClock = std::chrono::steady_clock;

// Generous bounds for conditions awaited, never timing assertions.
inline constexpr auto patience = std::chrono::seconds(180);

// The number in an environment variable, or `fallback` when it is unset or empty.
int environmentNumber(const char *name, int fallback);

// The test's own environment with some variables replaced or added.
class Environment {
public:
    explicit Environment(const std::map<std::string, std::string> &changes);
    char *const *get() const { return m_pointers.data(); }

private:
    std::vector<std::string> m_entries;
    std::vector<char *> m_pointers;
};

// Starts `program` with standard input from `input` (or /dev/null) and both outputs to
// `output`; -1 when it could not be started.
pid_t spawn(const std::string &program, const std::vector<std::string> &arguments,
            const Environment &environment, int input, int output);

// The exit status, once the process has ended.
int waitFor(pid_t pid);

// Waits until `done` holds, checking every `step`; false when `patience` ran out.
template <typename Condition>
bool waitUntil(Condition done, std::chrono::milliseconds step = std::chrono::milliseconds(20))
{
    const auto deadline = SteadyClock::now() + patience;
    while (!done()) {
        if (SteadyClock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(step);
    }
    return true;
}

// The names in a folder; those ending in ".ndjson" alone when `spoolFilesOnly`.
std::size_t countEntries(const std::filesystem::path &folder, bool spoolFilesOnly);

// The home, data and configuration folders of one program, and where its stores lie.
struct Home {
    TempDir folder;
    std::filesystem::path data = folder / "data";
    std::filesystem::path config = folder / "config";
    std::filesystem::path support = data / "Morvane";
    std::filesystem::path spool = support / "spool";
    std::filesystem::path sessionStore = support / "Morvane.sessions.store";
    std::filesystem::path clipStore = support / "Morvane.store";
    // Both outputs of every program run, appended.
    int log = -1;
    // The moments the program notes (MORVANE_MOMENTS_FILE), emptied at each start.
    std::filesystem::path moments = folder / "moments";

    Home();
    ~Home();
    Home(const Home &) = delete;
    Home &operator=(const Home &) = delete;

    std::map<std::string, std::string> variables() const;
    // Writes the program's settings file with these values.
    void writeSettings(const std::string &json) const;
};

// The program over the test's home folder: on the X display when there is one.
class Program {
public:
    explicit Program(const Home &home);
    ~Program();
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;

    bool started() const { return m_pid > 0; }
    // Waits until this run has noted the moment ("started": the clipboard is watched);
    // false when it ended first or `patience` ran out.
    bool reached(const char *moment) const;
    // Sends the signal and waits for the end; the exit status.
    int kill(int signal);

private:
    pid_t m_pid = -1;
    std::filesystem::path m_moments;
};

} // namespace morvane::test
