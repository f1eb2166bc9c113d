#pragma once

#include <QString>

// The computer's network name and the logged-on user's login name, gathered in one value so
// tests can supply their own.
struct SystemNames
{
    QString computerName; // the host name without domain
    QString userName;

    static SystemNames fromSystem();
};
