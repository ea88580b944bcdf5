// morvane-bridge: forwards one Claude Code hook or status-line payload to Morvane.
#include <signal.h>
#include <sys/time.h>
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

// The whole forward run, reading included, must end within this time: Claude Code waits for it.
int budgetMilliseconds = 50;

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

// Everything past the cap is read and dropped, so the writer is never left blocked on a full
// pipe.
StandardInput readStandardInput(std::size_t cap)
{
    StandardInput input;
    input.payload.reserve(8192);
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (count == 0) {
            break;
        }
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        if (input.truncated) {
            continue;
        }
        const std::size_t room = cap - input.payload.size();
        const auto size = static_cast<std::size_t>(count);
        if (size <= room) {
            input.payload.append(buffer, size);
        } else {
            input.payload.append(buffer, room);
            input.truncated = true;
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

    itimerval timer = {};
    timer.it_value.tv_sec = budgetMilliseconds / 1000;
    timer.it_value.tv_usec = (budgetMilliseconds % 1000) * 1000;
    ::setitimer(ITIMER_REAL, &timer, nullptr);

    const auto deadline = Deadline::fromNow(budgetMilliseconds);
    auto input = readStandardInput(BridgeLine::payloadCap);
    if (input.truncated) {
        input.payload.append(BridgeLine::truncationMarker);
    }
    timeval now = {};
    ::gettimeofday(&now, nullptr);
    const auto line = BridgeLine::make(channel, now.tv_sec, now.tv_usec, ::getpid(),
                                       input.truncated, input.payload);

    if (const auto socketPath = SocketClient::defaultPath()) {
        if (SocketClient::send(line, *socketPath, deadline)) {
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
