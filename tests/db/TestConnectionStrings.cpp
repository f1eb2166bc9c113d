/*
 * Tests that connection settings become database connection strings. Each case builds a
 * ConnectionSettings through a local helper and checks two outputs: the product-style string from
 * productConnectionString and the ODBC string from odbcConnectionString. Both depend on the
 * database type and, for MySQL, on the data-source or driver variant. Further tests cover password
 * masking, the warnings about missing database and server names for SQL Server, and how
 * qtOdbcDatabaseName shortens an ODBC string before it is handed to Qt.
 */
#include "db/ConnectionStrings.h"

#include <QTest>

// Needed so QTest columns and QFETCH can hold these enum types.
Q_DECLARE_METATYPE(DatabaseType)
Q_DECLARE_METATYPE(MySqlVariant)

namespace {

// Fills only the fields the string builders read. The display name defaults to empty and is used
// as the data-source name for MySQL.
ConnectionSettings settings(DatabaseType type, bool useSqlUser, const QString &user, const QString &password,
                            const QString &database, const QString &server, const QString &display = {})
{
    ConnectionSettings s;
    s.type = type;
    s.useSqlUser = useSqlUser;
    s.user = user;
    s.password = password;
    s.databaseName = database;
    s.serverName = server;
    s.displayName = display;
    return s;
}

// Every SQL Server product string starts with this prefix, whatever the login and names are.
const QString kMsSqlHead =
    QStringLiteral("Provider=SQLOLEDB.1;Persist Security Info=True;Current Language=German;");

} // namespace

class TestConnectionStrings : public QObject
{
    Q_OBJECT

private slots:
    void strings_data();
    void strings();
    void maskedPassword();
    void missingNames_data();
    void missingNames();
    void qtDatabaseName_data();
    void qtDatabaseName();
};

