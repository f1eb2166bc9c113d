#pragma once

#include "config/StartupConfig.h"
#include "platform/Folders.h"
#include "platform/SystemNames.h"

#include <QStringList>

class Dialogs;
class IniFile;

// Fills the StartupConfig: locates the product family's configuration file, applies the
// command-line switches and reads the start-up keys. The operating system is reached only
// through the Folders and SystemNames given, so tests can supply their own.
class StartupConfigReader
{
public:
    static constexpr const char *kConfigFileName = "KELVOR.INI";
    static constexpr const char *kDefaultFormPath = "C:\\Programme\\MERIDAN\\FORMULAR";
    static constexpr const char *kDefaultOdbcDriver = "FreeTDS";

    StartupConfigReader(Folders folders, SystemNames names);

    // All steps in order; `arguments` are the command-line arguments without the program name.
    StartupConfig read(const QStringList &arguments, Dialogs &dialogs, const QDate &today) const;

    // The configuration file before the command line is read: the common-documents folder's
    // Meridan/KELVOR.INI, else KELVOR.INI beside the program file, else the bare name (which the
    // profile functions look for in the Windows folder).
    QString locateConfigFile() const;

    // The switches /K, /U, /P, /NC and /NU. Each argument is tested against all five in turn
    // (upper-cased, by its beginning); the value starts at the fourth character; a later
    // argument overrides an earlier one. Other arguments are ignored.
    void applyCommandLine(StartupConfig &config, const QStringList &arguments) const;

    // The start-up keys of config.iniPath (one reading of the file).
    void readKeys(StartupConfig &config, Dialogs &dialogs) const;
    void readKeys(StartupConfig &config, const IniFile &ini, Dialogs &dialogs) const;

private:
    Folders m_folders;
    SystemNames m_names;
};
