/*
 * Tests DatabaseConnection against a SQLite file and, when the environment provides one, a live
 * MariaDB server. Each test checks the messages the operator would see, recorded by
 * ScriptedDialogs, and the bytes of the INI file passed to the connection. initTestCase exports
 * the test environment values once, before any test runs. init() then gives every test a fresh
 * temporary directory holding that INI path. Connections follow the order open, query, then close
 * or reopen; tests that need the server begin with SPOOLEX_NEED_MARIADB.
 */
#include "db/DatabaseConnection.h"
#include "platform/IniFile.h"
#include "platform/ScriptedDialogs.h"

#include "TestEnv.h"

#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Prefix that connection-failure messages start with. The tests compare it with startsWith, or
// append the driver's error text for an exact comparison.
const QString kConnectError =
    QStringLiteral("Beim Verbinden mit der Datenbank  ist ein Fehler aufgetreten.\n\n");

// Yields an empty array when the file cannot be opened, so a file that was never written compares
// unequal to any expected content.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True only when the file opens and every byte is written; a short write counts as failure.
bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Builds server settings from the environment; displayName carries the data source name. For
// example, host "localhost" and port "3307" give the server name "localhost:3307".
ConnectionSettings mariaDb()
{
    ConnectionSettings s;
    s.type = DatabaseType::MySQL;
    s.displayName = TestEnv::value("SPOOLEX_TEST_DSN");
    s.databaseName = TestEnv::value("SPOOLEX_TEST_MYSQL_DB");
    s.serverName =
        TestEnv::value("SPOOLEX_TEST_MYSQL_HOST") + u':' + TestEnv::value("SPOOLEX_TEST_MYSQL_PORT");
    s.useSqlUser = true;
    s.user = TestEnv::value("SPOOLEX_TEST_MYSQL_USER");
    s.password = TestEnv::value("SPOOLEX_TEST_MYSQL_PASSWORD");
    return s;
}

// Returns 1 on a live connection. Returns -1 when the statement fails or yields no row, which
// reopenAfterServerRestart uses to detect a dropped link.
int selectOne(const QSqlDatabase &db)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT 1")) || !query.next())
        return -1;
    return query.value(0).toInt();
}

// A MariaDB account whose password has the characters that break a connection string. Created
// by the server's root over its socket (the test services run as root); empty when that fails.
bool createAwkwardUser(const QString &user, const QString &password, QString *why)
{
    const QString socket = TestEnv::value("SPOOLEX_TEST_MYSQL_SOCKET");
    const QString db = TestEnv::value("SPOOLEX_TEST_MYSQL_DB");
    // Doubles every single quote so the password stays one SQL string literal; for example a'b
    // becomes a''b.
    QString quoted = password;
    quoted.replace(u'\'', QStringLiteral("''"));
    // CREATE USER IF NOT EXISTS alone would leave an older password in place on a repeated run, so
    // ALTER USER sets it every time, then GRANT gives access to the test database.
    const QString sql =
        QStringLiteral("CREATE USER IF NOT EXISTS '%1'@'%' IDENTIFIED BY '%2'; "
                       "ALTER USER '%1'@'%' IDENTIFIED BY '%2'; GRANT ALL ON `%3`.* TO '%1'@'%';")
            .arg(user, quoted, db);
    QProcess client;
    // --no-defaults keeps option files out, so only the socket and the root login decide how the
    // client connects.
    client.start(QStringLiteral("mariadb"), {QStringLiteral("--no-defaults"), QStringLiteral("-S"), socket,
                                             QStringLiteral("-uroot"), QStringLiteral("-e"), sql});
    // A timeout after 20 s, a crash or a nonzero exit all count as failure; why then gets the
    // client's stderr plus QProcess's own error text, for example when the program cannot be
    // started.
    if (!client.waitForFinished(20000) || client.exitStatus() != QProcess::NormalExit ||
        client.exitCode() != 0) {
        *why = QString::fromLocal8Bit(client.readAllStandardError()) + client.errorString();
        return false;
    }
    return true;
}

} // namespace

class TestDatabaseConnection : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void sqliteOpens();
    void sqliteRefusesWhatIsNoDatabase_data();
    void sqliteRefusesWhatIsNoDatabase();

    void mariaDbThroughDataSource();
    void mariaDbFallsBackToDriver();
    void mariaDbServerWithPort_data();
    void mariaDbServerWithPort();
    void mariaDbWrongPassword();
    void passwordWithSemicolon_data();
    void passwordWithSemicolon();
    void reopenAfterServerRestart();

    void sqlServerUnreachable();
    void dateFormatOnlyForExactMsSql();

private:
    // Replaced in init() before every test, which deletes the previous directory and its files, so
    // no test sees another's INI or database file.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_iniPath;
};

