#pragma once

#include <QString>

class SqlGateway;
class SqlQuery;

// Opens the queries behind the templates' data sets and leaves them open for the engine (and for
// the designer's sample data). The busy cursor shows while the statement runs and is taken back
// also when it fails; gateway errors pass on as SilentAbort after they were shown.
namespace ReportQueries {

// Query object names, shown in error messages.
QString articleQueryName();        // "qryArtikel"
QString inspectionSlipQueryName(); // "qryPRUEFZETTEL"

// The article query of labels on the inventory number ("Einzelartikel").
void openArticleForLabel(SqlGateway &gateway, SqlQuery &qryArtikel, const QString &inventoryNumber,
                         const QString &groupColumn);

// The inspection-slip query on the slip's ID ("Prüfzettel").
void openInspectionSlip(SqlGateway &gateway, SqlQuery &qryPruefzettel, int id);

} // namespace ReportQueries
