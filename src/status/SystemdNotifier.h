#pragma once

#include <QString>

// Tells systemd how a service started as Type=notify is doing: ready once the start-up has run
// (or waits for the database), a watchdog ping after every poll (a service stuck in a cycle stops
// pinging and is restarted), stopping at shutdown. Does nothing when not started by systemd (no
// NOTIFY_SOCKET) or when built without libsystemd.
namespace SystemdNotifier {
void ready(const QString &status);
void status(const QString &status);
void watchdog();
void stopping();
} // namespace SystemdNotifier
