#pragma once

#include "config/DatabaseType.h"

#include <QDate>
#include <QString>

// The results of the start-up: where the configuration came from, the operator given on the
// command line, the folders and the database settings. Filled once by StartupConfigReader and
// left unchanged for the run (apart from currentDate, which the polling cycle moves on).
// The INI keys each field comes from are named beside it.
struct StartupConfig
{
    QString iniFile; // the configuration file as located or given by /K (may be a bare name)
    QString iniPath; // the file that is read and written: iniFile resolved (Folders)

    QString shortName; // operator short name (/U, /NC, /NU); PRINTUSER of printed jobs
    QString password;  // operator password (/P), handed to the form-print program

    QString appPath;    // Path/Prog, else the program folder; always ends in a separator
    QString updatePath; // Path/Update
    QString formPath;   // Path/Form: root of the report-form folders

    QString databaseDisplayName; // Options/Database: shown to the operator; the MySQL data source name
    QString databaseName;        // Options/DatabaseName (for SQLite: the database file)
    QString serverName;          // Options/DatabaseServerName
    bool useSqlUser = false;     // Options/UseSQLUser
    QString serverTypeWord;      // Options/DatabaseDriverName upper-cased, not trimmed; default "MSSQL"
    DatabaseType databaseType = DatabaseType::None; // Options/DatabaseDriverName
    QString tablePrefix;                            // Options/DatabaseTblPrefix, normalised
    QString sqlUser;                                // Options/DatabaseUser
    QString sqlPassword;                            // Options/DPW unscrambled, else Options/DatabasePW
    QString odbcDriver;                             // Options/OdbcDriver: ODBC driver name for SQL Server

    // Options/FormProgramTimeout: seconds the form-print program may run before it is killed and
    // its job fails. Values below 1 give the default; at most a week (the timer counts in int ms).
    static constexpr int kDefaultFormProgramTimeout = 600;
    static constexpr int kMaximumFormProgramTimeout = 7 * 24 * 3600;
    int formProgramTimeoutSeconds = kDefaultFormProgramTimeout;
    // Options/ProtokollMaxZeilen: the most lines the protocol keeps; older lines are dropped.
    // Values below 1 give the default; at most ten million.
    static constexpr int kDefaultProtocolMaxLines = 100000;
    static constexpr int kMaximumProtocolMaxLines = 10000000;
    int protocolMaxLines = kDefaultProtocolMaxLines;

    QString programVersion;
    QDate currentDate; // the calendar day the polling cycle last saw

    // The database type was not usable: the program ends once the start-up sequence is over.
    bool endRequested = false;
};
