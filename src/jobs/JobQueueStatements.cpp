/*
 * Builds the text of the polling cycle's queue reads. The where clause is made from the operator's
 * filter, and the queue select orders its rows by entry date. Two fixed statements give an empty
 * result and the count of failed jobs.
 */
#include "jobs/JobQueueStatements.h"

#include "sql/SqlLiterals.h"

#include <algorithm>

namespace JobQueueStatements {

QString whereClause(const JobQueueFilter &filter, DatabaseType type)
{
    QString where = QStringLiteral("WHERE (EINGANGSDATUM >= ") + sqlDateLiteral(filter.dateFrom, type) +
                    QStringLiteral(" or EINGANGSDATUM is null)");
    // The department condition is an exact match and is left out when no department is set.
    if (!filter.department.isEmpty())
        where += QStringLiteral(" and ABTEILUNG=") + sqlStringLiteral(filter.department, 0, type);
    // When every kind is checked, no kind condition is added. With only kinds 1 and 3 checked, the
    // loop appends " AND (  PRINTART = 1  OR PRINTART = 3  ) ".
    const bool all = std::all_of(filter.kinds.begin(), filter.kinds.end(), [](bool on) { return on; });
    if (!all) {
        QString kinds;
        for (int kind = 1; kind <= int(filter.kinds.size()); ++kind) {
            if (!filter.kinds[kind - 1])
                continue;
            kinds += (kinds.isEmpty() ? QStringLiteral(" PRINTART = ") : QStringLiteral(" OR PRINTART = ")) +
                     QString::number(kind) + QStringLiteral(" ");
        }
        where += QStringLiteral(" AND ( ") + kinds + QStringLiteral(" ) ");
    }
    return where;
}

QString queue(const JobQueueFilter &filter, DatabaseType type)
{
    return QStringLiteral("SELECT * FROM ~SPOOLEX ") + whereClause(filter, type) +
           QStringLiteral(" ORDER BY EINGANGSDATUM");
}

QString emptyQueue()
{
    return QStringLiteral("SELECT * FROM ~SPOOLEX WHERE 0 = 1");
}

QString failedCount()
{
    return QStringLiteral("SELECT count( * ) as A FROM ~SPOOLEX WHERE PRINTSTATUS=2");
}

} // namespace JobQueueStatements
