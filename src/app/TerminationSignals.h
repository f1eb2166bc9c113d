#pragma once

#include <functional>

class QObject;

// SIGTERM and SIGINT reach the event loop through a socket pair: the handler only writes one byte
// (all a signal handler may safely do), the loop reads it and calls `onSignal` on the thread of
// `context`. Installed once per process; false when it could not be set up.
bool installTerminationSignals(QObject *context, std::function<void()> onSignal);
