/*
 * Runs a built program as a child process over a temporary home folder and watches it from
 * outside. Home lays out the folders and the shared log; Program turns its variables into an
 * Environment, spawns with it and keeps the pid. Progress is read from a moments file that the
 * child is told about through a variable. The Home has to outlive the Program, whose files lie in
 * its folder.
 */
#include "e2e/ProgramRun.hpp"
#include "support/BuildPaths.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>

extern char **environ;

namespace morvane::test {

namespace fs = std::filesystem;

int environmentNumber(const char *name, int fallback)
{
    const char *value = std::getenv(name);
    return value != nullptr && *value != '\0' ? std::atoi(value) : fallback;
}

Environment::Environment(const std::map<std::string, std::string> &changes)
{
    for (char **entry = environ; *entry != nullptr; ++entry) {
        const std::string text(*entry);
        // An entry without '=' is compared whole, since find then gives npos. Leaving out changed
        // names keeps each from appearing twice.
        if (!changes.contains(text.substr(0, text.find('=')))) {
            m_entries.push_back(text);
        }
    }
    for (const auto &[name, value] : changes) {
        m_entries.push_back(name + "=" + value);
    }
    // Pointers are taken only once m_entries is complete: a later push_back could move the strings
    // and leave them dangling.
    for (auto &entry : m_entries) {
        m_pointers.push_back(entry.data());
    }
    m_pointers.push_back(nullptr);
}

pid_t spawn(const std::string &program, const std::vector<std::string> &arguments,
            const Environment &environment, int input, int output)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (input >= 0) {
        posix_spawn_file_actions_adddup2(&actions, input, 0);
    } else {
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    }
    // Both outputs share one open file description, so their writes land in the order they are
    // made.
    posix_spawn_file_actions_adddup2(&actions, output, 1);
    posix_spawn_file_actions_adddup2(&actions, output, 2);
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char *> argv;
    for (auto &word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int result =
        ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environment.get());
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns its error number directly, so errno is not consulted.
    return result == 0 ? pid : -1;
}

int waitFor(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // This is the raw wait status, to be read with WIFEXITED, WTERMSIG and the like: a child ended
    // by SIGKILL gives no exit code.
    return status;
}

std::size_t countEntries(const fs::path &folder, bool spoolFilesOnly)
{
    std::error_code error;
    std::size_t count = 0;
    // A missing or unreadable folder sets the error and counts as 0 rather than throwing.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (!spoolFilesOnly || it->path().filename().string().ends_with(".ndjson")) {
            ++count;
        }
    }
    return count;
}

Home::Home()
{
    fs::create_directories(config);
    // Close-on-exec keeps this descriptor out of the child, which gets only the copies made at 1
    // and 2.
    log = ::open((folder / "output.log").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
}

Home::~Home()
{
    ::close(log);
}

std::map<std::string, std::string> Home::variables() const
{
    return {{"HOME", folder.path().string()},
            {"XDG_DATA_HOME", data.string()},
            {"XDG_CONFIG_HOME", config.string()}};
}

void Home::writeSettings(const std::string &json) const
{
    fs::create_directories(config / "Morvane");
    std::ofstream(config / "Morvane" / "defaults.json", std::ios::binary) << json;
}

Program::Program(const Home &home)
{
    auto variables = home.variables();
    const char *display = std::getenv("DISPLAY");
    variables["QT_QPA_PLATFORM"] = display != nullptr && *display != '\0' ? "xcb" : "offscreen";
    // Only this run's moments: the runs before it have ended.
    m_moments = home.moments;
    std::error_code ignored;
    fs::remove(m_moments, ignored);
    variables["MORVANE_MOMENTS_FILE"] = m_moments.string();
    const Environment environment(variables);
    m_pid = spawn(build::programPath(), {}, environment, -1, home.log);
}

bool Program::reached(const char *moment) const
{
    // The space ends the word: "started 12" matches "started", while "startedLate 12" does not.
    const std::string wanted = std::string(moment) + " ";
    bool ended = false;
    const auto noted = [&] {
        std::ifstream file(m_moments);
        for (std::string line; std::getline(file, line);) {
            if (line.starts_with(wanted)) {
                return true;
            }
        }
        return false;
    };
    waitUntil([&] {
        if (noted()) {
            return true;
        }
        // Asked without reaping it: kill() still reads its exit status.
        siginfo_t info{};
        // With WNOHANG a running child leaves si_pid at the 0 set above; an ended one fills in its
        // pid.
        ended = m_pid <= 0 ||
                ::waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
                info.si_pid != 0;
        return ended;
    });
    // The file is read again because the wait may also have stopped by running out of patience.
    return !ended && noted();
}

Program::~Program()
{
    if (m_pid > 0) {
        kill(SIGKILL);
    }
}

int Program::kill(int signal)
{
    ::kill(m_pid, signal);
    const int status = waitFor(m_pid);
    // Once reaped, the pid may be reused by the system; -1 keeps the destructor from signalling
    // it.
    m_pid = -1;
    return status;
}

} // namespace morvane::test