void TestDatabaseConnection::initTestCase()
{
    // Runs once before the first test, so every helper reading TestEnv values sees the same
    // settings.
    TestEnv::exportToEnvironment();
}

void TestDatabaseConnection::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Only a path: the file exists only in tests that write it themselves.
    m_iniPath = m_dir->filePath(QStringLiteral("KELVOR.INI"));
}

void TestDatabaseConnection::sqliteOpens()
{
    const QString file = m_dir->filePath(QStringLiteral("spoolex.db"));
    {
        // The schema is created under a separate connection name; the inner scope destroys that
        // handle before removeDatabase, as Qt requires for removing a connection without it still
        // being in use.
        QSqlDatabase schema = TestEnv::openSqlite(QStringLiteral("schema"), file);
        QVERIFY(schema.isOpen());
        schema.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("schema"));

    ConnectionSettings s;
    s.type = DatabaseType::SQLite;
    s.databaseName = file;
    ScriptedDialogs dialogs;
    DatabaseConnection connection(s, m_iniPath);
    // On failure the connection's last error becomes the test's failure message.
    QVERIFY2(connection.open(dialogs), qPrintable(connection.lastError()));
    QVERIFY(dialogs.messages().isEmpty());
    QVERIFY(connection.isOpen());
    QCOMPARE(connection.database().connectionName(), connection.connectionName());
    QCOMPARE(connection.database().driverName(), QStringLiteral("QSQLITE"));
    QSqlQuery query(connection.database());
    // Succeeds only if the table the schema step created is visible through the connection under
    // test.
    QVERIFY2(query.exec(QStringLiteral("SELECT count(*) FROM spoolex")),
             qPrintable(query.lastError().text()));
    // Drops the query's hold on the database before close, so no active statement still refers to
    // the connection.
    query = QSqlQuery();
    connection.close(dialogs);
    QVERIFY(!connection.isOpen());
    QVERIFY(dialogs.messages().isEmpty());
    // reopen uses the settings kept from the first open, after an explicit close.
    QVERIFY(connection.reopen());
    QCOMPARE(selectOne(connection.database()), 1);
}

void TestDatabaseConnection::sqliteRefusesWhatIsNoDatabase_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content"); // null: the file does not exist
    QTest::addColumn<QString>("message");
    // Three refusals: an empty name gives the missing-name text, an absent file gives the connect
    // prefix plus a file message, and a file of 4096 'x' bytes gives the connect prefix.
    QTest::newRow("no name") << "" << QByteArray()
                             << "Der Datenbank-Name fehlt in der Datenbank-Konfiguration!";
    QTest::newRow("missing file is not created")
        << "missing.db" << QByteArray() << kConnectError + "Die Datenbankdatei ";
    QTest::newRow("not a database") << "text.db" << QByteArray(4096, 'x') << kConnectError;
}

void TestDatabaseConnection::sqliteRefusesWhatIsNoDatabase()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    ConnectionSettings s;
    s.type = DatabaseType::SQLite;
    // With no name, databaseName stays empty.
    if (!name.isEmpty())
        s.databaseName = m_dir->filePath(name);
    // Null content means the file is deliberately not created.
    if (!content.isNull())
        QVERIFY(writeAll(s.databaseName, content));
    ScriptedDialogs dialogs;
    DatabaseConnection connection(s, m_iniPath);
    QVERIFY(!connection.open(dialogs));
    QVERIFY(!connection.isOpen());
    QCOMPARE(dialogs.messages().size(), 1);
    QVERIFY2(dialogs.messages().first().text.startsWith(message),
             qPrintable(dialogs.messages().first().text));
    QCOMPARE(dialogs.messages().first().kind, MessageKind::Warning);
    // Opening an absent SQLite file must not leave a new file behind.
    if (content.isNull() && !name.isEmpty())
        QVERIFY(!QFile::exists(s.databaseName));
    // A connection that never opened has nothing reopen could restore.
    QVERIFY(!connection.reopen());
}

void TestDatabaseConnection::mariaDbThroughDataSource()
{
    SPOOLEX_NEED_MARIADB();
    // Windows line endings; the test checks at the end that opening through the data source leaves
    // these bytes unchanged.
    const QByteArray ini = "[Options]\r\nDatabase=SpoolexTest\r\n";
    QVERIFY(writeAll(m_iniPath, ini));
    ScriptedDialogs dialogs;
    DatabaseConnection connection(mariaDb(), m_iniPath);
    QVERIFY2(connection.open(dialogs), qPrintable(connection.lastError()));
    QCOMPARE(connection.mySqlVariant(), MySqlVariant::DataSource);
    // The data source variant builds its connection string around the DSN, not a driver name.
    QVERIFY(connection.productConnectionString().startsWith(QStringLiteral("Provider=MSDASQL;DSN=")));
    QCOMPARE(selectOne(connection.database()), 1);
    QVERIFY(dialogs.messages().isEmpty());
    QCOMPARE(readAll(m_iniPath), ini);
}

