/*
 * Opens the two data-set queries of the label and inspection-slip templates. Each function asks
 * ReportJobStatements for the statement lines and hands them to the gateway, which runs them on
 * the caller's query object and leaves it open.
 */
#include "reportjobs/ReportQueries.h"

#include "platform/Dialogs.h"
#include "reportjobs/ReportJobStatements.h"
#include "sql/SqlGateway.h"

namespace ReportQueries {

QString articleQueryName()
{
    return QStringLiteral("qryArtikel");
}

QString inspectionSlipQueryName()
{
    return QStringLiteral("qryPRUEFZETTEL");
}

void openArticleForLabel(SqlGateway &gateway, SqlQuery &qryArtikel, const QString &inventoryNumber,
                         const QString &groupColumn)
{
    const BusyScope busy(gateway.dialogs());
    // The article statement is composed in the connected database's dialect; the slip statement
    // needs no type.
    gateway.openQueryLines(qryArtikel, ReportJobStatements::articleForLabel(inventoryNumber, groupColumn,
                                                                            gateway.databaseType()));
}

void openInspectionSlip(SqlGateway &gateway, SqlQuery &qryPruefzettel, int id)
{
    const BusyScope busy(gateway.dialogs());
    gateway.openQueryLines(qryPruefzettel, ReportJobStatements::inspectionSlip(id));
}

} // namespace ReportQueries
