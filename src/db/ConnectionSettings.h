#pragma once

#include "config/DatabaseType.h"

#include <QString>

struct StartupConfig;

// What the connection is built from: the database part of the start-up configuration.
struct ConnectionSettings
{
    DatabaseType type = DatabaseType::None;
    QString displayName;  // Options/Database; for MySQL the ODBC data source name
    QString databaseName; // catalog; for SQLite the database file
    QString serverName;
    bool useSqlUser = false;
    QString user;
    QString password;
    QString odbcDriver = QStringLiteral("FreeTDS"); // ODBC driver name for SQL Server

    // The configuration's values; a relative SQLite file name is taken relative to the folder
    // of the configuration file.
    static ConnectionSettings fromConfig(const StartupConfig &config);
};
