#include "platform/ProgramVersion.h"

QString formatProgramVersion(int major, int minor, int patch, int build)
{
    // %04d pads the build number with zeros: 1, 2, 3, 7 gives "1.2.3.0007".
    return QString::asprintf("%d.%d.%d.%04d", major, minor, patch, build);
}

QString programVersion()
{
    // The + 0 keeps the expression valid when the tweak macro is defined empty.
    return formatProgramVersion(SPOOLEX_VERSION_MAJOR, SPOOLEX_VERSION_MINOR, SPOOLEX_VERSION_PATCH,
                                SPOOLEX_VERSION_TWEAK + 0);
}

QString applicationTitle()
{
    return QStringLiteral("MERIDAN Druckservice für FastReport");
}
