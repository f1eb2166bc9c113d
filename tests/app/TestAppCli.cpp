/*
 * Runs the built program as a child process with a controlled environment and checks its exit
 * code, standard output lines and standard error for each command-line mode. The modes covered are
 * option errors, window start without a display, password scrambling, version and help,
 * status-port checks, and --check with no configuration, with an SQLite file and against a
 * MySQL-type server. Before each test, and before each data row, init creates a fresh temporary
 * folder. The child then uses that folder as its Windows folder, its common-documents folder and,
 * when asked, its runtime folder.
 */
#include "config/PasswordScrambler.h"
#include "platform/IniFile.h"

#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Exit code -1 marks a timeout or a crash; out holds only non-empty output lines.
struct Run
{
    int exitCode = -1;
    QStringList out;
    QString err;
};

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // True only when the file opens and every byte is written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray mariaDbIni(const QString &dataSource, const QString &password)
{
    // The INI text uses CRLF line ends, and the server is given as host:port from the test
    // environment. The password is stored scrambled, in the text form IniDocument writes.
    return QStringLiteral(
               "[Options]\r\nDatabaseDriverName=MYSQL\r\nDatabase=%1\r\nDatabaseServerName=%2:%3\r\n"
               "DatabaseName=%4\r\nUseSQLUser=1\r\nDatabaseUser=%5\r\nDPW=%6\r\n")
        .arg(dataSource, TestEnv::value("SPOOLEX_TEST_MYSQL_HOST"), TestEnv::value("SPOOLEX_TEST_MYSQL_PORT"),
             TestEnv::value("SPOOLEX_TEST_MYSQL_DB"), TestEnv::value("SPOOLEX_TEST_MYSQL_USER"),
             IniDocument::storedText(scramblePassword(password)))
        .toUtf8();
}

} // namespace

class TestAppCli : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void unknownOptions_data();
    void unknownOptions();
    void windowWithoutDisplay_data();
    void windowWithoutDisplay();
    void scrambleRoundTrip_data();
    void scrambleRoundTrip();
    void scrambleTooLong();

    void versionAndHelp_data();
    void versionAndHelp();
    void badStatusPort();
    void noToolkitNoiseWithoutRuntimeFolder();

    void checkWithoutConfiguration();
    void checkSqlite();
    void checkMariaDb_data();
    void checkMariaDb();

private:
    // `display` false: no display and no platform chosen, as on a server console.
    // `runtimeFolder` false: no XDG_RUNTIME_DIR, as under systemd or in a root shell.
    Run run(const QStringList &arguments, bool display = true, bool runtimeFolder = true) const;
    QString windowsDir() const { return m_dir->filePath(QStringLiteral("windows")); }

    QString m_program;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestAppCli::initTestCase()
{
    // The values are exported first so the child processes inherit them; the test run stops at
    // once when the program has not been built.
    TestEnv::exportToEnvironment();
    m_program = TestEnv::buildDir() + QStringLiteral("/src/app/spoolex");
    QVERIFY2(QFileInfo(m_program).isExecutable(), qPrintable(m_program));
}

void TestAppCli::init()
{
    // init runs before every test function and data row, so no configuration or database file
    // leaks from one case into the next.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir().mkpath(windowsDir()));
}

Run TestAppCli::run(const QStringList &arguments, bool display, bool runtimeFolder) const
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // These variables point the program's folders into the temporary folder instead of the real
    // system ones.
    env.insert(QStringLiteral("SPOOLEX_WINDOWS_DIR"), windowsDir());
    env.insert(QStringLiteral("SPOOLEX_COMMON_DOCUMENTS"), m_dir->filePath(QStringLiteral("common")));
    if (runtimeFolder)
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir->path());
    else
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    if (display) {
        // With a display, the offscreen platform lets a window start without a real screen.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    } else {
        // Removing the platform choice and both display variables gives the child no way to find a
        // screen.
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    }
    process.setProcessEnvironment(env);
    process.start(m_program, arguments);
    Run result;
    // After 120 seconds without an exit, the error text is kept and exitCode stays -1.
    if (!process.waitForFinished(120000)) {
        result.err = process.errorString();
        return result;
    }
    // A crash counts as -1, so it never passes for a real exit code.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // Skipping empty parts drops the final newline's empty piece and any blank lines, so the
    // indices below count only non-empty lines.
    result.out = QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

