/*
 * Resolves test settings from the process environment first and, failing that, from a KEY=VALUE
 * file written by the services script. It then uses those settings to probe, open and control the
 * test MariaDB and CUPS services, and to build SQLite databases from the schema script. envFile()
 * parses the file once per process. value() layers the environment over that file, and
 * exportToEnvironment() copies file entries into the environment without overriding anything
 * already set, so unixODBC and CUPS can read them there. mariaDbAvailable() caches its probe for
 * the whole process, while cupsAvailable() checks again on every call.
 */
#include "TestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

namespace {

// qEnvironmentVariable gives an empty string both for an unset and for an empty variable, so
// callers treat the two alike.
QString environment(const char *name)
{
    return qEnvironmentVariable(name);
}

// KEY=VALUE lines of the services' env file; read once per process.
const QHash<QString, QString> &envFile()
{
    // The lambda runs only on the first call (function-local static), so the file is read once and
    // later edits are not seen by this process. The folder is taken from the environment directly
    // because value() would call back into envFile().
    static const QHash<QString, QString> values = [] {
        QHash<QString, QString> result;
        QString dir = environment("SPOOLEX_TEST_SERVICES_DIR");
        if (dir.isEmpty())
            dir = TestEnv::buildDir() + QStringLiteral("/test-services");
        QFile file(dir + QStringLiteral("/env"));
        // A missing or unreadable file yields an empty map, so value() then returns only what the
        // environment holds.
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return result;
        QTextStream in(&file);
        while (!in.atEnd()) {
            const QString line = in.readLine().trimmed();
            // Only the first '=' splits, so "A=b=c" gives key "A" and value "b=c". Whole lines are
            // trimmed, but blanks around '=' stay in the key and value.
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            // Skips blank lines, '#' comment lines, lines without '=' and lines starting with '='
            // (an empty key).
            if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || eq <= 0)
                continue;
            // insert() replaces an existing key, so for a duplicate key the later line wins.
            result.insert(line.left(eq), line.mid(eq + 1));
        }
        return result;
    }();
    return values;
}

// Records the name in *missing when the setting is empty; missing must not be null. Callers here
// only use the missing list.
QString must(const char *name, QStringList *missing)
{
    const QString v = TestEnv::value(name);
    if (v.isEmpty())
        missing->append(QString::fromLatin1(name));
    return v;
}

} // namespace

QString TestEnv::value(const char *name)
{
    // A variable that is set but empty falls through to the file here.
    const QString fromEnvironment = environment(name);
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return envFile().value(QString::fromLatin1(name));
}

bool TestEnv::requireServices()
{
    // Only the exact text "1" counts; "true" or "yes" do not.
    return environment("SPOOLEX_REQUIRE_SERVICES") == QLatin1String("1");
}

void TestEnv::exportToEnvironment()
{
    const auto &values = envFile();
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const QByteArray key = it.key().toLocal8Bit();
        // A key that is set but empty in the environment is left alone, although value() would
        // still fall back to the file for it.
        if (!qEnvironmentVariableIsSet(key.constData()))
            qputenv(key.constData(), it.value().toLocal8Bit());
    }
    // Qt's platform code wants a private runtime folder; keep tests from
    // sharing (or lacking) the user's.
    if (!qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")) {
        // The process id keeps parallel test binaries in separate folders. Owner-only permissions
        // (0700) follow on the next lines.
        const QString runtime = QDir::tempPath() + QStringLiteral("/spoolex-test-runtime-")
                                + QString::number(QCoreApplication::applicationPid());
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    }
}

QString TestEnv::sourceDir()
{
    const QString dir = environment("SPOOLEX_SOURCE_DIR");
    // The environment overrides the path compiled in through the macro; the env file is not
    // consulted here.
    return dir.isEmpty() ? QStringLiteral(SPOOLEX_TESTSUPPORT_SOURCE_DIR) : dir;
}

QString TestEnv::buildDir()
{
    const QString dir = environment("SPOOLEX_BUILD_DIR");
    return dir.isEmpty() ? QStringLiteral(SPOOLEX_TESTSUPPORT_BUILD_DIR) : dir;
}

QString TestEnv::servicesDir()
{
    // Goes through value(), so unlike envFile()'s own lookup the env file may also name the
    // folder.
    const QString dir = value("SPOOLEX_TEST_SERVICES_DIR");
    return dir.isEmpty() ? buildDir() + QStringLiteral("/test-services") : dir;
}

