#include "ServiceFixture.h"

#include "common/TestEnv.h"
#include "jobs/JobContext.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {
const QString kDirect = QStringLiteral("fixture-direct");
}

// The clock starts at a fixed moment, and setUp resets it to the same moment, so every test begins
// from identical time whatever the previous test did with it.
ServiceFixture::ServiceFixture() : m_clock(QDateTime(QDate(2018, 12, 24), QTime(13, 5, 9))) {}

// The service is destroyed first, before the direct connection is closed and removed. The
// contains() guard covers a fixture whose setUp never opened the connection.
ServiceFixture::~ServiceFixture()
{
    m_service.reset();
    if (QSqlDatabase::contains(kDirect)) {
        QSqlDatabase::database(kDirect, false).close();
        QSqlDatabase::removeDatabase(kDirect);
    }
}

QSqlDatabase ServiceFixture::direct() const
{
    // Passing false returns the registered connection without trying to open it. If the connection
    // was never added, the result is invalid and not open.
    return QSqlDatabase::database(kDirect, false);
}

bool ServiceFixture::reconnectDirect()
{
    QSqlDatabase db = direct();
    db.close();
    // Closing first drops a handle the server may have lost, so open() connects anew.
    return db.open();
}

QString ServiceFixture::iniPath() const
{
    return m_folderPath + QStringLiteral("/KELVOR.INI");
}

bool ServiceFixture::setUp(QString *why, const QByteArray &extraIni, const QStringList &extraArguments)
{
    // Clears the previous test's service, completions, scripted answers and clock, so one fixture
    // can be reused test after test.
    m_service.reset();
    m_completions.clear();
    m_dialogs.clear();
    m_dialogs.whileOpen = nullptr;
    m_clock.set(QDateTime(QDate(2018, 12, 24), QTime(13, 5, 9)));
    if (!TestEnv::mariaDbAvailable(why))
        return false;
    // The direct connection survives from one setUp to the next and is only opened when it is not
    // already open.
    if (!direct().isOpen()) {
        QSqlDatabase db = TestEnv::openMariaDb(kDirect);
        if (!db.isOpen()) {
            *why = db.lastError().text();
            return false;
        }
    }
    // These five tables start each test empty. A failure here stops setUp with a reason.
    if (!TestEnv::clearTables(direct(), {QStringLiteral("spoolex"), QStringLiteral("tarparam"),
                                         QStringLiteral("maufko"), QStringLiteral("ladefahrzeuge"),
                                         QStringLiteral("packstueck_kopf")})) {
        *why = QStringLiteral("cannot clear the tables");
        return false;
    }

    // Replacing the pointer destroys the previous QTemporaryDir, which removes its folder, so each
    // test gets a new empty folder.
    m_folder = std::make_unique<QTemporaryDir>();
    m_folderPath = m_folder->path();
    QDir(m_folderPath).mkpath(QStringLiteral("update"));
    QDir(m_folderPath).mkpath(QStringLiteral("forms"));
    // The test's own text first; the connection keys are then set in it (a second section of
    // the same name would be ignored, as the profile functions ignore it).
    QFile file(iniPath());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(extraIni);
    file.close();
    IniFile ini(iniPath());
    const QString options = QStringLiteral("Options");
    const QString path = QStringLiteral("Path");
    // A key is only written when the test's own INI text lacks it. A test can therefore override,
    // for example, DatabaseDriverName just by putting it in extraIni.
    const auto setDefault = [&ini](const QString &section, const QString &key, const QString &value) {
        if (!ini.hasKey(section, key))
            ini.writeString(section, key, value);
    };
    setDefault(path, QStringLiteral("Prog"), m_folderPath);
    setDefault(path, QStringLiteral("Update"), m_folderPath + QStringLiteral("/update"));
    setDefault(path, QStringLiteral("Form"), m_folderPath + QStringLiteral("/forms"));
    setDefault(options, QStringLiteral("Database"), TestEnv::value("SPOOLEX_TEST_DSN"));
    setDefault(options, QStringLiteral("DatabaseName"), TestEnv::value("SPOOLEX_TEST_MYSQL_DB"));
    setDefault(options, QStringLiteral("DatabaseDriverName"), QStringLiteral("MYSQL"));
    setDefault(options, QStringLiteral("UseSQLUser"), QStringLiteral("1"));
    setDefault(options, QStringLiteral("DatabaseUser"), TestEnv::value("SPOOLEX_TEST_MYSQL_USER"));
    setDefault(options, QStringLiteral("DatabasePW"), TestEnv::value("SPOOLEX_TEST_MYSQL_PASSWORD"));
    if (!ini.save(why))
        return false;

    ServiceEnvironment environment;
    // /K= names the KELVOR base in the temporary folder, matching iniPath(). extraArguments follow
    // the two fixed arguments.
    environment.arguments = QStringList{QStringLiteral("/K=") + m_folderPath + QStringLiteral("/KELVOR"),
                                        QStringLiteral("/U=MEIER")} +
                            extraArguments;
    // The common-documents folder is only named here; setUp creates just "update" and "forms".
    environment.folders.commonDocuments = m_folderPath + QStringLiteral("/common");
    environment.folders.windows = m_folderPath;
    environment.folders.program = m_folderPath;
    environment.names.computerName = QStringLiteral("PRINTSRV");
    environment.names.userName = QStringLiteral("spooler");
    m_service = std::make_unique<Service>(environment, m_dialogs, m_clock);
    return true;
}

