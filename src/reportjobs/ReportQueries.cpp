#include "reportjobs/ReportQueries.h"

#include "platform/Dialogs.h"
#include "reportjobs/ReportJobStatements.h"
#include "sql/SqlGateway.h"

namespace {

class BusyCursor
{
public:
    explicit BusyCursor(Dialogs &dialogs) : m_dialogs(dialogs) { m_dialogs.setBusy(true); }
    ~BusyCursor() { m_dialogs.setBusy(false); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;

private:
    Dialogs &m_dialogs;
};

} // namespace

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
    const BusyCursor busy(gateway.dialogs());
    gateway.openQueryLines(qryArtikel, ReportJobStatements::articleForLabel(inventoryNumber, groupColumn,
                                                                            gateway.databaseType()));
}

void openInspectionSlip(SqlGateway &gateway, SqlQuery &qryPruefzettel, int id)
{
    const BusyCursor busy(gateway.dialogs());
    gateway.openQueryLines(qryPruefzettel, ReportJobStatements::inspectionSlip(id));
}

QString topGroupColumn(int programFamily)
{
    return programFamily == 1 ? QStringLiteral("BEREICH") : QStringLiteral("OBERGRUPPE");
}

} // namespace ReportQueries
