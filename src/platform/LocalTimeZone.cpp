/*
 * On Linux, while TZ is unset and /etc/localtime exists, points TZ at that file and has the C
 * library read it; elsewhere this does nothing.
 */
#include "platform/LocalTimeZone.h"

#include <QFileInfo>
#include <QtGlobal>

#include <ctime>

namespace LocalTimeZone {

void readOncePerRun()
{
#if defined(Q_OS_LINUX)
    if (qEnvironmentVariableIsSet("TZ") || !QFileInfo::exists(QStringLiteral("/etc/localtime")))
        return;
    qputenv("TZ", ":/etc/localtime");
    tzset();
#endif
}

} // namespace LocalTimeZone