void TestAppCli::unknownOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    // Each row must end as a usage error: exit code 2, the usage text on standard error, and
    // nothing on standard output.
    QTest::newRow("unknown option") << QStringList{"--drucken"};
    QTest::newRow("unknown option before a mode") << QStringList{"/U=x", "--nix", "--check"};
    QTest::newRow("unknown option after --check") << QStringList{"--check", "--nix"};
    QTest::newRow("--scramble without text") << QStringList{"--scramble"};
}

void TestAppCli::unknownOptions()
{
    QFETCH(QStringList, arguments);
    const Run result = run(arguments);
    QCOMPARE(result.exitCode, 2);
    QVERIFY2(result.err.contains(QStringLiteral("Aufruf:")), qPrintable(result.err));
    QVERIFY(result.out.isEmpty());
}

void TestAppCli::windowWithoutDisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no arguments") << QStringList{};
    QTest::newRow("switches only") << QStringList{"/U=x", "/NC"};
}

// Without a mode the program opens its window; with no display it says so and names the
// headless mode instead of failing inside the toolkit.
void TestAppCli::windowWithoutDisplay()
{
    QFETCH(QStringList, arguments);
    // No display is available, so the window start must fail with exit code 1 and name the
    // headless mode.
    const Run result = run(arguments, false);
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.err.contains(QStringLiteral("Kein Bildschirm")), qPrintable(result.err));
    QVERIFY2(result.err.contains(QStringLiteral("spoolex --headless")), qPrintable(result.err));
    QVERIFY(result.out.isEmpty());
}

void TestAppCli::scrambleRoundTrip_data()
{
    QTest::addColumn<QString>("password");
    // The rows cover characters that are special in INI files, blanks at both ends and a non-ASCII
    // letter.
    QTest::newRow("word") << "geheim";
    QTest::newRow("semicolon, quotes, equals") << "a;\"b\"=c'";
    QTest::newRow("blanks at the ends") << " pw ";
    QTest::newRow("umlaut") << QString::fromUtf8("Kühlhaus");
}

void TestAppCli::scrambleRoundTrip()
{
    QFETCH(QString, password);
    const Run result = run({QStringLiteral("--scramble"), password});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out.size(), 1);
    // The printed text, written after DPW=, gives back the password.
    const QString ini = m_dir->filePath(QStringLiteral("x.ini"));
    // The printed line goes after DPW= byte for byte, and it must read back through IniFile and
    // unscramble to the same password.
    QVERIFY(writeAll(ini, "[Options]\nDPW=" + result.out.first().toUtf8() + "\n"));
    QCOMPARE(unscramblePassword(IniFile(ini).readString(QStringLiteral("Options"), QStringLiteral("DPW"))),
             password);
}

void TestAppCli::scrambleTooLong()
{
    // A password of 21 characters is refused with exit code 1, and the error names the DatabasePW
    // setting.
    const Run result = run({QStringLiteral("--scramble"), QString(21, u'x')});
    QCOMPARE(result.exitCode, 1);
    QVERIFY(result.out.isEmpty());
    QVERIFY2(result.err.contains(QStringLiteral("DatabasePW")), qPrintable(result.err));
}

void TestAppCli::versionAndHelp_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("firstLine"); // a regular expression
    // The full version check expects four number groups, the last one of exactly four digits; the
    // row with switches checks only the start.
    QTest::newRow("--version") << QStringList{"--version"} << "^spoolex \\d+\\.\\d+\\.\\d+\\.\\d{4}$";
    QTest::newRow("--version after switches") << QStringList{"/U=x", "--version"} << "^spoolex \\d";
    QTest::newRow("--help") << QStringList{"--help"} << "^Aufruf:$";
    QTest::newRow("-h") << QStringList{"-h"} << "^Aufruf:$";
}

// Answered without a display or a configuration, on standard output, with exit code 0.
void TestAppCli::versionAndHelp()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, firstLine);
    // Runs without a display and without a runtime folder, so neither may be needed for these
    // answers.
    const Run result = run(arguments, false, false);
    QCOMPARE(result.exitCode, 0);
    QVERIFY2(QRegularExpression(firstLine).match(result.out.value(0)).hasMatch(),
             qPrintable(result.out.value(0)));
    // Standard error must be completely empty, not just free of errors.
    QCOMPARE(result.err, QString());
    // Only the --help row, not -h, also checks that the full text mentions --status-port.
    if (arguments.contains(QStringLiteral("--help")))
        QVERIFY(result.out.join(u'\n').contains(QStringLiteral("--status-port")));
}

