/*
 * Builds sd_notify messages for readiness, status text, watchdog pings and stopping; built without
 * libsystemd, every call does nothing.
 */
#include "status/SystemdNotifier.h"

#ifdef SPOOLEX_HAVE_LIBSYSTEMD
#include <systemd/sd-daemon.h>
#endif

namespace {

void notify(const QByteArray &state)
{
#ifdef SPOOLEX_HAVE_LIBSYSTEMD
    sd_notify(0, state.constData());
#else
    Q_UNUSED(state);
#endif
}

QByteArray statusLine(const QString &status)
{
    QString text = status;
    // A newline would start another assignment in the message, so the status is kept to one line.
    text.replace(u'\n', u' ');
    return "STATUS=" + text.toUtf8();
}

} // namespace

namespace SystemdNotifier {

void ready(const QString &status)
{
    notify("READY=1\n" + statusLine(status));
}

void status(const QString &status)
{
    notify(statusLine(status));
}

void watchdog()
{
    notify("WATCHDOG=1");
}

void stopping()
{
    notify("STOPPING=1");
}

} // namespace SystemdNotifier