void TestConnectionStrings::strings_data()
{
    QTest::addColumn<ConnectionSettings>("input");
    QTest::addColumn<MySqlVariant>("variant");
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("odbc");

    const auto dsn = MySqlVariant::DataSource;
    const auto driver = MySqlVariant::Driver;
    const DatabaseType ms = DatabaseType::MSSQL;
    const DatabaseType my = DatabaseType::MySQL;

    // For SQL Server, the ODBC string always names the FreeTDS driver with German as its language.
    // Its pieces carry no closing ";", while every piece of the product string ends in one.
    QTest::newRow("SQL Server, SQL login")
        << settings(ms, true, "sa", "pw", "KELVOR", "sql01\\MERIDAN") << dsn
        << kMsSqlHead + "User ID=sa;Password=pw;database=KELVOR;Server=sql01\\MERIDAN;"
        << "DRIVER={FreeTDS};Language=German;UID=sa;PWD=pw;DATABASE=KELVOR;SERVER=sql01\\MERIDAN";
    // With useSqlUser off, user and password are dropped for Windows authentication: SSPI in the
    // product string and Trusted_Connection in the ODBC string.
    QTest::newRow("SQL Server, UseSQLUser 0 ignores the user")
        << settings(ms, false, "sa", "pw", "KELVOR", "sql01") << dsn
        << kMsSqlHead + "Integrated Security=SSPI;User ID=\"\";database=KELVOR;Server=sql01;"
        << "DRIVER={FreeTDS};Language=German;Trusted_Connection=yes;DATABASE=KELVOR;SERVER=sql01";
    // An empty user removes the whole login, password included, rather than sending an empty user
    // ID.
    QTest::newRow("SQL Server, UseSQLUser 1 with empty user: no login at all")
        << settings(ms, true, "", "pw", "KELVOR", "sql01") << dsn
        << kMsSqlHead + "database=KELVOR;Server=sql01;"
        << "DRIVER={FreeTDS};Language=German;DATABASE=KELVOR;SERVER=sql01";
    QTest::newRow("SQL Server, default user USER")
        << settings(ms, true, "USER", "", "K", "s") << dsn
        << kMsSqlHead + "User ID=USER;Password=;database=K;Server=s;"
        << "DRIVER={FreeTDS};Language=German;UID=USER;PWD=;DATABASE=K;SERVER=s";
    // Empty database and server names leave out their pieces entirely instead of writing empty
    // values.
    QTest::newRow("SQL Server without names")
        << settings(ms, true, "sa", "pw", "", "") << dsn << kMsSqlHead + "User ID=sa;Password=pw;"
        << "DRIVER={FreeTDS};Language=German;UID=sa;PWD=pw";
    // The product notation inserts values as they are, so ";" ends the password there; the ODBC
    // string that is actually used puts such values in braces.
    QTest::newRow("SQL Server, password with ; and }")
        << settings(ms, true, "sa", "a;b}c", "K", "s") << dsn
        << kMsSqlHead + "User ID=sa;Password=a;b}c;database=K;Server=s;"
        << "DRIVER={FreeTDS};Language=German;UID=sa;PWD={a;b}}c};DATABASE=K;SERVER=s";
    // In the ODBC string, a value with ";" or "}" or blanks at either end goes into braces, and a
    // "}" inside it is doubled. The product string keeps every value as it is.
    QTest::newRow("SQL Server, blanks at the ends of a password")
        << settings(ms, true, "sa", " pw ", "K", "s") << dsn
        << kMsSqlHead + "User ID=sa;Password= pw ;database=K;Server=s;"
        << "DRIVER={FreeTDS};Language=German;UID=sa;PWD={ pw };DATABASE=K;SERVER=s";

    // The MySQL data-source variant names the DSN from displayName and ignores the server and
    // database names.
    QTest::newRow("MySQL data source with login")
        << settings(my, true, "kelvor", "pw", "kelvor", "db01", "KELVOR-DSN") << dsn
        << "Provider=MSDASQL;DSN=KELVOR-DSN;User=kelvor;Password=pw;"
        << "DSN=KELVOR-DSN;UID=kelvor;PWD=pw";
    QTest::newRow("MySQL data source, UseSQLUser 0: no login")
        << settings(my, false, "kelvor", "pw", "kelvor", "db01", "KELVOR-DSN") << dsn
        << "Provider=MSDASQL;DSN=KELVOR-DSN;"
        << "DSN=KELVOR-DSN";
    // An empty display name drops DSN from the product string but keeps an empty DSN= in the ODBC
    // string.
    QTest::newRow("MySQL data source, empty display name")
        << settings(my, true, "kelvor", "pw", "kelvor", "db01", "") << dsn
        << "Provider=MSDASQL;User=kelvor;Password=pw;"
        << "DSN=;UID=kelvor;PWD=pw";
    QTest::newRow("MySQL driver, all pieces")
        << settings(my, true, "kelvor", "pw", "kelvor", "db01", "KELVOR-DSN") << driver
        << "DRIVER={MySQL ODBC 3.51 Driver};SERVER=db01;DATABASE=kelvor;USER=kelvor;PASSWORD=pw;OPTION=3;"
        << "DRIVER={MySQL ODBC 3.51 Driver};SERVER=db01;DATABASE=kelvor;USER=kelvor;PASSWORD=pw;OPTION=3";
    // The driver variant never looks at useSqlUser. It leaves out only an empty user, as the row
    // below shows, and always ends with OPTION=3.
    QTest::newRow("MySQL driver gives the user whatever UseSQLUser says")
        << settings(my, false, "kelvor", "pw", "", "") << driver
        << "DRIVER={MySQL ODBC 3.51 Driver};USER=kelvor;PASSWORD=pw;OPTION=3;"
        << "DRIVER={MySQL ODBC 3.51 Driver};USER=kelvor;PASSWORD=pw;OPTION=3";
    QTest::newRow("MySQL driver, no user") << settings(my, true, "", "pw", "k", "h") << driver
                                           << "DRIVER={MySQL ODBC 3.51 Driver};SERVER=h;DATABASE=k;OPTION=3;"
                                           << "DRIVER={MySQL ODBC 3.51 Driver};SERVER=h;DATABASE=k;OPTION=3";
    QTest::newRow("MySQL driver, server with port")
        << settings(my, true, "u", "p", "k", "127.0.0.1:3307") << driver
        << "DRIVER={MySQL ODBC 3.51 Driver};SERVER=127.0.0.1:3307;DATABASE=k;USER=u;PASSWORD=p;OPTION=3;"
        << "DRIVER={MySQL ODBC 3.51 Driver};SERVER=127.0.0.1;PORT=3307;DATABASE=k;USER=u;PASSWORD=p;OPTION=3";
    QTest::newRow("MySQL driver, server with comma and port")
        << settings(my, true, "u", "p", "k", "db01,3307") << driver
        << "DRIVER={MySQL ODBC 3.51 Driver};SERVER=db01,3307;DATABASE=k;USER=u;PASSWORD=p;OPTION=3;"
        << "DRIVER={MySQL ODBC 3.51 Driver};SERVER=db01;PORT=3307;DATABASE=k;USER=u;PASSWORD=p;OPTION=3";
    // A stored configuration passes the port as a further piece of the product's string.
    QTest::newRow("MySQL driver, port as a further piece")
        << settings(my, true, "u", "p", "k", "127.0.0.1;PORT=3307") << driver
        << "DRIVER={MySQL ODBC 3.51 Driver};SERVER=127.0.0.1;PORT=3307;DATABASE=k;USER=u;PASSWORD=p;OPTION=3;"
        << "DRIVER={MySQL ODBC 3.51 Driver};SERVER=127.0.0.1;PORT=3307;DATABASE=k;USER=u;PASSWORD=p;OPTION=3";
    // A part after ";" that has the form key=value becomes a further piece. Blanks around the key,
    // the "=" and the value are trimmed, the key keeps its case, and an empty piece from a closing
    // ";" is dropped.
    QTest::newRow("MySQL driver, further pieces with blanks and a closing ;")
        << settings(my, true, "u", "p", "k", "db01; port = 3307;") << driver
        << "DRIVER={MySQL ODBC 3.51 Driver};SERVER=db01; port = 3307;;DATABASE=k;USER=u;PASSWORD=p;OPTION=3;"
        << "DRIVER={MySQL ODBC 3.51 Driver};SERVER=db01;port=3307;DATABASE=k;USER=u;PASSWORD=p;OPTION=3";
    QTest::newRow("MySQL driver, two further pieces")
        << settings(my, true, "u", "p", "k", "db01;PORT=3307;SSLMODE=DISABLED") << driver
        << "DRIVER={MySQL ODBC 3.51 Driver};SERVER=db01;PORT=3307;SSLMODE=DISABLED;DATABASE=k;USER=u;"
           "PASSWORD=p;OPTION=3;"
        << "DRIVER={MySQL ODBC 3.51 Driver};SERVER=db01;PORT=3307;SSLMODE=DISABLED;DATABASE=k;USER=u;"
           "PASSWORD=p;OPTION=3";
    // "01" has no "=", so the ";" starts no piece. The whole server name stays one value and goes
    // into braces because it contains ";".
    QTest::newRow("MySQL driver, a ; that starts no piece stays in the value")
        << settings(my, true, "u", "p", "k", "db;01") << driver
        << "DRIVER={MySQL ODBC 3.51 Driver};SERVER=db;01;DATABASE=k;USER=u;PASSWORD=p;OPTION=3;"
        << "DRIVER={MySQL ODBC 3.51 Driver};SERVER={db;01};DATABASE=k;USER=u;PASSWORD=p;OPTION=3";
    // Further pieces in the server name are handled the same way for SQL Server.
    QTest::newRow("SQL Server, port as a further piece")
        << settings(ms, true, "sa", "pw", "K", "sql01;PORT=1433") << dsn
        << kMsSqlHead + "User ID=sa;Password=pw;database=K;Server=sql01;PORT=1433;"
        << "DRIVER={FreeTDS};Language=German;UID=sa;PWD=pw;DATABASE=K;SERVER=sql01;PORT=1433";
    // "::1" is not split at its colons, so an IPv6 loopback address is not taken for host and
    // port.
    QTest::newRow("MySQL driver, IPv6 address stays whole")
        << settings(my, true, "u", "p", "k", "::1") << driver
        << "DRIVER={MySQL ODBC 3.51 Driver};SERVER=::1;DATABASE=k;USER=u;PASSWORD=p;OPTION=3;"
        << "DRIVER={MySQL ODBC 3.51 Driver};SERVER=::1;DATABASE=k;USER=u;PASSWORD=p;OPTION=3";
    // The ODBC string wraps this password in braces, so "OPTION=0" stays part of the password
    // instead of becoming a piece of its own.
    QTest::newRow("MySQL driver, password with ;")
        << settings(my, true, "u", "x;OPTION=0", "k", "h") << driver
        << "DRIVER={MySQL ODBC 3.51 Driver};SERVER=h;DATABASE=k;USER=u;PASSWORD=x;OPTION=0;OPTION=3;"
        << "DRIVER={MySQL ODBC 3.51 Driver};SERVER=h;DATABASE=k;USER=u;PASSWORD={x;OPTION=0};OPTION=3";

    // SQLite gets only a Data Source piece in the product string and no ODBC string at all.
    QTest::newRow("SQLite") << settings(DatabaseType::SQLite, false, "", "", "/var/lib/spoolex/kelvor.db", "")
                            << dsn << "Data Source=/var/lib/spoolex/kelvor.db;"
                            << "";
    // For Oracle and InterBase, both builders return empty strings.
    QTest::newRow("Oracle: nothing is built")
        << settings(DatabaseType::Oracle, true, "u", "p", "k", "h") << dsn << ""
        << "";
    QTest::newRow("InterBase: nothing is built")
        << settings(DatabaseType::Interbase, true, "u", "p", "k", "h") << dsn << ""
        << "";
}