bool TestEnv::mariaDbAvailable(QString *why)
{
    // Probed once per process: a test binary asks many times.
    static int state = -1;
    // state is -1 before the first probe, 0 when unavailable and 1 when available; reason keeps
    // the text for every later call.
    static QString reason;
    if (state < 0) {
        // Runs before connecting so ODBCSYSINI and the other file settings reach unixODBC before
        // its first use.
        exportToEnvironment();
        QStringList missing;
        // Checks run in order: settings, driver, connection, and the first failure sets reason.
        // For example, a missing user and ODBCSYSINI gives "no settings (SPOOLEX_TEST_MYSQL_USER,
        // ODBCSYSINI); …". The password is not required.
        must("SPOOLEX_TEST_DSN", &missing);
        must("SPOOLEX_TEST_MYSQL_USER", &missing);
        must("ODBCSYSINI", &missing);
        if (!missing.isEmpty()) {
            reason = QStringLiteral("no settings (%1); start scripts/test-services.sh")
                         .arg(missing.join(QStringLiteral(", ")));
            state = 0;
        } else if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC"))) {
            reason = QStringLiteral("Qt has no QODBC driver (package libqt6sql6-odbc)");
            state = 0;
        } else {
            const QString name = QStringLiteral("spoolex_testenv_probe");
            {
                // The inner block ends db before removeDatabase(), so no handle to the probe
                // connection is alive when it is removed.
                QSqlDatabase db = openMariaDb(name);
                state = db.isOpen() ? 1 : 0;
                if (!db.isOpen())
                    reason = QStringLiteral("cannot connect: ") + db.lastError().text();
                db.close();
            }
            QSqlDatabase::removeDatabase(name);
        }
    }
    // On success reason is empty, so *why is cleared.
    if (why)
        *why = reason;
    return state == 1;
}

bool TestEnv::cupsAvailable(QString *why)
{
    // A value starting with '/' is taken as a local socket path and must exist. A host name is
    // accepted without any reachability check.
    exportToEnvironment();
    QString reason;
    const QString server = value("CUPS_SERVER");
    if (server.isEmpty())
        reason = QStringLiteral("no CUPS_SERVER; start scripts/test-services.sh");
    else if (server.startsWith(QLatin1Char('/')) && !QFileInfo::exists(server))
        reason = QStringLiteral("scheduler socket %1 does not exist").arg(server);
    else if (value("SPOOLEX_TEST_PDF_DIR").isEmpty() || value("SPOOLEX_TEST_RAW_DIR").isEmpty())
        reason = QStringLiteral("no SPOOLEX_TEST_PDF_DIR / SPOOLEX_TEST_RAW_DIR");
    if (why)
        *why = reason;
    return reason.isEmpty();
}

QString TestEnv::mariaDbDsnConnectionString()
{
    // For DSN "X", user "u" and no password this gives "X;UID=u;PWD=", which ends without a
    // semicolon.
    return value("SPOOLEX_TEST_DSN") + QStringLiteral(";UID=") + value("SPOOLEX_TEST_MYSQL_USER")
           + QStringLiteral(";PWD=") + value("SPOOLEX_TEST_MYSQL_PASSWORD");
}

QSqlDatabase TestEnv::openMariaDb(const QString &connectionName)
{
    exportToEnvironment();
    // Removing the name first makes addDatabase() create a fresh connection instead of replacing a
    // live one.
    if (QSqlDatabase::contains(connectionName))
        QSqlDatabase::removeDatabase(connectionName);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), connectionName);
    db.setDatabaseName(mariaDbDsnConnectionString());
    // The open result is not checked here; callers inspect isOpen() and lastError().
    db.open();
    return db;
}

QSqlDatabase TestEnv::openSqlite(const QString &connectionName, const QString &file)
{
    if (QSqlDatabase::contains(connectionName))
        QSqlDatabase::removeDatabase(connectionName);
    // Deleting the file first means every call starts from an empty database, so the schema script
    // never meets existing tables.
    QFile::remove(file);
    QDir().mkpath(QFileInfo(file).absolutePath());
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(file);
    if (!db.open()) {
        qWarning("openSqlite: cannot open %s: %s", qPrintable(file), qPrintable(db.lastError().text()));
        // On failure the closed connection is still returned and stays registered under
        // connectionName.
        return db;
    }
    QString error;
    if (!runSqlFile(db, sourceDir() + QStringLiteral("/db/sqlite/schema.sql"), &error)) {
        qWarning("openSqlite: %s", qPrintable(error));
        // The connection stays registered under its name even though it is closed.
        db.close();
    }
    return db;
}

