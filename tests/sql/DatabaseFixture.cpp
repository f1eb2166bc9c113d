/*
 * Opens a test database for a named backend: the test MariaDB with its tarparam and spoolex tables
 * emptied, or an SQLite file in the fixture's temporary directory, under a connection named after
 * the backend. After a successful open it builds a new query registry holding the standard names,
 * plus a gateway with an empty table prefix that appends its protocol lines to m_protocol.
 * Checking statements bypass the gateway and run on the named connection after their table markers
 * are rewritten for the database type. close drops the gateway and registry before it removes the
 * connection.
 */
#include "DatabaseFixture.h"

#include "common/TestEnv.h"
#include "sql/TableMarker.h"

#include <QSqlError>
#include <QSqlQuery>

bool DatabaseFixture::open(const QString &backend, QString *why)
{
    // Closing first lets open be called again on the same fixture. The dialogs and protocol are
    // cleared so a reopened fixture starts without leftover messages or lines.
    close();
    m_dialogs.clear();
    m_protocol.clear();
    m_connectionName = QStringLiteral("sqltest-") + backend;
    QSqlDatabase db;
    if (backend == QLatin1String("mariadb")) {
        if (!TestEnv::mariaDbAvailable(why))
            return false;
        m_type = DatabaseType::MySQL;
        db = TestEnv::openMariaDb(m_connectionName);
        // Tables are cleared only on an open connection. A failed open falls through to the check
        // below, which reports the driver's error text.
        if (db.isOpen() &&
            !TestEnv::clearTables(db, {QStringLiteral("tarparam"), QStringLiteral("spoolex")})) {
            *why = QStringLiteral("cannot clear the test tables");
            return false;
        }
    } else {
        m_type = DatabaseType::SQLite;
        db = TestEnv::openSqlite(m_connectionName, m_dir.filePath(QStringLiteral("spoolex.sqlite")));
    }
    if (!db.isOpen()) {
        *why = QStringLiteral("cannot open the database: ") + db.lastError().text();
        return false;
    }
    m_queries = std::make_unique<QueryRegistry>();
    m_queries->addAll(QueryRegistry::standardNames());
    makeGateway(QString());
    return true;
}

void DatabaseFixture::makeGateway(const QString &prefix)
{
    // Each call replaces the previous gateway. The gateway gets an empty ReopenFunction and a
    // callback that collects protocol lines in the fixture.
    m_gateway = std::make_unique<SqlGateway>(SqlContext{m_type, prefix}, m_dialogs, m_connectionName,
                                             SqlGateway::ReopenFunction(),
                                             [this](const QString &line) { m_protocol.append(line); });
}

void DatabaseFixture::setTablePrefix(const QString &prefix)
{
    makeGateway(prefix);
}

void DatabaseFixture::close()
{
    m_gateway.reset();
    m_queries.reset();
    if (!m_connectionName.isEmpty() && QSqlDatabase::contains(m_connectionName)) {
        {
            // The handle is fetched without opening and lives only in this block, so no copy is
            // held when removeDatabase runs; Qt warns when a connection is removed while still in
            // use.
            QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_connectionName);
    }
}

QString DatabaseFixture::rewritten(const QString &statement) const
{
    // The rewrite always uses an empty prefix, so checks reach the unprefixed tables even after
    // setTablePrefix.
    return TableMarker::applyTablePrefix(statement, SqlContext{m_type, QString()});
}

bool DatabaseFixture::exec(const QString &statement)
{
    QSqlQuery query(database());
    if (query.exec(rewritten(statement)))
        return true;
    qWarning("%s: %s", qPrintable(rewritten(statement)), qPrintable(query.lastError().text()));
    return false;
}

QVariant DatabaseFixture::scalar(const QString &statement)
{
    QSqlQuery query(database());
    if (!query.exec(rewritten(statement))) {
        qWarning("%s: %s", qPrintable(rewritten(statement)), qPrintable(query.lastError().text()));
        return {};
    }
    // With no rows the result is an invalid QVariant, the same as on an error.
    return query.next() ? query.value(0) : QVariant();
}

int DatabaseFixture::count(const QString &tableAndCondition)
{
    // An invalid scalar converts to 0, so a failed count and an empty table both give 0.
    return scalar(QStringLiteral("SELECT COUNT(*) FROM ") + tableAndCondition).toInt();
}

QString DatabaseFixture::clientError(const QString &statement)
{
    QSqlQuery query(database());
    if (query.exec(rewritten(statement)))
        return QString();
    // An empty string means the statement succeeded.
    return query.lastError().text().trimmed();
}
