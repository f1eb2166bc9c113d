#pragma once

#include <QString>

// The folders the start-up needs from the operating system, gathered in one value so tests can
// supply their own. Paths have no trailing separator.
//
// On Windows the first two are the shell's folders; elsewhere:
// - common documents: $SPOOLEX_COMMON_DOCUMENTS if set, else /etc/xdg;
// - the "Windows folder", where the profile functions keep INI files named without a folder:
//   $SPOOLEX_WINDOWS_DIR if set, else the user's configuration folder ($XDG_CONFIG_HOME, default
//   ~/.config).
struct Folders
{
    QString commonDocuments;
    QString windows;
    QString program; // the folder of the program file

    static Folders fromEnvironment();

    // The file a profile function would open for `fileName`: a name that is not an absolute path
    // is taken relative to the Windows folder.
    QString resolveProfilePath(const QString &fileName) const;

    // The folder of the running program file; works before the application object exists.
    static QString programFolderFromSystem();
};
