// Wall time of one hook run of morvane-bridge, with the application listening and without,
// beside /bin/true started the same way.
#include "support/BuildPaths.hpp"
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

namespace fs = std::filesystem;

// Only the fixture's first line is used. getline drops its newline, so it is put back to keep the
// payload one terminated record; if the file cannot be opened, the payload is just that newline.
std::string hookPayload()
{
    std::ifstream in(fs::path(morvane::build::fixturesDirectory()) /
                     "claude-code/hook-payloads.ndjson");
    std::string line;
    std::getline(in, line);
    return line + "\n";
}

// Each benchmark function makes its own home, so what one leaves behind cannot affect another. The
// whole tree goes with the object, including a socket bound inside it.
class TemporaryHome {
public:
    TemporaryHome()
    {
        // mkdtemp replaces the six X's in place, so it needs a writable string, and the path is
        // taken only after the call.
        std::string pattern = (fs::temp_directory_path() / "morvane-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        m_path = pattern;
        // bind creates the socket file but not its parent folders, so they must exist before a
        // Listener is built on socketPath().
        fs::create_directories(m_path / ".local/share/Morvane");
    }
    ~TemporaryHome()
    {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    const fs::path &path() const { return m_path; }
    std::string socketPath() const
    {
        return (m_path / ".local/share/Morvane/bridge.sock").string();
    }

private:
    fs::path m_path;
};

// Accepts and reads connections to their end, like the application's listener.
class Listener {
public:
    // The socket is listening before the thread starts, so a connection made before the first
    // accept4 waits in the backlog instead of being refused.
    explicit Listener(const std::string &path)
    {
        // Zeroed because the path is copied without its terminator; it has to be shorter than
        // sun_path, 108 bytes on Linux.
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.data(), path.size());
        m_socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (::bind(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
            ::listen(m_socket, 64) != 0) {
            std::abort();
        }
        m_thread = std::thread([this] { run(); });
    }
    ~Listener()
    {
        // The flag goes first: shutdown makes the blocked accept4 return an error, and the loop
        // must then find the flag set. The descriptor is closed only after the join, when the
        // thread no longer uses it.
        m_stopping = true;
        ::shutdown(m_socket, SHUT_RDWR);
        m_thread.join();
        ::close(m_socket);
    }

private:
    void run()
    {
        while (!m_stopping) {
            const int connection = ::accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0) {
                continue;
            }
            char buffer[65536];
            while (::read(connection, buffer, sizeof buffer) > 0) {
            }
            ::close(connection);
        }
    }

    int m_socket = -1;
    std::atomic<bool> m_stopping = false;
    std::thread m_thread;
};

// Starts `program` with `input` on a pipe as standard input, output to /dev/null, and waits.
void runOnce(const char *program, const std::vector<std::string> &arguments,
             const std::vector<std::string> &environment, const std::string &input)
{
    // With close-on-exec on both ends, the child keeps only the copy made by dup2 as its standard
    // input, and reads end of file right after the payload.
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) {
        std::abort();
    }
    // The payload fits the pipe's buffer: written before the start, it waits for the child, and
    // a child that never reads it (/bin/true) cannot make the write fail.
    [[maybe_unused]] const auto written = ::write(pipe[1], input.data(), input.size());
    ::close(pipe[1]);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, pipe[0], STDIN_FILENO);
    ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    // Filled completely before any pointer is taken, since a growing vector would move the strings
    // that argv points to.
    std::vector<std::string> texts{program};
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    std::vector<char *> argv;
    for (auto &text : texts) {
        argv.push_back(text.data());
    }
    argv.push_back(nullptr);
    // This is the child's entire environment; nothing is inherited from the benchmark process.
    std::vector<std::string> variables = environment;
    std::vector<char *> envp;
    for (auto &text : variables) {
        envp.push_back(text.data());
    }
    envp.push_back(nullptr);

    pid_t pid = 0;
    if (::posix_spawn(&pid, program, &actions, nullptr, argv.data(), envp.data()) != 0) {
        std::abort();
    }
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(pipe[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

// The baseline: same arguments, payload and environment as the bridge runs, so the difference is
// what the bridge adds to starting a process.
void BM_TrueRun(benchmark::State &state)
{
    TemporaryHome home;
    const auto payload = hookPayload();
    const std::vector<std::string> environment{"HOME=" + home.path().string()};
    for (auto _ : state) {
        runOnce("/bin/true", {"--event", "hook"}, environment, payload);
    }
}

void BM_HookRunListenerPresent(benchmark::State &state)
{
    TemporaryHome home;
    // Declared after the home, so it is destroyed first, while its folder still exists.
    Listener listener(home.socketPath());
    const auto payload = hookPayload();
    const std::vector<std::string> environment{"HOME=" + home.path().string()};
    for (auto _ : state) {
        runOnce(morvane::build::bridgePath(), {"--event", "hook"}, environment, payload);
    }
}

void BM_HookRunListenerAbsent(benchmark::State &state)
{
    TemporaryHome home;
    const auto payload = hookPayload();
    const std::vector<std::string> environment{"HOME=" + home.path().string()};
    for (auto _ : state) {
        runOnce(morvane::build::bridgePath(), {"--event", "hook"}, environment, payload);
    }
    // Read once after the timed loop, so it adds nothing to the measured time.
    state.counters["spooled bytes"] = static_cast<double>(
        fs::file_size(*fs::directory_iterator(home.path() / ".local/share/Morvane/spool")));
}

} // namespace

// Real time is used because the work happens in a child process, which this thread's processor
// time does not include.
BENCHMARK(BM_TrueRun)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HookRunListenerPresent)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HookRunListenerAbsent)->UseRealTime()->Unit(benchmark::kMicrosecond);
