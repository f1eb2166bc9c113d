#pragma once

#include "platform/Dialogs.h"

#include <functional>

// The outermost level of every event handler and timer action. A SilentAbort (an error that was
// already shown, normally by the SQL gateway) ends the action without a further message; any
// other error is shown with its text in the standard error box. Nothing escapes into Qt's event
// loop, which cannot unwind exceptions.
class EventGuard
{
public:
    // Runs `action`; true when it finished without an error.
    static bool run(Dialogs &dialogs, const std::function<void()> &action);

    // The text shown for an error that is not a std::exception.
    static QString unknownErrorText();
};