void TestDatabaseConnection::mariaDbFallsBackToDriver()
{
    SPOOLEX_NEED_MARIADB();
    // A file as another program of the family left it: comments, odd spacing, Windows-1252.
    const QByteArray ini =
        "; Konfiguration\r\n[Options]\r\nDatabase = KeineSolcheDSN\r\nDatabaseDriverName=MYSQL\r\n"
        "Bemerkung=Gr\xF6\xDF"
        "e\r\n\r\n[Path]\r\nProg=C:\\Meridan\\\r\n";
    QVERIFY(writeAll(m_iniPath, ini));
    ConnectionSettings s = mariaDb();
    // A DSN name that does not exist makes the connection fall back to the driver variant.
    s.displayName = QStringLiteral("KeineSolcheDSN");
    ScriptedDialogs dialogs;
    DatabaseConnection connection(s, m_iniPath);
    QVERIFY2(connection.open(dialogs), qPrintable(connection.lastError()));
    QCOMPARE(connection.mySqlVariant(), MySqlVariant::Driver);
    QVERIFY(
        connection.productConnectionString().startsWith(QStringLiteral("DRIVER={MySQL ODBC 3.51 Driver};")));
    QCOMPARE(selectOne(connection.database()), 1);
    QVERIFY2(dialogs.messages().isEmpty(), qPrintable(dialogs.messageTexts().join(u'|')));
    // The only change allowed is one new key line inserted directly after the last line of
    // [Options]. It goes before the blank line and [Path], keeping the CRLF endings and the
    // non-ASCII bytes as they were.
    QByteArray expected = ini;
    expected.replace("Bemerkung=Gr\xF6\xDF"
                     "e\r\n",
                     "Bemerkung=Gr\xF6\xDF"
                     "e\r\nMySQLConncetionVariante=1\r\n");
    QCOMPARE(readAll(m_iniPath), expected);
}

void TestDatabaseConnection::mariaDbServerWithPort_data()
{
    // The test server listens on its own port, so only a server name whose port arrives connects.
    QTest::addColumn<QString>("separator");
    QTest::newRow("host:port") << ":";
    QTest::newRow("host;PORT=port") << ";PORT=";
}

void TestDatabaseConnection::mariaDbServerWithPort()
{
    QFETCH(QString, separator);
    SPOOLEX_NEED_MARIADB();
    ConnectionSettings s = mariaDb();
    s.displayName = QStringLiteral("KeineSolcheDSN");
    // Joins host and port with the row's separator instead of the colon used in mariaDb().
    s.serverName =
        TestEnv::value("SPOOLEX_TEST_MYSQL_HOST") + separator + TestEnv::value("SPOOLEX_TEST_MYSQL_PORT");
    ScriptedDialogs dialogs;
    DatabaseConnection connection(s, m_iniPath);
    QVERIFY2(connection.open(dialogs), qPrintable(connection.lastError()));
    QCOMPARE(connection.mySqlVariant(), MySqlVariant::Driver);
    // The server name reaches the connection string unchanged, followed by a semicolon.
    QVERIFY(connection.productConnectionString().contains(QStringLiteral("SERVER=") + s.serverName + u';'));
    QCOMPARE(selectOne(connection.database()), 1);
    QVERIFY2(dialogs.messages().isEmpty(), qPrintable(dialogs.messageTexts().join(u'|')));
}

void TestDatabaseConnection::mariaDbWrongPassword()
{
    SPOOLEX_NEED_MARIADB();
    // LF-only endings; the failing open must leave these bytes untouched as well.
    const QByteArray ini = "[Options]\nDatabase=SpoolexTest\n";
    QVERIFY(writeAll(m_iniPath, ini));
    ConnectionSettings s = mariaDb();
    s.password = QStringLiteral("falsch");
    ScriptedDialogs dialogs;
    DatabaseConnection connection(s, m_iniPath);
    QVERIFY(!connection.open(dialogs));
    QCOMPARE(dialogs.messages().size(), 1);
    const ScriptedDialogs::Message &message = dialogs.messages().first();
    QCOMPARE(message.kind, MessageKind::Warning);
    // A single Ok button, preceded by a sound.
    QCOMPARE(message.buttons, DialogButtons(DialogButton::Ok));
    QVERIFY(message.soundBefore);
    QVERIFY2(message.text.startsWith(kConnectError), qPrintable(message.text));
    QVERIFY2(message.text.contains(QStringLiteral("Access denied")), qPrintable(message.text));
    // The whole message is exactly the prefix plus lastError(), so the driver's text is shown
    // unchanged.
    QCOMPARE(message.text, kConnectError + connection.lastError());
    QCOMPARE(readAll(m_iniPath), ini);
}

