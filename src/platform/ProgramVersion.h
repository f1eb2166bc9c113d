#pragma once

#include <QString>

// The program's version text "major.minor.patch.build"; the build number has at least four
// digits (12 gives 0012). The numbers are the build's project version.
QString programVersion();

QString formatProgramVersion(int major, int minor, int patch, int build);

// The program's title, as boxes, the tray icon and the task bar show it.
QString applicationTitle();
