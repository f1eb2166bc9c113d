/*
 * Unix side of the signal bridge: the handler writes to one end of a socket pair and a
 * QSocketNotifier on the other end calls onSignal; elsewhere installing succeeds and does nothing.
 */
#include "app/TerminationSignals.h"

#include <QObject>
#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_UNIX
// Index 0 is written by the handler, index 1 is watched by the notifier; both stay -1 until
// socketpair succeeds.
int g_signalSockets[2] = {-1, -1};

void onTerminationSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_signalSockets[0], &byte, 1);
}
#endif

} // namespace

bool installTerminationSignals(QObject *context, std::function<void()> onSignal)
{
#ifdef Q_OS_UNIX
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalSockets) != 0)
        return false;
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets system calls interrupted by the signal resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    if (::sigaction(SIGTERM, &action, nullptr) != 0 || ::sigaction(SIGINT, &action, nullptr) != 0)
        return false;
    auto *notifier = new QSocketNotifier(g_signalSockets[1], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [onSignal = std::move(onSignal)] {
        char byte = 0;
        // Each activation reads one byte, draining what the handler wrote so the notifier stops
        // firing.
        [[maybe_unused]] const ssize_t read = ::read(g_signalSockets[1], &byte, 1);
        onSignal();
    });
    return true;
#else
    (void)context;
    (void)onSignal;
    return true;
#endif
}