void TestAppCli::badStatusPort()
{
    // A non-number, zero and 70000 must each be rejected as a usage error with exit code 2.
    for (const QString &port : {QStringLiteral("x"), QStringLiteral("0"), QStringLiteral("70000")}) {
        const Run result = run({QStringLiteral("--headless"), QStringLiteral("--status-port"), port});
        QCOMPARE(result.exitCode, 2);
        QVERIFY2(result.err.contains(QStringLiteral("Ungültige Portnummer")), qPrintable(result.err));
    }
}

// Started by systemd or from a root shell there is no runtime folder and no display: the
// program's own messages only, no toolkit warnings.
void TestAppCli::noToolkitNoiseWithoutRuntimeFolder()
{
    const Run check = run({QStringLiteral("--check")}, false, false);
    QCOMPARE(check.exitCode, 1); // no configuration
    QVERIFY2(!check.err.contains(QStringLiteral("QStandardPaths")), qPrintable(check.err));
    QVERIFY2(!check.err.contains(QStringLiteral("XDG_RUNTIME_DIR")), qPrintable(check.err));
    QVERIFY2(!check.err.contains(QStringLiteral("qt.")), qPrintable(check.err));
    // For the window start only standard error is checked; its exit code is not.
    const Run window = run({}, false, false);
    QVERIFY2(!window.err.contains(QStringLiteral("XDG_RUNTIME_DIR")), qPrintable(window.err));
    QVERIFY2(!window.err.contains(QStringLiteral("qt.")), qPrintable(window.err));
}

void TestAppCli::checkWithoutConfiguration()
{
    const Run result = run({QStringLiteral("--check")});
    QCOMPARE(result.exitCode, 1);
    QCOMPARE(result.out.value(0), QStringLiteral("ini: ") + windowsDir() + QStringLiteral("/KELVOR.INI"));
    QCOMPARE(result.out.value(1), QStringLiteral("database type: NONE"));
    QVERIFY(result.out.value(4).startsWith(QStringLiteral("connected: no: ")));
    QVERIFY2(result.err.contains(QStringLiteral("Der Datenbanktyp \"\" ist unzulässig")),
             qPrintable(result.err));
}

void TestAppCli::checkSqlite()
{
    const QString file = windowsDir() + QStringLiteral("/lager.db");
    {
        // The inner scope ends the database handle before removeDatabase, so no open connection
        // named "schema" is left behind.
        QSqlDatabase db = TestEnv::openSqlite(QStringLiteral("schema"), file);
        QVERIFY(db.isOpen());
        QSqlQuery insert(db);
        // The single department row is what makes the expected output read "departments: 1".
        QVERIFY(insert.exec(QStringLiteral("INSERT INTO TARPARAM (PARAMNAME, PARAMVARIANTE, PARAMTEXT1) "
                                           "VALUES ('PrintAbt', 'LAGER', 'LAGER')")));
        insert.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("schema"));
    // A relative file name is found beside the configuration file.
    // The form folder exists with one label template; the other kinds' folders are created.
    const QString forms = m_dir->filePath(QStringLiteral("forms"));
    QVERIFY(QDir().mkpath(forms + QStringLiteral("/Etiketten")));
    QVERIFY(writeAll(forms + QStringLiteral("/Etiketten/Inventar.fr3"), "<TfrxReport/>"));
    // DatabaseName is relative, and the expected output shows an empty table prefix for the value
    // " . ".
    QVERIFY(writeAll(windowsDir() + QStringLiteral("/Lager.INI"),
                     "[Path]\r\nForm=" + forms.toUtf8() +
                         "\r\n[Options]\r\nDatabaseDriverName=sqlite\r\nDatabaseName=lager.db\r\n"
                         "DatabaseTblPrefix= . \r\n"));
    const Run result =
        run({QStringLiteral("--check"), QStringLiteral("/k=Lager"), QStringLiteral("/U=Meier")});
    QCOMPARE(result.out.mid(0, 6),
             (QStringList{QStringLiteral("ini: ") + windowsDir() + QStringLiteral("/Lager.INI"),
                          QStringLiteral("database type: SQLITE"), QStringLiteral("table prefix: "),
                          QStringLiteral("connection: Data Source=") + file + QStringLiteral(";"),
                          QStringLiteral("connected: yes"), QStringLiteral("departments: 1")}));
    // The printer list depends on the machine, so only the line's prefix is checked.
    QVERIFY2(result.out.value(6).startsWith(QStringLiteral("printers: ")), qPrintable(result.out.value(6)));
    // Lines from 7 on list the form folder and a count for each of the seven kinds; only Etiketten
    // holds a template.
    QCOMPARE(result.out.mid(7),
             (QStringList{QStringLiteral("form folder: ") + forms, QStringLiteral("forms Lieferschein: 0"),
                          QStringLiteral("forms Auftrag: 0"), QStringLiteral("forms Rueckschein: 0"),
                          QStringLiteral("forms LagerFahrzeugLadeschein: 0"),
                          QStringLiteral("forms LagerPackzettel: 0"), QStringLiteral("forms LagerPruefzettel: 0"),
                          QStringLiteral("forms Etiketten: 1")}));
    QCOMPARE(result.exitCode, 0);
}

