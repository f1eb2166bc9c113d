#pragma once

#include "update/UpdateCheck.h"

#include <functional>

class Service;

// The update check as the service's start-up step, comparing the running program file. `ask`
// shows the update dialog (empty for unattended runs: protocol lines only). *updateStarted turns
// true when the operator accepted and the updater runs: the program must then end at once.
std::function<void()> makeUpdateCheckStep(Service &service, UpdateCheck::AskFunction ask,
                                          bool *updateStarted);
