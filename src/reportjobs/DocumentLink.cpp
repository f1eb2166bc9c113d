/*
 * Adds one entry to an article's document list: reads the current highest running number, resets
 * that query, then inserts the next number with a second query.
 */
#include "reportjobs/DocumentLink.h"

#include "reportjobs/ReportJobStatements.h"
#include "sql/FieldReaders.h"
#include "sql/SqlGateway.h"

namespace DocumentLink {

int add(SqlGateway &gateway, SqlQuery &qry1, SqlQuery &qryInsert, const QString &articleNumber,
        const QString &fileName, int singleArticleNumber)
{
    const DatabaseType type = gateway.databaseType();
    gateway.openQueryLines(qry1, ReportJobStatements::highestDocumentNumber(articleNumber, type));
    // Example: a highest number of 4 gives 5; an article with no entries gets 1.
    const int runningNumber = fieldAsIntegerOrZero(qry1, QStringLiteral("MAXNR")) + 1;
    gateway.resetQuery(qry1);
    gateway.execQueryLines(qryInsert, ReportJobStatements::insertDocumentLink(
                                          articleNumber, runningNumber, fileName, singleArticleNumber, type));
    return runningNumber;
}

} // namespace DocumentLink
