#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QtTest/QTest>

// What the tests know about the private test services (scripts/test-services.sh):
// their settings, whether they run, and ready connections to the test databases.
//
// Settings come from the environment first, else from the KEY=VALUE file
// <SPOOLEX_BUILD_DIR>/test-services/env that `test-services.sh start` writes.
// exportToEnvironment() copies the file's values into this process's environment
// (without overriding what is set), because unixODBC (ODBCSYSINI, ODBCINI) and
// CUPS (CUPS_SERVER) read them from there. Call it - or one of the SPOOLEX_NEED_*
// macros - before the first ODBC connection or the first use of Qt's printer classes:
// CUPS remembers its server from the first call.
class TestEnv
{
public:
    // The named setting, e.g. "SPOOLEX_TEST_DSN"; empty when unknown.
    static QString value(const char *name);

    // True when SPOOLEX_REQUIRE_SERVICES=1 (scripts/test.sh and CI): a missing
    // service then fails the test instead of skipping it.
    static bool requireServices();

    static void exportToEnvironment();

    static QString sourceDir();   // the repository root
    static QString buildDir();    // the CMake build folder
    static QString servicesDir(); // <build>/test-services, or SPOOLEX_TEST_SERVICES_DIR

    // Whether the service answers; on false, *why says what is missing.
    static bool mariaDbAvailable(QString *why = nullptr);
    static bool cupsAvailable(QString *why = nullptr);

    // "SpoolexTest;UID=spoolex;PWD=..." - the form QODBC takes for a DSN (it adds
    // "DSN=" itself; a trailing ";" would make the driver reject the string).
    static QString mariaDbDsnConnectionString();

    // A QODBC connection to the test database through the DSN. An existing
    // connection of that name is replaced. Check isOpen() and lastError().
    static QSqlDatabase openMariaDb(const QString &connectionName);

    // A QSQLITE connection to a new SQLite file holding db/sqlite/schema.sql
    // (an existing file is deleted first). Closed when the schema could not be
    // loaded; the reason goes to the test log.
    static QSqlDatabase openSqlite(const QString &connectionName, const QString &file);

    // Deletes every row of the given tables (names as the database spells them:
    // lower case on MariaDB). Auto-increment counters go on. False on an error,
    // which is also written to the test log.
    static bool clearTables(QSqlDatabase db, const QStringList &tables);

    // Executes a SQL script statement by statement. Statements end with ";",
    // "--" starts a comment to the end of the line; quotes are single quotes
    // doubled inside strings (no backslash escapes). On failure *error names the
    // statement and the database's message.
    static bool runSqlFile(QSqlDatabase db, const QString &path, QString *error = nullptr);
    static QStringList splitSqlScript(const QString &script);

    // Stops and starts the test MariaDB server keeping its data, as a site's
    // server restart under an open connection. Waits until it answers again.
    static bool restartMariaDb(QString *error = nullptr);
    // Stops the test MariaDB server (keeping its data), and starts it again on its port; the
    // start waits until it answers.
    static bool stopMariaDb(QString *error = nullptr);
    static bool startMariaDb(QString *error = nullptr);
};

// Skip the current test function when the service is not there - or fail it
// when services are required. Use at the top of a test function or initTestCase().
#define SPOOLEX_NEED_SERVICE(available, what)                                                         \
    do {                                                                                              \
        QString spoolexWhy_;                                                                          \
        if (!(available)(&spoolexWhy_)) {                                                             \
            const QString spoolexText_ = QStringLiteral(what " not available: ") + spoolexWhy_;      \
            if (TestEnv::requireServices())                                                           \
                QFAIL(qPrintable(spoolexText_));                                                      \
            QSKIP(qPrintable(spoolexText_));                                                          \
        }                                                                                             \
    } while (false)

#define SPOOLEX_NEED_MARIADB() SPOOLEX_NEED_SERVICE(TestEnv::mariaDbAvailable, "MariaDB test server")
#define SPOOLEX_NEED_CUPS() SPOOLEX_NEED_SERVICE(TestEnv::cupsAvailable, "CUPS test scheduler")