void TestDatabaseConnection::passwordWithSemicolon_data()
{
    QTest::addColumn<bool>("throughDataSource");
    QTest::newRow("data source") << true;
    QTest::newRow("driver") << false;
}

void TestDatabaseConnection::passwordWithSemicolon()
{
    QFETCH(bool, throughDataSource);
    SPOOLEX_NEED_MARIADB();
    // The password holds semicolon, braces and equals sign, which are all separators in a
    // connection string.
    const QString password = QStringLiteral("ab;c}d{=e");
    QString why;
    // Skips rather than fails when the account cannot be created, for example when the socket is
    // not reachable.
    if (!createAwkwardUser(QStringLiteral("semikolon"), password, &why))
        QSKIP(qPrintable("cannot create a test account: " + why));
    ConnectionSettings s = mariaDb();
    s.user = QStringLiteral("semikolon");
    s.password = password;
    if (!throughDataSource)
        s.displayName = QStringLiteral("KeineSolcheDSN");
    ScriptedDialogs dialogs;
    DatabaseConnection connection(s, m_iniPath);
    QVERIFY2(connection.open(dialogs), qPrintable(connection.lastError()));
    QCOMPARE(connection.mySqlVariant(), throughDataSource ? MySqlVariant::DataSource : MySqlVariant::Driver);
    QSqlQuery query(connection.database());
    QVERIFY(query.exec(QStringLiteral("SELECT CURRENT_USER()")) && query.next());
    // CURRENT_USER() returns user@host; the prefix proves the login used the awkward account.
    QVERIFY(query.value(0).toString().startsWith(QStringLiteral("semikolon@")));
}

void TestDatabaseConnection::reopenAfterServerRestart()
{
    SPOOLEX_NEED_MARIADB();
    ScriptedDialogs dialogs;
    DatabaseConnection connection(mariaDb(), m_iniPath);
    QVERIFY2(connection.open(dialogs), qPrintable(connection.lastError()));
    QString error;
    QVERIFY2(TestEnv::restartMariaDb(&error), qPrintable(error));
    // After the restart the old handle fails, so selectOne reports -1.
    QCOMPARE(selectOne(connection.database()), -1);
    // reopen reports its failure text through the pointer and shows no dialog, as the check below
    // confirms.
    QVERIFY2(connection.reopen(&error), qPrintable(error));
    QCOMPARE(selectOne(connection.database()), 1);
    QVERIFY(dialogs.messages().isEmpty());
}

void TestDatabaseConnection::sqlServerUnreachable()
{
    ConnectionSettings s;
    s.type = DatabaseType::MSSQL;
    s.useSqlUser = true;
    s.user = QStringLiteral("sa");
    s.password = QStringLiteral("x");
    s.serverName = QString(); // no server: the driver cannot connect anywhere
    ScriptedDialogs dialogs;
    DatabaseConnection connection(s, m_iniPath);
    QVERIFY(!connection.open(dialogs));
    // The messages come in this order: the missing database name, the missing server name, then
    // the connection failure. The last one is a Yes/No question.
    QCOMPARE(dialogs.messageTexts(),
             (QStringList{"Der Datenbank-Name fehlt in der Datenbank-Konfiguration!",
                          "Der Server-Name fehlt in der Datenbank-Konfiguration!",
                          "PROBLEM: Die ADO-Verbindung mit der Datenbank konnte nicht hergestellt werden!"}));
    QCOMPARE(dialogs.messages().at(2).buttons, DialogButton::Yes | DialogButton::No);
    QVERIFY(!connection.lastError().isEmpty());
}

void TestDatabaseConnection::dateFormatOnlyForExactMsSql()
{
    ConnectionSettings s;
    s.type = DatabaseType::MSSQL;
    s.databaseName = QStringLiteral("K");
    s.serverName = QStringLiteral("s");
    ScriptedDialogs dialogs;
    DatabaseConnection connection(s, m_iniPath);
    // applyDateFormat acts only on the exact string MSSQL: one padded with spaces, or a different
    // database type, produces no message.
    connection.applyDateFormat(QStringLiteral(" MSSQL "), dialogs);
    connection.applyDateFormat(QStringLiteral("MYSQL"), dialogs);
    QVERIFY(dialogs.messages().isEmpty());
    // Not connected: the statement cannot run, and the operator is told.
    connection.applyDateFormat(QStringLiteral("MSSQL"), dialogs);
    QCOMPARE(dialogs.messages().size(), 1);
    // The warning about the failed statement is preceded by a sound.
    QVERIFY(dialogs.messages().first().soundBefore);
    QVERIFY(dialogs.messages().first().text.startsWith(
        QStringLiteral("Beim SQL-Init ist ein Fehler aufgetreten.\n\n")));
}

QTEST_GUILESS_MAIN(TestDatabaseConnection)
#include "TestDatabaseConnection.moc"