bool ServiceFixture::setUpAndStart(QString *why, const QByteArray &extraIni)
{
    if (!setUp(why, extraIni))
        return false;
    // The messages the service showed through the scripted dialogs are joined with " | " to
    // explain why start() failed.
    if (!m_service->start()) {
        *why = QStringLiteral("start failed: ") + m_dialogs.messageTexts().join(QStringLiteral(" | "));
        return false;
    }
    // The lambda captures this; the destructor resets m_service before any other member goes, so
    // the fixture is still alive whenever the observer could run.
    m_service->jobContext()->completionObserver = [this](const QStringList &lines) {
        m_completions.append(lines);
    };
    return true;
}

bool ServiceFixture::exec(const QString &statement)
{
    QSqlQuery query(direct());
    if (!query.exec(statement)) {
        // The failing statement and the driver's error are logged, because callers such as
        // addDepartment ignore the result.
        qWarning("%s: %s", qPrintable(statement), qPrintable(query.lastError().text()));
        return false;
    }
    return true;
}

QVariant ServiceFixture::scalar(const QString &statement)
{
    QSqlQuery query(direct());
    // A failed query or an empty result gives a null QVariant. count() then turns it into 0, which
    // cannot be told apart from zero matching rows.
    if (!query.exec(statement) || !query.next())
        return {};
    return query.value(0);
}

int ServiceFixture::count(const QString &condition)
{
    // The condition is raw SQL appended after WHERE. For example, count("PRINTSTATUS=0") counts
    // unprinted jobs, and "1=1" counts all jobs.
    return scalar(QStringLiteral("SELECT COUNT(*) FROM spoolex WHERE ") + condition).toInt();
}

QVariantMap ServiceFixture::row(int id)
{
    QVariantMap values;
    QSqlQuery query(direct());
    // An unknown or deleted ID gives an empty map.
    if (!query.exec(QStringLiteral("SELECT * FROM spoolex WHERE ID=%1").arg(id)) || !query.next())
        return values;
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        values.insert(record.fieldName(i).toUpper(), query.value(i));
    return values;
}

namespace {

// A MariaDB string literal. Values go in as literals: Qt's ODBC driver hands bound strings to the
// MariaDB driver with a stray terminating NUL.
QString literal(const QString &text)
{
    QString escaped = text;
    // Backslashes are doubled because MariaDB reads them as escapes in literals, and quotes are
    // doubled to stay inside the literal. For example, a'b\c becomes 'a''b\\c'.
    escaped.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
    escaped.replace(QStringLiteral("'"), QStringLiteral("''"));
    return u'\'' + escaped + u'\'';
}

QString literal(const QVariant &value)
{
    // A non-null value is inserted unquoted, so job.status goes in as a number. A null value
    // becomes SQL NULL.
    if (value.isNull())
        return QStringLiteral("NULL");
    return value.toString();
}

} // namespace

