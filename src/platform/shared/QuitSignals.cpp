/*
 * Carries termination signals out of the signal handler and into the Qt event loop. `onSignal`
 * writes a byte to one end of a socket pair, the notifier wakes the loop at the other end, and
 * `readSignals` drains it and emits `quitRequested`.
 */
#include "platform/shared/QuitSignals.hpp"

#include <cerrno>
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>

namespace morvane {
namespace {

// The handler may only write to a descriptor; the event loop reads the other end.
int signalPipe[2] = {-1, -1};

void onSignal(int number)
{
    // The interrupted code may be about to read `errno`, which `write` can change.
    const int saved = errno;
    const char byte = static_cast<char>(number);
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
    errno = saved;
}

} // namespace

QuitSignals::QuitSignals(QObject *parent) : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalPipe) != 0) {
        return;
    }
    m_notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitSignals::readSignals);
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
        ::sigaction(number, &action, nullptr);
    }
}

QuitSignals::~QuitSignals()
{
    // The handlers go before the descriptors, so a late signal does not write to a closed one.
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
        ::signal(number, SIG_DFL);
    }
    delete m_notifier;
    for (int &end : signalPipe) {
        if (end >= 0) {
            ::close(end);
            end = -1;
        }
    }
}

void QuitSignals::readSignals()
{
    char bytes[16];
    bool any = false;
    // The socket does not block, so the loop ends once it is drained; signals that arrived
    // together give one `quitRequested`.
    while (::read(signalPipe[0], bytes, sizeof bytes) > 0) {
        any = true;
    }
    if (any) {
        emit quitRequested();
    }
}

} // namespace morvane
