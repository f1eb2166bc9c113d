/*
 * Copies the database fields of the start-up configuration into ConnectionSettings. The only
 * change is for SQLite, where a relative file name is anchored to the configuration file's folder.
 */
#include "db/ConnectionSettings.h"

#include "config/StartupConfig.h"

#include <QDir>
#include <QFileInfo>

ConnectionSettings ConnectionSettings::fromConfig(const StartupConfig &config)
{
    ConnectionSettings settings;
    settings.type = config.databaseType;
    settings.displayName = config.databaseDisplayName;
    settings.databaseName = config.databaseName;
    settings.serverName = config.serverName;
    settings.useSqlUser = config.useSqlUser;
    settings.user = config.sqlUser;
    settings.password = config.sqlPassword;
    settings.odbcDriver = config.odbcDriver;
    if (settings.type == DatabaseType::SQLite && !settings.databaseName.isEmpty() &&
        QDir::isRelativePath(settings.databaseName)) {
        // For example, "queue.db" with /etc/app/KELVOR.INI becomes /etc/app/queue.db.
        settings.databaseName =
            QDir(QFileInfo(config.iniPath).absolutePath()).filePath(settings.databaseName);
    }
    return settings;
}