bool TestEnv::clearTables(QSqlDatabase db, const QStringList &tables)
{
    QSqlQuery query(db);
    for (const QString &table : tables) {
        // Table names go into the statement as given. The loop stops at the first failure, and
        // tables before it stay emptied.
        if (!query.exec(QStringLiteral("DELETE FROM ") + table)) {
            qWarning("clearTables: %s: %s", qPrintable(table), qPrintable(query.lastError().text()));
            return false;
        }
    }
    return true;
}

QStringList TestEnv::splitSqlScript(const QString &script)
{
    QStringList statements;
    QString current;
    bool inString = false;
    for (qsizetype i = 0; i < script.size(); ++i) {
        const QChar c = script.at(i);
        // Inside a literal every character is kept, including ';' and "--". A quote ends the
        // literal; with a doubled quote, as in 'it''s', the second quote reopens it on the next
        // pass, so the pair stays inside.
        if (inString) {
            current += c;
            if (c == QLatin1Char('\''))
                inString = false; // a doubled quote re-enters at once
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < script.size() && script.at(i + 1) == QLatin1Char('-')) {
            // The while loop stops on the newline, and the for loop's ++i then skips it. The
            // newline added below keeps the tokens before and after the comment apart.
            while (i < script.size() && script.at(i) != QLatin1Char('\n'))
                ++i;
            current += QLatin1Char('\n');
            continue;
        }
        if (c == QLatin1Char(';')) {
            // Empty pieces such as ";;" are dropped, and each statement is trimmed and stored
            // without its ';'. For example, "a; 'x;y' ;" gives "a" and "'x;y'".
            if (!current.trimmed().isEmpty())
                statements.append(current.trimmed());
            current.clear();
            continue;
        }
        if (c == QLatin1Char('\''))
            inString = true;
        current += c;
    }
    // A last statement without a closing ';' is still returned.
    if (!current.trimmed().isEmpty())
        statements.append(current.trimmed());
    return statements;
}

bool TestEnv::runSqlFile(QSqlDatabase db, const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    // The file is decoded as UTF-8.
    const QStringList statements = splitSqlScript(QString::fromUtf8(file.readAll()));
    QSqlQuery query(db);
    for (const QString &statement : statements) {
        // Stops at the first failing statement; statements before it stay applied.
        if (!query.exec(statement)) {
            if (error)
                *error = QStringLiteral("%1: %2\n%3").arg(path, query.lastError().text(), statement);
            return false;
        }
    }
    return true;
}

namespace {

// Runs one command of the test services' script on this build's services folder.
bool runServicesCommand(const QString &command, QString *error)
{
    // The SPOOLEX_TEST_SERVICES_SCRIPT setting replaces the repository's script.
    QString script = TestEnv::value("SPOOLEX_TEST_SERVICES_SCRIPT");
    if (script.isEmpty())
        script = TestEnv::sourceDir() + QStringLiteral("/scripts/test-services.sh");
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Passes this build's services folder explicitly, so the script acts on the same folder whose
    // env file was read.
    env.insert(QStringLiteral("SPOOLEX_TEST_SERVICES_DIR"), TestEnv::servicesDir());
    process.setProcessEnvironment(env);
    // Merging stdout and stderr lets the error text carry the script's complete output.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("bash"), {script, command});
    // Waits 90 seconds at most. A script still running then counts as a failure, as do a crash and
    // any non-zero exit code.
    const bool finished = process.waitForFinished(90000);
    const bool ok = finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!ok && error)
        *error = command + QStringLiteral(" failed: ") + QString::fromLocal8Bit(process.readAll());
    return ok;
}

} // namespace

bool TestEnv::restartMariaDb(QString *error)
{
    // None of these three commands resets the probe result cached by mariaDbAvailable().
    return runServicesCommand(QStringLiteral("restart-db"), error);
}

bool TestEnv::stopMariaDb(QString *error)
{
    return runServicesCommand(QStringLiteral("stop-db"), error);
}

bool TestEnv::startMariaDb(QString *error)
{
    return runServicesCommand(QStringLiteral("start-db"), error);
}