int ServiceFixture::insertJob(const Job &job)
{
    // An invalid enteredAt leaves EINGANGSDATUM NULL. Otherwise it becomes a quoted date-time
    // literal such as '2018-12-24 13:05:09'.
    const QString at = job.enteredAt.isValid()
                           ? literal(job.enteredAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                           : QStringLiteral("NULL");
    if (!exec(QStringLiteral("INSERT INTO spoolex (PRINTSTATUS, ABTEILUNG, NUMMER, PRINTART, EINGANGSUSER, "
                             "EINGANGSDATUM, INVENTARNR, FILIALE) VALUES (%1, %2, %3, %4, %5, %6, %7, %8)")
                  .arg(literal(job.status), literal(job.department), QString::number(job.number),
                       QString::number(job.kind), literal(job.enteredBy), at, literal(job.inventoryNumber),
                       literal(job.branch))))
        return -1;
    // Returns the highest ID after the insert, which is the new job as long as nothing else
    // inserts meanwhile. A failed insert returns -1 instead.
    return scalar(QStringLiteral("SELECT MAX(ID) FROM spoolex")).toInt();
}

void ServiceFixture::addDepartment(const QString &name)
{
    // QString::arg fills every %1, so the name is stored both as variant and as text.
    exec(QStringLiteral("INSERT INTO tarparam (PARAMNAME, PARAMVARIANTE, PARAMTEXT1, BESCHREIBUNG) "
                        "VALUES ('PrintAbt', %1, %1, 'Abteilungsname')")
             .arg(literal(name)));
}

void ServiceFixture::setParam(const QString &name, const QString &variant, const QString &value)
{
    // REPLACE replaces a row that clashes on a unique key instead of failing, so setting a
    // parameter twice is allowed.
    exec(QStringLiteral("REPLACE INTO tarparam (PARAMNAME, PARAMVARIANTE, PARAMTEXT1) VALUES (%1, %2, %3)")
             .arg(literal(name), literal(variant), literal(value)));
}

void ServiceFixture::installStandInFormProgram(int exitCode, const QByteArray &sleepSeconds,
                                               const QByteArray &then)
{
    // Written in the program folder set in setUp under an .exe name, but run as a shell script
    // through its #! line.
    const QString path = m_folderPath + QStringLiteral("/MeridanFormPrint.exe");
    QFile script(path);
    script.open(QIODevice::WriteOnly | QIODevice::Truncate);
    // Each call appends its working folder, its arguments and an "end" line to calls.txt next to
    // the script. It then sleeps, runs `then` and exits. For example, exitCode 3 with sleepSeconds
    // "1" gives "sleep 1" and "exit 3".
    script.write("#!/bin/sh\n"
                 "out=\"$(dirname \"$0\")/calls.txt\"\n"
                 "{ printf 'cwd=%s\\n' \"$PWD\"; for a in \"$@\"; do printf 'arg=%s\\n' \"$a\"; done; "
                 "printf 'end\\n'; } >> \"$out\"\n"
                 "sleep " +
                 sleepSeconds + "\n" + then +
                 "\n"
                 "exit " +
                 QByteArray::number(exitCode) + "\n");
    script.close();
    // Read and execute for everyone, so the script runs whichever user starts it.
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                          QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
}

QList<QStringList> ServiceFixture::standInCalls() const
{
    QList<QStringList> calls;
    QFile file(m_folderPath + QStringLiteral("/calls.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return calls;
    QStringList current;
    // Lines are grouped into one call up to each "end". A call that has not yet written "end",
    // such as one still sleeping, is not returned.
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line == "end") {
            calls.append(current);
            current.clear();
        } else if (!line.isEmpty()) {
            current.append(QString::fromUtf8(line));
        }
    }
    return calls;
}

void ServiceFixture::installRecorder(const QString &path)
{
    QFile script(path);
    script.open(QIODevice::WriteOnly | QIODevice::Truncate);
    // The arguments go to a temporary file that is then renamed to .calls in the same folder. A
    // test polling for .calls never sees a half-written list, and each run replaces the previous
    // run's list.
    script.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.calls.tmp\"\n"
                 "mv \"$0.calls.tmp\" \"$0.calls\"\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}
