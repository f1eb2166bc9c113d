#pragma once

#include <QString>

#include <stdexcept>

// Raised after an error has already been shown to the operator (normally by the SQL gateway).
// It unwinds the current event handler or timer action; the guard around every handler
// (EventGuard) swallows it without a further message. Its text becomes visible only where a
// caller catches every error and shows the text.
class SilentAbort : public std::runtime_error
{
public:
    SilentAbort();

    static QString abortText();
};
