#pragma once

#include "db/ConnectionSettings.h"
#include "db/ConnectionStrings.h"

#include <QSqlDatabase>
#include <QString>

class Dialogs;

// The program's one database connection. It builds the connection string from the
// configuration, opens it once at start (telling the operator what went wrong), can be opened
// again after a lost connection, and is signed off at the end.
//
// SQL Server and MySQL are reached through Qt's ODBC driver; SQLite (the embedded default)
// through Qt's SQLite driver. InterBase and Oracle are accepted as database types but no
// connection is built for them.
class DatabaseConnection
{
public:
    static constexpr const char *kDefaultConnectionName = "spoolex";
    static constexpr int kLoginTimeoutSeconds = 60;
    static constexpr int kRetryLoginTimeoutSeconds = 5;
    static constexpr int kSqliteBusyTimeoutMs = 10000;

    // `iniPath` is the configuration file that receives the MySQL connection variant.
    DatabaseConnection(ConnectionSettings settings, QString iniPath,
                       QString connectionName = QLatin1String(kDefaultConnectionName));
    ~DatabaseConnection();
    DatabaseConnection(const DatabaseConnection &) = delete;
    DatabaseConnection &operator=(const DatabaseConnection &) = delete;

    // The start-up's connection step: builds the string for the database type and opens it.
    // Warnings go to the operator as the type requires; MySQL falls back from the data source
    // name to the driver without a word and then records the working variant in the
    // configuration file. Returns whether the connection is open.
    bool open(Dialogs &dialogs);

    // For a database type word of exactly "MSSQL": sets the session's date format to day, month,
    // year, which the date literals rely on; a failure is shown as a warning. The setting is
    // repeated whenever the connection is opened again.
    void applyDateFormat(const QString &serverTypeWord, Dialogs &dialogs);

    // Whether the database type is one this class connects to, so that a failed open may be
    // tried again (InterBase and Oracle never connect).
    bool canRetryOpen() const;
    // Another attempt of the start-up's open after it failed (the database was not reachable):
    // the same steps as open(), without any box, and with a short login time-out, so that a
    // service waiting for its database stays responsive. On failure *error gets the reason.
    bool retryOpen(QString *error = nullptr);

    // Closes and opens again with the current connection string, e.g. after the server went
    // away; repeats the session settings. No dialogs; on failure *error gets the driver's text.
    bool reopen(QString *error = nullptr);

    // Signs off; shows an error box when the connection stays open.
    void close(Dialogs &dialogs);

    QString connectionName() const { return m_connectionName; }
    QSqlDatabase database() const;
    bool isOpen() const;
    DatabaseType type() const { return m_settings.type; }
    const ConnectionSettings &settings() const { return m_settings; }

    MySqlVariant mySqlVariant() const { return m_mySqlVariant; }
    // The connection string last built, in the product family's notation (see ConnectionStrings.h).
    QString productConnectionString(bool maskPassword = false) const;
    // The ODBC connection string last used (empty for SQLite).
    QString odbcConnectionString() const { return m_odbcString; }
    // The reason the last attempt to open failed; empty after success.
    QString lastError() const { return m_lastError; }

private:
    bool openMsSql(Dialogs &dialogs);
    bool openMySql(Dialogs &dialogs);
    bool openSqlite(Dialogs &dialogs);
    bool openOdbc(const QString &odbcString);
    bool openCurrent();
    bool runSessionSetup(QString *error);
    void warnConnectError(Dialogs &dialogs);

    ConnectionSettings m_settings;
    QString m_iniPath;
    QString m_connectionName;
    MySqlVariant m_mySqlVariant = MySqlVariant::DataSource;
    QString m_odbcString;
    QString m_lastError;
    bool m_dateFormatDmy = false;
    int m_loginTimeoutSeconds = kLoginTimeoutSeconds;
};
