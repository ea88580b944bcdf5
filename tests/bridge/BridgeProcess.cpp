/*
 * Runs the bridge as a child process with pipes on its standard streams and collects what it
 * writes. The constructor forks and execs, then starts a thread that feeds standard input, so that
 * wait() can drain output and errors meanwhile and neither side blocks the other. wait() polls
 * both pipes to end of file, kills a child that passes the limit, reaps it, joins the writer and
 * stores the result for later calls. The destructor goes through wait() too when no result is
 * stored yet.
 */
#include "BridgeProcess.hpp"
#include "support/BuildPaths.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <string_view>
#include <thread>

namespace morvane::test {
namespace {

// A bridge that ends before it has read all its input must not end the test with SIGPIPE.
const bool pipeSignalIgnored = [] {
    ::signal(SIGPIPE, SIG_IGN);
    return true;
}();

// A pipe may take only part of the bytes, so this goes on from `offset`, and EINTR retries at the
// same place. Any other error, such as EPIPE after the child has gone, drops the rest without a
// report.
void writeAll(int fd, std::string_view bytes)
{
    std::size_t offset = 0;
    while (offset < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.data() + offset, bytes.size() - offset);
        if (written > 0) {
            offset += static_cast<std::size_t>(written);
        } else if (written < 0 && errno != EINTR) {
            return;
        }
    }
}

} // namespace

