#include "platform/SystemNames.h"

#include <QSysInfo>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <unistd.h>
#endif

SystemNames SystemNames::fromSystem()
{
    SystemNames names;
    names.computerName = QSysInfo::machineHostName().section(u'.', 0, 0);
#ifdef Q_OS_WIN
    names.userName = qEnvironmentVariable("USERNAME");
#else
    // The account of the process, not a variable anyone could have set differently.
    if (const passwd *entry = getpwuid(geteuid()))
        names.userName = QString::fromLocal8Bit(entry->pw_name);
    if (names.userName.isEmpty())
        names.userName = qEnvironmentVariable("USER", qEnvironmentVariable("LOGNAME"));
#endif
    return names;
}
