#include "jobs/JobClaim.h"

#include "sql/OdbcBlockFetch.h"
#include "sql/SqlGateway.h"
#include "sql/SqlLiterals.h"
#include "sql/SqlQuery.h"

#include <QSqlQuery>

namespace {

// MySQL/MariaDB lock names are at most 64 characters and shared by every database on the
// server: a digest of database and table prefix keeps two queues on one server apart.
QString mySqlLockName(const QString &tablePrefix, int id)
{
    return QStringLiteral(
               "CONCAT('spoolex.', LEFT(SHA1(CONCAT(IFNULL(DATABASE(), ''), '|', %1)), 16), '.', %2)")
        .arg(sqlStringLiteral(tablePrefix, 0, DatabaseType::MySQL), sqlIntegerText(id));
}

// Application locks of SQL Server belong to the current database; 255 characters at most.
QString msSqlResource(const QString &tablePrefix, int id)
{
    return sqlStringLiteral(QStringLiteral("spoolex.") + tablePrefix + u'.' + sqlIntegerText(id), 0,
                            DatabaseType::MSSQL);
}

} // namespace

bool JobClaim::supported(DatabaseType type)
{
    return type == DatabaseType::MySQL || type == DatabaseType::MSSQL;
}

QStringList JobClaim::claimStatement(DatabaseType type, const QString &tablePrefix, int id)
{
    switch (type) {
    case DatabaseType::MySQL:
        return {QStringLiteral("SELECT GET_LOCK(") + mySqlLockName(tablePrefix, id) +
                QStringLiteral(", 0) AS A")};
    case DatabaseType::MSSQL:
        // sp_getapplock returns 0 (granted) or 1 (granted after a wait); -1 is a time-out (held
        // elsewhere); below that an error. Mapped to the 1/0 of the MySQL statement.
        return {QStringLiteral("SET NOCOUNT ON;"), QStringLiteral("DECLARE @r int;"),
                QStringLiteral("EXEC @r = sp_getapplock @Resource = ") + msSqlResource(tablePrefix, id) +
                    QStringLiteral(", @LockMode = 'Exclusive', @LockOwner = 'Session', @LockTimeout = 0;"),
                QStringLiteral("SELECT CASE WHEN @r >= 0 THEN 1 WHEN @r = -1 THEN 0 ELSE NULL END AS A")};
    default:
        return {};
    }
}

QStringList JobClaim::releaseStatement(DatabaseType type, const QString &tablePrefix, int id)
{
    switch (type) {
    case DatabaseType::MySQL:
        return {QStringLiteral("SELECT RELEASE_LOCK(") + mySqlLockName(tablePrefix, id) +
                QStringLiteral(") AS A")};
    case DatabaseType::MSSQL:
        return {QStringLiteral("EXEC sp_releaseapplock @Resource = ") + msSqlResource(tablePrefix, id) +
                QStringLiteral(", @LockOwner = 'Session'")};
    default:
        return {};
    }
}

QStringList JobClaim::rereadStatement(int id)
{
    return {QStringLiteral("SELECT * FROM ~SPOOLEX WHERE ID=") + sqlIntegerText(id)};
}

JobClaim::JobClaim(SqlGateway &gateway, SqlQuery &query, QString tablePrefix)
    : m_gateway(gateway), m_query(query), m_tablePrefix(std::move(tablePrefix))
{
}

JobClaim::Result JobClaim::claim(int id, PrintJob *current)
{
    const DatabaseType type = m_gateway.databaseType();
    m_gateway.openQueryLines(m_query, claimStatement(type, m_tablePrefix, id));
    const QVariant granted = m_query.value(QStringLiteral("A"));
    m_gateway.resetQuery(m_query);
    if (granted.isNull() || !granted.isValid() || granted.toInt() != 1)
        return Result::HeldElsewhere;
    ++m_held;

    // Another service may have completed the job between our read of the queue and the claim.
    QList<PrintJob> rows;
    try {
        if (m_gateway.openQueryLines(m_query, rereadStatement(id))) {
            if (QSqlQuery *result = m_query.sqlQuery())
                rows = PrintJob::readAll(*result);
        }
        m_gateway.resetQuery(m_query);
    } catch (...) {
        m_gateway.resetQuery(m_query);
        release(id);
        throw;
    }
    if (rows.isEmpty() || rows.first().status != 0) {
        release(id);
        return Result::Gone;
    }
    if (current)
        *current = rows.first();
    return Result::Claimed;
}

void JobClaim::release(int id) noexcept
{
    if (m_held > 0)
        --m_held;
    try {
        if (!m_gateway.isConnected())
            return;
        QSqlDatabase database = m_gateway.database();
        const QString statement =
            releaseStatement(m_gateway.databaseType(), m_tablePrefix, id).join(QStringLiteral("\r\n"));
        // Only its running counts, not its answer: on the driver's own road where there is one
        // (then it has run whatever the outcome but NotApplicable), else through Qt's driver.
        std::unique_ptr<QSqlQuery> answer;
        QSqlError error;
        if (OdbcBlockFetch::execute(database, statement, &answer, &error) ==
            OdbcBlockFetch::Outcome::NotApplicable) {
            QSqlQuery query(database);
            query.exec(statement);
        }
    } catch (...) {
    }
}
