/*
 * Builds the StartupConfig in a fixed order: version and date, the default file location, the
 * command-line switches, the resolved path, then the keys. The order matters because /K can
 * replace the located file name and the path is resolved only after that. The keys are therefore
 * always read from the file the command line chose. The Folders and SystemNames the reader holds
 * are its only source of folder and system names.
 */
#include "config/StartupConfigReader.h"

#include "config/PasswordScrambler.h"
#include "config/TablePrefix.h"
#include "platform/IniFile.h"
#include "platform/ProgramVersion.h"
#include "platform/TextCase.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

const QString kPath = QStringLiteral("Path");
const QString kOptions = QStringLiteral("Options");

constexpr qsizetype kMaxIniNameLength = 255;
constexpr qsizetype kMaxShortNameLength = 10;
constexpr qsizetype kMaxPasswordLength = 10;
constexpr qsizetype kMaxComputerNameLength = 15;

// The value of a switch: the argument as given from its fourth character on.
QString switchValue(const QString &argument, qsizetype maxLength)
{
    // The third character is skipped whatever it is: "/U:ANNA" gives "ANNA". maxLength cuts longer
    // values, so a /P value keeps at most 10 characters.
    return argument.mid(3, maxLength);
}

// A count or duration key: values below 1 give the default, values above `maximum` are capped.
int positiveOrDefault(int value, int fallback, int maximum)
{
    // For example, 0 or -5 give the fallback, and a value above maximum gives maximum.
    return value >= 1 ? std::min(value, maximum) : fallback;
}

} // namespace

StartupConfigReader::StartupConfigReader(Folders folders, SystemNames names)
    : m_folders(std::move(folders)), m_names(std::move(names))
{
}

StartupConfig StartupConfigReader::read(const QStringList &arguments, Dialogs &dialogs,
                                        const QDate &today) const
{
    StartupConfig config;
    config.programVersion = programVersion();
    config.currentDate = today;
    config.iniFile = locateConfigFile();
    applyCommandLine(config, arguments);
    // Resolved only after the command line, so a /K name is the one that gets resolved.
    config.iniPath = m_folders.resolveProfilePath(config.iniFile);
    readKeys(config, dialogs);
    return config;
}

QString StartupConfigReader::locateConfigFile() const
{
    const QString name = QLatin1String(kConfigFileName);
    const QString shared =
        m_folders.commonDocuments + QDir::separator() + QStringLiteral("Meridan") + QDir::separator() + name;
    if (QFileInfo(shared).isFile())
        return shared;
    const QString besideProgram = m_folders.program + QDir::separator() + name;
    if (QFileInfo(besideProgram).isFile())
        return besideProgram;
    return name;
}

void StartupConfigReader::applyCommandLine(StartupConfig &config, const QStringList &arguments) const
{
    for (const QString &argument : arguments) {
        // Matching uses the upper-cased copy, but values are taken from the original argument, so
        // they keep their case.
        const QString test = TextCase::toUpperAscii(argument);
        if (test.startsWith(QLatin1String("/K")))
            config.iniFile = switchValue(argument, kMaxIniNameLength) + QStringLiteral(".INI");
        if (test.startsWith(QLatin1String("/U")))
            config.shortName = switchValue(argument, kMaxShortNameLength);
        if (test.startsWith(QLatin1String("/P"))) {
            config.password = switchValue(argument, kMaxPasswordLength);
            // An empty /P value becomes a single blank, so config.password is non-empty whenever
            // /P was given.
            if (config.password.isEmpty())
                config.password = QStringLiteral(" ");
        }
        if (test.startsWith(QLatin1String("/NC")))
            config.shortName = m_names.computerName.left(kMaxComputerNameLength);
        if (test.startsWith(QLatin1String("/NU")))
            config.shortName = m_names.userName;
    }
}

void StartupConfigReader::readKeys(StartupConfig &config, Dialogs &dialogs) const
{
    // The overload below does the reading, so a caller that already has an IniFile can use it
    // directly.
    const IniFile ini(config.iniPath);
    readKeys(config, ini, dialogs);
}

void StartupConfigReader::readKeys(StartupConfig &config, const IniFile &ini, Dialogs &dialogs) const
{
    const QString separator = QDir::separator();
    const QString prog = ini.readString(kPath, QStringLiteral("Prog"));
    // A configured folder always gets a separator, even when it already ends in one.
    config.appPath = prog.isEmpty() ? m_folders.program + separator : prog + separator;
    config.updatePath = ini.readString(kPath, QStringLiteral("Update"));
    config.formPath = ini.readString(kPath, QStringLiteral("Form"), QLatin1String(kDefaultFormPath));

    config.databaseDisplayName = ini.readString(kOptions, QStringLiteral("Database"));
    config.databaseName = ini.readString(kOptions, QStringLiteral("DatabaseName"));
    config.useSqlUser = ini.readBool(kOptions, QStringLiteral("UseSQLUser"), false);
    // On an unusable driver name, databaseTypeFromName shows the notice and sets endRequested.
    // Reading goes on, so the remaining fields are still filled.
    config.databaseType = databaseTypeFromName(ini.readString(kOptions, QStringLiteral("DatabaseDriverName")),
                                               dialogs, &config.endRequested);
    // The key is read a second time with the default "MSSQL". When the key is missing,
    // databaseType is None but serverTypeWord is "MSSQL".
    config.serverTypeWord = TextCase::toUpperAscii(
        ini.readString(kOptions, QStringLiteral("DatabaseDriverName"), QStringLiteral("MSSQL")));
    config.serverName = ini.readString(kOptions, QStringLiteral("DatabaseServerName"));
    config.tablePrefix = normalizeTablePrefix(ini.readString(kOptions, QStringLiteral("DatabaseTblPrefix")));
    config.sqlUser = ini.readString(kOptions, QStringLiteral("DatabaseUser"), QStringLiteral("USER"));
    // DPW takes precedence. When unscrambling yields empty (key missing, or value longer than 20
    // characters), the plain DatabasePW is used.
    config.sqlPassword = unscramblePassword(ini.readString(kOptions, QStringLiteral("DPW")));
    if (config.sqlPassword.isEmpty())
        config.sqlPassword = ini.readString(kOptions, QStringLiteral("DatabasePW"));
    config.odbcDriver =
        ini.readString(kOptions, QStringLiteral("OdbcDriver"), QLatin1String(kDefaultOdbcDriver));
    // A missing key or 0 gives 600; a value above 604800 is capped at 604800.
    config.formProgramTimeoutSeconds = positiveOrDefault(
        ini.readInteger(kOptions, QStringLiteral("FormProgramTimeout"),
                        StartupConfig::kDefaultFormProgramTimeout),
        StartupConfig::kDefaultFormProgramTimeout, StartupConfig::kMaximumFormProgramTimeout);
    config.protocolMaxLines =
        positiveOrDefault(ini.readInteger(kOptions, QStringLiteral("ProtokollMaxZeilen"),
                                          StartupConfig::kDefaultProtocolMaxLines),
                          StartupConfig::kDefaultProtocolMaxLines, StartupConfig::kMaximumProtocolMaxLines);
}
