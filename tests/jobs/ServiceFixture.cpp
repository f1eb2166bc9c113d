#include "ServiceFixture.h"

#include "common/TestEnv.h"
#include "jobs/JobContext.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {
const QString kDirect = QStringLiteral("fixture-direct");
}

ServiceFixture::ServiceFixture() : m_clock(QDateTime(QDate(2018, 12, 24), QTime(13, 5, 9))) {}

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
    return QSqlDatabase::database(kDirect, false);
}

QString ServiceFixture::iniPath() const
{
    return m_folderPath + QStringLiteral("/KELVOR.INI");
}

bool ServiceFixture::setUp(QString *why, const QByteArray &extraIni, const QStringList &extraArguments)
{
    m_service.reset();
    m_completions.clear();
    m_dialogs.clear();
    m_clock.set(QDateTime(QDate(2018, 12, 24), QTime(13, 5, 9)));
    if (!TestEnv::mariaDbAvailable(why))
        return false;
    if (!direct().isOpen()) {
        QSqlDatabase db = TestEnv::openMariaDb(kDirect);
        if (!db.isOpen()) {
            *why = db.lastError().text();
            return false;
        }
    }
    if (!TestEnv::clearTables(direct(), {QStringLiteral("spoolex"), QStringLiteral("tarparam"), QStringLiteral("maufko"),
                                         QStringLiteral("ladefahrzeuge"), QStringLiteral("packstueck_kopf")})) {
        *why = QStringLiteral("cannot clear the tables");
        return false;
    }

    m_folder = std::make_unique<QTemporaryDir>();
    m_folderPath = m_folder->path();
    QDir(m_folderPath).mkpath(QStringLiteral("update"));
    QFile ini(iniPath());
    if (!ini.open(QIODevice::WriteOnly))
        return false;
    const QByteArray text = "[Path]\r\nProg=" + m_folderPath.toUtf8() + "\r\nUpdate=" + m_folderPath.toUtf8() +
                            "/update\r\nForm=" + m_folderPath.toUtf8() +
                            "/forms\r\n[Options]\r\nDatabase=" + TestEnv::value("SPOOLEX_TEST_DSN").toUtf8() +
                            "\r\nDatabaseName=" + TestEnv::value("SPOOLEX_TEST_MYSQL_DB").toUtf8() +
                            "\r\nDatabaseDriverName=MYSQL\r\nUseSQLUser=1\r\nDatabaseUser=" +
                            TestEnv::value("SPOOLEX_TEST_MYSQL_USER").toUtf8() +
                            "\r\nDatabasePW=" + TestEnv::value("SPOOLEX_TEST_MYSQL_PASSWORD").toUtf8() + "\r\n" + extraIni;
    ini.write(text);
    ini.close();

    ServiceEnvironment environment;
    environment.arguments = QStringList{QStringLiteral("/K=") + m_folderPath + QStringLiteral("/KELVOR"),
                                        QStringLiteral("/U=MEIER")} +
                            extraArguments;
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
    if (!m_service->start()) {
        *why = QStringLiteral("start failed: ") + m_dialogs.messageTexts().join(QStringLiteral(" | "));
        return false;
    }
    m_service->jobContext()->completionObserver = [this](const QStringList &lines) { m_completions.append(lines); };
    return true;
}

bool ServiceFixture::exec(const QString &statement)
{
    QSqlQuery query(direct());
    if (!query.exec(statement)) {
        qWarning("%s: %s", qPrintable(statement), qPrintable(query.lastError().text()));
        return false;
    }
    return true;
}

QVariant ServiceFixture::scalar(const QString &statement)
{
    QSqlQuery query(direct());
    if (!query.exec(statement) || !query.next())
        return {};
    return query.value(0);
}

int ServiceFixture::count(const QString &condition)
{
    return scalar(QStringLiteral("SELECT COUNT(*) FROM spoolex WHERE ") + condition).toInt();
}

QVariantMap ServiceFixture::row(int id)
{
    QVariantMap values;
    QSqlQuery query(direct());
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
    escaped.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
    escaped.replace(QStringLiteral("'"), QStringLiteral("''"));
    return u'\'' + escaped + u'\'';
}

QString literal(const QVariant &value)
{
    if (value.isNull())
        return QStringLiteral("NULL");
    return value.toString();
}

} // namespace

int ServiceFixture::insertJob(const Job &job)
{
    const QString at = job.enteredAt.isValid()
                           ? literal(job.enteredAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                           : QStringLiteral("NULL");
    if (!exec(QStringLiteral("INSERT INTO spoolex (PRINTSTATUS, ABTEILUNG, NUMMER, PRINTART, EINGANGSUSER, "
                             "EINGANGSDATUM, INVENTARNR, FILIALE) VALUES (%1, %2, %3, %4, %5, %6, %7, %8)")
                  .arg(literal(job.status), literal(job.department), QString::number(job.number),
                       QString::number(job.kind), literal(job.enteredBy), at, literal(job.inventoryNumber),
                       literal(job.branch))))
        return -1;
    return scalar(QStringLiteral("SELECT MAX(ID) FROM spoolex")).toInt();
}

void ServiceFixture::addDepartment(const QString &name)
{
    exec(QStringLiteral("INSERT INTO tarparam (PARAMNAME, PARAMVARIANTE, PARAMTEXT1, BESCHREIBUNG) "
                        "VALUES ('PrintAbt', %1, %1, 'Abteilungsname')")
             .arg(literal(name)));
}

void ServiceFixture::setParam(const QString &name, const QString &variant, const QString &value)
{
    exec(QStringLiteral("REPLACE INTO tarparam (PARAMNAME, PARAMVARIANTE, PARAMTEXT1) VALUES (%1, %2, %3)")
             .arg(literal(name), literal(variant), literal(value)));
}

void ServiceFixture::installStandInFormProgram(int exitCode)
{
    const QString path = m_folderPath + QStringLiteral("/MeridanFormPrint.exe");
    QFile script(path);
    script.open(QIODevice::WriteOnly | QIODevice::Truncate);
    script.write("#!/bin/sh\n"
                 "out=\"$(dirname \"$0\")/calls.txt\"\n"
                 "{ printf 'cwd=%s\\n' \"$PWD\"; for a in \"$@\"; do printf 'arg=%s\\n' \"$a\"; done; "
                 "printf 'end\\n'; } >> \"$out\"\n"
                 "exit " +
                 QByteArray::number(exitCode) + "\n");
    script.close();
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