void TestConnectionStrings::strings()
{
    QFETCH(ConnectionSettings, input);
    QFETCH(MySqlVariant, variant);
    QFETCH(QString, product);
    QFETCH(QString, odbc);
    QCOMPARE(productConnectionString(input, variant), product);
    QCOMPARE(odbcConnectionString(input, variant), odbc);
}

void TestConnectionStrings::maskedPassword()
{
    const ConnectionSettings ms = settings(DatabaseType::MSSQL, true, "sa", "geheim", "K", "s");
    // Passing true as the third argument writes *** in place of the password and keeps the rest of
    // the string unchanged, in every product notation tested here.
    QCOMPARE(productConnectionString(ms, MySqlVariant::DataSource, true),
             kMsSqlHead + "User ID=sa;Password=***;database=K;Server=s;");
    const ConnectionSettings my = settings(DatabaseType::MySQL, true, "u", "geheim", "k", "h", "D");
    QCOMPARE(productConnectionString(my, MySqlVariant::DataSource, true),
             "Provider=MSDASQL;DSN=D;User=u;Password=***;");
    QCOMPARE(productConnectionString(my, MySqlVariant::Driver, true),
             "DRIVER={MySQL ODBC 3.51 Driver};SERVER=h;DATABASE=k;USER=u;PASSWORD=***;OPTION=3;");
}

