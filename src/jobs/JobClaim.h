#pragma once

#include "config/DatabaseType.h"
#include "jobs/PrintJob.h"

#include <QString>
#include <QStringList>

#include <optional>

class SqlGateway;
class SqlQuery;

// Keeps several services that poll one queue from printing the same job. Before a job is
// printed it is claimed with a database advisory lock that belongs to the claiming connection;
// the lock is released once the job is completed. A service that dies loses its connection and
// with it its locks, so the others take over its jobs at their next cycle.
//
// - MySQL/MariaDB: GET_LOCK with time-out 0 / RELEASE_LOCK. Lock names are server-wide, so the
//   name carries a digest of the database and the table prefix besides the job ID.
// - SQL Server: sp_getapplock / sp_releaseapplock with the session as owner (scoped to the
//   database by the server).
// - Other types have no claim statements; SQLite is kept to one service per database file by a
//   file lock at start instead.
//
// The claim statements run through the gateway on the loop's own query object: a database error
// is shown and passes on as SilentAbort like any other statement of the loop.
class JobClaim
{
public:
    enum class Result
    {
        Claimed,       // the lock is ours; the returned row is the job as it is now
        HeldElsewhere, // another service holds it: leave the job alone
        Gone,          // claimed, but the job is no longer unprinted (or deleted): released again
    };

    // Whether the database type has claim statements.
    static bool supported(DatabaseType type);

    // The statements, as lines for the gateway (table marker "~" where a table is named).
    // Claim: one row, column A: 1 claimed, 0 held by another session, anything else an error.
    static QStringList claimStatement(DatabaseType type, const QString &tablePrefix, int id);
    static QStringList releaseStatement(DatabaseType type, const QString &tablePrefix, int id);
    // Re-reads the job's row after the claim.
    static QStringList rereadStatement(int id);

    JobClaim(SqlGateway &gateway, SqlQuery &query, QString tablePrefix);

    // Claims job `id` and re-reads its row. On Claimed, *current receives the row as it is now.
    // Errors pass on as SilentAbort (after the gateway showed them).
    Result claim(int id, PrintJob *current);
    // Releases the claim; never throws. Skipped when the connection is gone (its locks went with
    // it). A failure is harmless: the job has been completed, and the lock goes at the latest
    // with the connection.
    void release(int id) noexcept;

    // The number of claims this object holds (for tests).
    int heldCount() const { return m_held; }

private:
    SqlGateway &m_gateway;
    SqlQuery &m_query;
    QString m_tablePrefix;
    int m_held = 0;
};

// Releases a claim when the scope ends, however it ends.
class JobClaimScope
{
public:
    JobClaimScope() = default;
    JobClaimScope(JobClaim *claim, int id) : m_claim(claim), m_id(id) {}
    ~JobClaimScope()
    {
        if (m_claim)
            m_claim->release(m_id);
    }
    JobClaimScope(const JobClaimScope &) = delete;
    JobClaimScope &operator=(const JobClaimScope &) = delete;

private:
    JobClaim *m_claim = nullptr;
    int m_id = 0;
};
