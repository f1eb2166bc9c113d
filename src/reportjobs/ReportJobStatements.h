#pragma once

#include "config/DatabaseType.h"

#include <QString>
#include <QStringList>

// The statements behind template printing, one list element per line, with the "~" table marker.
// Their texts are read by database administrators at the sites and compared by tests character
// for character.
namespace ReportJobStatements {

// The article query of labels (data set "Einzelartikel"): one single article by its inventory
// number, with its article, set name and the top-level group from `groupColumn` ("OBERGRUPPE", or
// "BEREICH" for TARMO-Professional), which is one of those two fixed names, never operator text.
QStringList articleForLabel(const QString &inventoryNumber, const QString &groupColumn, DatabaseType type);

// The inspection-slip query (data set "Prüfzettel"): the slip with its article and single article.
QStringList inspectionSlip(int id);

// The designer's sample rows: the smallest inventory number of the single articles (column I) and
// the highest inspection-slip ID (column ID); NULL when the table is empty.
QStringList smallestInventoryNumber();
QStringList highestInspectionSlipId();

// Article number, inventory number and single-article number of a slip.
QStringList inspectionSlipHeader(int id);

// The highest running number in the article's document list (column MAXNR, NULL for none).
QStringList highestDocumentNumber(const QString &articleNumber, DatabaseType type);

// A new entry of the article's document list: the file name without folder, PFADNAME a single
// backslash (the shared document folder, as the product family's programs read it), BILDKENNZ 0,
// and the single article the slip belongs to (0 for none).
QStringList insertDocumentLink(const QString &articleNumber, int runningNumber, const QString &fileName,
                               int singleArticleNumber, DatabaseType type);

// The order data of kinds 4 and 5, for the "Auftrag" data set of their templates.
QStringList orderForTemplate(int orderNumber);

// The job's own row: the loaded vehicle (kind 4) or the package (kind 5).
QStringList vehicleRow(int id);
QStringList packageRow(int id);

} // namespace ReportJobStatements