BridgeProcess::BridgeProcess(const BridgeRun &run)
    : m_keepInputOpen(run.keepInputOpen), m_inputBytes(run.input)
{
    (void)pipeSignalIgnored;
    std::vector<std::string> texts{build::bridgePath()};
    texts.insert(texts.end(), run.arguments.begin(), run.arguments.end());
    std::vector<std::string> environment;
    bool hasZone = false;
    for (const auto &[name, value] : run.environment) {
        environment.push_back(name + "=" + value);
        hasZone = hasZone || name == "TZ";
    }
    if (!hasZone) {
        environment.emplace_back("TZ=UTC");
    }
    // The pointers lead into the strings above, so both string vectors must be complete by now:
    // growing one later could move its strings. All of this happens before the fork because the
    // child must not allocate.
    std::vector<char *> argv;
    for (auto &text : texts) {
        argv.push_back(text.data());
    }
    argv.push_back(nullptr);
    std::vector<char *> envp;
    for (auto &text : environment) {
        envp.push_back(text.data());
    }
    envp.push_back(nullptr);

    int input[2], output[2], errors[2];
    // The copies that dup2 makes do not carry O_CLOEXEC, so exec leaves the child only those.
    // Without the flag a child, or another one started meanwhile, would keep a write end of an
    // input pipe open and the reader would not see end of file.
    if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(output, O_CLOEXEC) != 0 ||
        ::pipe2(errors, O_CLOEXEC) != 0) {
        throw std::runtime_error("cannot make pipes");
    }
    // Taken before the fork, so `elapsed` and the limit include the start of the process.
    m_started = std::chrono::steady_clock::now();
    m_pid = ::fork();
    if (m_pid == 0) {
        // Only async-signal-safe calls between fork and exec.
        if (run.inputFile.empty()) {
            ::dup2(input[0], STDIN_FILENO);
        } else {
            // Opened before the chdir below, so a relative path counts from the test's own
            // directory.
            const int file = ::open(run.inputFile.c_str(), O_RDONLY);
            if (file < 0 || ::dup2(file, STDIN_FILENO) < 0) {
                ::_exit(126);
            }
        }
        ::dup2(output[1], STDOUT_FILENO);
        ::dup2(errors[1], STDERR_FILENO);
        // execve comes after this, so a relative bridge path would be looked up in the new
        // directory.
        if (!run.workingDirectory.empty() && ::chdir(run.workingDirectory.c_str()) != 0) {
            ::_exit(126);
        }
        if (run.fileSizeLimit) {
            const rlimit limit{*run.fileSizeLimit, *run.fileSizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        // The signal mask survives execve, as does the file size limit.
        if (run.alarmBlocked) {
            sigset_t alarm;
            ::sigemptyset(&alarm);
            ::sigaddset(&alarm, SIGALRM);
            ::sigprocmask(SIG_BLOCK, &alarm, nullptr);
        }
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(input[0]);
    ::close(output[1]);
    ::close(errors[1]);
    // A constructor that throws gets no destructor call, so the remaining ends are closed by hand.
    if (m_pid < 0) {
        ::close(input[1]);
        ::close(output[0]);
        ::close(errors[0]);
        throw std::runtime_error("cannot fork");
    }
    m_input = input[1];
    m_output = output[0];
    m_errors = errors[0];
    // The input was copied before the fork: a large copy here would delay the first byte.
    m_writer = std::thread([this, piece = run.inputPieceBytes, pause = run.inputPause] {
        // Ten bytes in pieces of 4 go out as 4, 4 and 2, since substr stops at the end. Empty
        // input makes `step` 0, but then the loop is not entered.
        const std::string_view all(m_inputBytes);
        const std::size_t step = piece == 0 ? all.size() : piece;
        for (std::size_t at = 0; at < all.size(); at += step) {
            writeAll(m_input, all.substr(at, step));
            if (pause.count() > 0) {
                std::this_thread::sleep_for(pause);
            }
        }
        // Closing is what gives the child its end of file. wait() touches m_input only after the
        // join, so the two threads do not race for it.
        if (!m_keepInputOpen) {
            ::close(m_input);
            m_input = -1;
        }
    });
}

BridgeProcess::~BridgeProcess()
{
    // Destroying a thread that is still joinable would terminate the test program.
    if (!m_result) {
        wait();
    }
}

BridgeResult BridgeProcess::wait(std::chrono::milliseconds limit)
{
    if (m_result) {
        return *m_result;
    }
    BridgeResult result;
    result.pid = m_pid;
    // Counted from the start of the run, not from this call: 3 seconds in, a limit of 10 seconds
    // leaves 7.
    const auto giveUp = m_started + limit;
    bool killed = false;
    pollfd entries[2] = {{m_output, POLLIN, 0}, {m_errors, POLLIN, 0}};
    std::string *targets[2] = {&result.output, &result.errors};
    int open = 2;
    while (open > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            giveUp - std::chrono::steady_clock::now());
        if (left.count() <= 0 && !killed) {
            ::kill(m_pid, SIGKILL);
            killed = true;
        }
        // After the kill `left` may be negative, which poll would take as no timeout at all, hence
        // the fixed value.
        const int ready = ::poll(entries, 2, killed ? 1000 : static_cast<int>(left.count()));
        if (ready < 0 && errno != EINTR) {
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (entries[i].fd < 0 || entries[i].revents == 0) {
                continue;
            }
            char buffer[65536];
            const ssize_t count = ::read(entries[i].fd, buffer, sizeof buffer);
            if (count > 0) {
                targets[i]->append(buffer, static_cast<std::size_t>(count));
            } else if (count == 0 || errno != EINTR) {
                ::close(entries[i].fd);
                // poll skips negative descriptors, so the other stream can go on alone.
                entries[i].fd = -1;
                --open;
            }
        }
    }
    int status = 0;
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - m_started);
    // A run killed for its limit does not count as normal, even if it managed to exit just before
    // the signal. A death by signal leaves the status at -1.
    result.exitedNormally = WIFEXITED(status) && !killed;
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    for (auto &entry : entries) {
        if (entry.fd >= 0) {
            ::close(entry.fd);
        }
    }
    // The run is over: a writer still blocked on a full pipe has failed with EPIPE by now.
    m_writer.join();
    if (m_keepInputOpen) {
        ::close(m_input);
        m_input = -1;
    }
    m_result = result;
    return result;
}

BridgeResult runBridge(const BridgeRun &run)
{
    BridgeProcess process(run);
    return process.wait();
}

} // namespace morvane::test
