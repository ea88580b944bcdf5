#include "x11/support/DesktopSession.hpp"

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include <QApplication>
#include <QProcess>
#include <QTest>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

extern char **environ;

namespace morvane::test {
namespace {

// Generous: on a loaded machine the server and the window manager take their time.
constexpr int startDeadlineMilliseconds = 30'000;

std::vector<pid_t> &children()
{
    static std::vector<pid_t> pids;
    return pids;
}

void stopChildren()
{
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
    while (pid > 0 && ::read(pipeFds[0], &c, 1) == 1 && c != '\n') {
        number += c;
    }
    ::close(pipeFds[0]);
    return number;
}

bool windowManagerRuns()
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
    xprop.waitForFinished(startDeadlineMilliseconds);
    return xprop.readAllStandardOutput().contains("window id");
}

bool start()
{
    const auto display = startServer();
    if (display.empty()) {
        ADD_FAILURE() << "Xvfb did not start";
        return false;
    }
    std::atexit(stopChildren);
    ::setenv("DISPLAY", (":" + display).c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    if (spawn({"openbox", "--sm-disable"}, nullptr) < 0) {
        ADD_FAILURE() << "openbox did not start";
        return false;
    }
    static int argc = 1;
    static char name[] = "morvane_x11_tests";
    static char *argv[] = {name, nullptr};
    new QApplication(argc, argv); // lives as long as the process
    if (!QTest::qWaitFor(windowManagerRuns, startDeadlineMilliseconds)) {
        ADD_FAILURE() << "the window manager did not come up";
        return false;
    }
    return true;
}

} // namespace

bool ensureDesktopSession()
{
    static const bool started = start();
    return started;
}

} // namespace morvane::test
