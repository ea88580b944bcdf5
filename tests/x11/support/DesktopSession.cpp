/*
 * Runs a private desktop out of child processes and remembers whether it came up.
 * startDesktopSession launches Xvfb, exports the display number it reports, launches openbox and
 * polls until a window manager answers; only then does it set the flag that desktopSessionRuns
 * returns and startTrayHost depends on. Each process launched through spawn joins one list, which
 * an exit handler works through to end them.
 */
#include "x11/support/DesktopSession.hpp"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace morvane::test {
namespace {

// Generous: on a loaded machine the server and the window manager take their time.
constexpr auto startDeadline = std::chrono::seconds(60);

bool running = false;

std::vector<pid_t> &children()
{
    static std::vector<pid_t> pids;
    return pids;
}

void stopChildren()
{
    // Newest first, so the clients end before the X server they are connected to.
    for (auto it = children().rbegin(); it != children().rend(); ++it) {
        ::kill(*it, SIGTERM);
        ::waitpid(*it, nullptr, 0);
    }
}

pid_t spawn(std::vector<std::string> arguments, const posix_spawn_file_actions_t *actions)
{
    std::vector<char *> argv;
    for (auto &argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    // A failed launch returns before the push: a pid of -1 in the list would make kill signal
    // every process it may.
    if (::posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), environ) != 0) {
        return -1;
    }
    children().push_back(pid);
    return pid;
}

// Starts Xvfb on a free display and returns that display's number.
std::string startServer()
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        return {};
    }
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    const pid_t pid = spawn({"Xvfb", "-displayfd", std::to_string(pipeFds[1]), "-screen", "0",
                             "1280x800x24", "-nolisten", "tcp", "-noreset"},
                            &actions);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    std::string number;
    char c = 0;
    // Xvfb writes its number and a newline: "5\n" yields "5", later DISPLAY ":5". A failed spawn
    // skips the loop and yields an empty string.
    while (pid > 0 && ::read(pipeFds[0], &c, 1) == 1 && c != '\n') {
        number += c;
    }
    ::close(pipeFds[0]);
    return number;
}

bool windowManagerRuns()
{
    FILE *xprop = ::popen("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null", "r");
    if (!xprop) {
        return false;
    }
    std::string output;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, xprop)) {
        output += buffer;
    }
    ::pclose(xprop);
    // xprop prints a window id only when the root window has this property. It finds the server
    // through DISPLAY, which must be set beforehand.
    return output.find("window id") != std::string::npos;
}

} // namespace

void startDesktopSession()
{
    // The list exists before the handler is registered, so it is still there when the
    // handler runs at exit.
    children();
    std::atexit(stopChildren);
    const auto display = startServer();
    if (display.empty()) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return;
    }
    ::setenv("DISPLAY", (":" + display).c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    if (spawn({"openbox", "--sm-disable"}, nullptr) < 0) {
        std::fprintf(stderr, "openbox did not start\n");
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + startDeadline;
    while (!windowManagerRuns()) {
        if (std::chrono::steady_clock::now() > deadline) {
            std::fprintf(stderr, "the window manager did not come up\n");
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    running = true;
}

bool desktopSessionRuns()
{
    return running;
}

bool startTrayHost()
{
    // The first call's result is kept, so a call made before the session runs fixes it at false.
    static const bool started = running && spawn({"trayer", "--edge", "top"}, nullptr) > 0;
    return started;
}

} // namespace morvane::test
