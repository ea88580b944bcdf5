// morvane-bridge: forwards one Claude Code hook or status-line payload to Morvane.
#include <poll.h>
#include <signal.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "BridgeLine.hpp"
#include "Doctor.hpp"
#include "Drain.hpp"
#include "SocketClient.hpp"
#include "SpoolWriter.hpp"

namespace morvane {
namespace {

// How long the run waits for a standard input that sends nothing, and how long it gives the
// listener to take the line: Claude Code waits for the hook.
int budgetMilliseconds = 50;

// How long a run whose standard input has ended may take to get its line into the spool
// (waiting for a lock a drain or other hooks hold on a busy machine), and how long reading
// a standard input that keeps trickling may take. Either way the run cannot hang.
constexpr unsigned boundSeconds = 2;

struct StandardInput {
    std::string payload;
    bool truncated = false;
};

std::optional<std::string_view> channelArgument(const std::vector<std::string_view> &arguments)
{
    const auto option = std::find(arguments.begin(), arguments.end(), "--event");
    if (option == arguments.end() || option + 1 == arguments.end()) {
        return std::nullopt;
    }
    return *(option + 1);
}

void handleAlarm(int)
{
    ::_exit(0);
}

void armAlarm(unsigned seconds)
{
    itimerval timer = {};
    timer.it_value.tv_sec = seconds;
    ::setitimer(ITIMER_REAL, &timer, nullptr);
}

std::int64_t monotonicMilliseconds()
{
    timespec now = {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// None when standard input stayed silent, neither sending nor ending, for the whole budget.
// A slow writer that keeps sending is read to its end. Reading stops one byte past the cap:
// the rest is never read, so a huge input costs no time.
std::optional<StandardInput> readStandardInput(std::size_t cap)
{
    StandardInput input;
    input.payload.reserve(8192);
    std::int64_t lastProgress = monotonicMilliseconds();
    for (;;) {
        const auto silent = monotonicMilliseconds() - lastProgress;
        pollfd entry{STDIN_FILENO, POLLIN, 0};
        const int ready = ::poll(
            &entry, 1, static_cast<int>(std::max<std::int64_t>(budgetMilliseconds - silent, 0)));
        if (ready == 0) {
            return std::nullopt;
        }
        if (ready < 0 && errno != EINTR) {
            break;
        }
        if (ready < 0) {
            continue;
        }
        const std::size_t size = input.payload.size();
        const std::size_t wanted = std::min<std::size_t>(65536, cap + 1 - size);
        input.payload.resize(size + wanted);
        const ssize_t count = ::read(STDIN_FILENO, input.payload.data() + size, wanted);
        input.payload.resize(size + static_cast<std::size_t>(std::max<ssize_t>(count, 0)));
        if (count == 0) {
            break;
        }
        if (count < 0) {
            if (errno == EINTR || errno == EAGAIN) {
                continue;
            }
            break;
        }
        lastProgress = monotonicMilliseconds();
        if (input.payload.size() > cap) {
            input.payload.resize(cap);
            input.truncated = true;
            // A writer still sending is let go at once instead of blocking on a full pipe
            // while the line is delivered.
            ::close(STDIN_FILENO);
            break;
        }
    }
    return input;
}

void forward(std::string_view channel)
{
    struct sigaction action = {};
    action.sa_handler = handleAlarm;
    ::sigemptyset(&action.sa_mask);
    ::sigaction(SIGALRM, &action, nullptr);
    // A signal mask is inherited across exec: a caller that blocks SIGALRM must not leave the
    // run without its time limit.
    sigset_t alarm;
    ::sigemptyset(&alarm);
    ::sigaddset(&alarm, SIGALRM);
    ::sigprocmask(SIG_UNBLOCK, &alarm, nullptr);

    armAlarm(boundSeconds);
    const auto input = readStandardInput(BridgeLine::payloadCap);
    if (!input) {
        return;
    }
    // From here on the line is always written somewhere: the bound restarts for delivery.
    armAlarm(boundSeconds);
    const auto deadline = Deadline::fromNow(budgetMilliseconds);
    timeval now = {};
    ::gettimeofday(&now, nullptr);
    const auto line = BridgeLine::make(channel, now.tv_sec, now.tv_usec, ::getpid(),
                                       input->truncated, input->payload);

    if (const auto socketPath = SocketClient::defaultPath()) {
        // Delivered once the application says it has kept the line; else it is spooled
        // (a line kept and spooled both is stored once, by its key).
        if (SocketClient::deliver(line, *socketPath, deadline)) {
            return;
        }
    }
    if (const auto folder = SpoolWriter::defaultDirectory()) {
        SpoolWriter::append(line, *folder, now.tv_sec);
    }
}

} // namespace
} // namespace morvane

int main(int argc, char **argv)
{
    using namespace morvane;
    budgetMilliseconds = 50;
    ::signal(SIGPIPE, SIG_IGN);
    // Under a file-size limit a spool write past it then fails and is undone, instead of
    // ending the run with half a line in the file and a failed status.
    ::signal(SIGXFSZ, SIG_IGN);

    const std::vector<std::string_view> arguments(argv + std::min(argc, 1), argv + argc);
    const auto has = [&](std::string_view option) {
        return std::find(arguments.begin(), arguments.end(), option) != arguments.end();
    };
    if (const auto channel = channelArgument(arguments)) {
        forward(*channel);
        return 0;
    }
    if (has("--drain")) {
        drain();
        return 0;
    }
    if (has("--doctor")) {
        doctor();
    }
    return 0;
}