void TestConnectionStrings::missingNames_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("server");
    QTest::addColumn<QStringList>("warnings");
    const QString db = QStringLiteral("Der Datenbank-Name fehlt in der Datenbank-Konfiguration!");
    const QString srv = QStringLiteral("Der Server-Name fehlt in der Datenbank-Konfiguration!");
    QTest::newRow("both present") << "K"
                                  << "s" << QStringList{};
    QTest::newRow("database missing") << ""
                                      << "s" << QStringList{db};
    QTest::newRow("server missing") << "K"
                                    << "" << QStringList{srv};
    // When both names are missing, the database warning comes before the server warning.
    QTest::newRow("both missing: database first") << ""
                                                  << "" << QStringList{db, srv};
}

void TestConnectionStrings::missingNames()
{
    QFETCH(QString, database);
    QFETCH(QString, server);
    QFETCH(QStringList, warnings);
    QCOMPARE(missingNameWarnings(settings(DatabaseType::MSSQL, true, "u", "p", database, server)), warnings);
    // MySQL settings give no warnings for any of these inputs.
    QVERIFY(missingNameWarnings(settings(DatabaseType::MySQL, true, "u", "p", database, server)).isEmpty());
}

void TestConnectionStrings::qtDatabaseName_data()
{
    QTest::addColumn<QString>("odbc");
    QTest::addColumn<QString>("expected");
    // Only a leading DSN= is removed, because Qt's ODBC driver puts DSN= in front of a name itself
    // unless the name contains DRIVER= or SERVER=. Even an empty data-source name is shortened
    // this way.
    QTest::newRow("data source: Qt adds DSN= itself") << "DSN=KELVOR;UID=u;PWD=p"
                                                      << "KELVOR;UID=u;PWD=p";
    QTest::newRow("empty data source") << "DSN=;UID=u;PWD=p"
                                       << ";UID=u;PWD=p";
    QTest::newRow("driver string as it is") << "DRIVER={FreeTDS};SERVER=s"
                                            << "DRIVER={FreeTDS};SERVER=s";
    // Qt would pass a string that contains DRIVER= unchanged, even when the DRIVER= sits inside a
    // braced password. The DSN= prefix therefore has to stay, or the data source would be lost.
    QTest::newRow("password that names a driver keeps DSN=") << "DSN=D;UID=u;PWD={x;DRIVER=y}"
                                                             << "DSN=D;UID=u;PWD={x;DRIVER=y}";
}

void TestConnectionStrings::qtDatabaseName()
{
    QFETCH(QString, odbc);
    QFETCH(QString, expected);
    QCOMPARE(qtOdbcDatabaseName(odbc), expected);
}

QTEST_GUILESS_MAIN(TestConnectionStrings)
#include "TestConnectionStrings.moc"