void TestAppCli::checkMariaDb_data()
{
    QTest::addColumn<QString>("dataSource");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("connection");
    QTest::addColumn<QString>("connected");
    QTest::addColumn<bool>("variantWritten");

    const QString dsn = TestEnv::value("SPOOLEX_TEST_DSN");
    const QString password = TestEnv::value("SPOOLEX_TEST_MYSQL_PASSWORD");
    // In the expected connection string the password always appears as ***, never in plain text.
    const QString driverString =
        QStringLiteral("DRIVER={MySQL ODBC 3.51 Driver};SERVER=%1:%2;DATABASE=%3;USER=%4;"
                       "PASSWORD=***;OPTION=3;")
            .arg(TestEnv::value("SPOOLEX_TEST_MYSQL_HOST"), TestEnv::value("SPOOLEX_TEST_MYSQL_PORT"),
                 TestEnv::value("SPOOLEX_TEST_MYSQL_DB"), TestEnv::value("SPOOLEX_TEST_MYSQL_USER"));
    // A known data source name gives the MSDASQL connection string and leaves the INI unchanged.
    QTest::newRow("through the data source")
        << dsn << password
        << QStringLiteral("Provider=MSDASQL;DSN=%1;User=%2;Password=***;")
               .arg(dsn, TestEnv::value("SPOOLEX_TEST_MYSQL_USER"))
        << "connected: yes" << false;
    // "KeineDSN" is not a data source, so a driver connection is expected and the program appends
    // MySQLConncetionVariante=1 to the INI.
    QTest::newRow("through the driver") << "KeineDSN" << password << driverString << "connected: yes" << true;
    // A wrong password expects the driver string, a failed connection and an unchanged INI.
    QTest::newRow("wrong password") << dsn << "falsch" << driverString << "connected: no: " << false;
}

void TestAppCli::checkMariaDb()
{
    SPOOLEX_NEED_MARIADB();
    QFETCH(QString, dataSource);
    QFETCH(QString, password);
    QFETCH(QString, connection);
    QFETCH(QString, connected);
    QFETCH(bool, variantWritten);

    const QString iniPath = windowsDir() + QStringLiteral("/Maria.INI");
    const QByteArray ini = mariaDbIni(dataSource, password);
    QVERIFY(writeAll(iniPath, ini));
    const Run result = run({QStringLiteral("--check"), QStringLiteral("/K=Maria")});
    QCOMPARE(result.out.value(1), QStringLiteral("database type: MYSQL"));
    QCOMPARE(result.out.value(3), QStringLiteral("connection: ") + connection);
    QVERIFY2(result.out.value(4).startsWith(connected), qPrintable(result.out.value(4)));
    // Exit code 0 is expected exactly when the connection line says "connected: yes".
    QCOMPARE(result.exitCode, connected == QLatin1String("connected: yes") ? 0 : 1);
    // The real password must never reach standard output; only the wrong password of the last row
    // is exempt.
    QVERIFY(!result.out.join(u'\n').contains(password) || password == QLatin1String("falsch"));
    // A failed connection must show the server's "Access denied" text on standard output and the
    // program's warning on standard error.
    if (result.exitCode != 0) {
        QVERIFY2(result.out.value(4).contains(QStringLiteral("Access denied")),
                 qPrintable(result.out.value(4)));
        QVERIFY(
            result.err.contains(QStringLiteral("Warnung: Beim Verbinden mit der Datenbank  ist ein Fehler")));
    }
    // The INI must either stay byte-for-byte unchanged or gain exactly one appended CRLF line.
    QCOMPARE(readAll(iniPath), variantWritten ? ini + "MySQLConncetionVariante=1\r\n" : ini);
}

// The test runs without a GUI application of its own; each child process chooses its platform from
// the environment it is given.
QTEST_GUILESS_MAIN(TestAppCli)
#include "TestAppCli.moc"
