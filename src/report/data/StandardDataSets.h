#pragma once

#include "report/data/SqlQueryDataSet.h"

#include <QString>
#include <QStringList>

#include <memory>

class QSqlQuery;

// The two data sets the service offers to its templates, over the queries that the label and
// inspection-slip printing open. Names and fields are part of the contract with existing
// templates and must not change.
class StandardDataSets
{
public:
    // "Einzelartikel": one single article with its article data, for barcode and QR-code labels.
    static QString articleName();
    static QStringList articleFields();
    static std::unique_ptr<SqlQueryDataSet> article(QSqlQuery &query);

    // "Prüfzettel": one inspection slip with its article and single-article data; "ID" and
    // "ID_STRING" are in the data but hidden from templates.
    static QString inspectionSlipName();
    static QStringList inspectionSlipFields();
    static QStringList inspectionSlipHiddenFields();
    static std::unique_ptr<SqlQueryDataSet> inspectionSlip(QSqlQuery &query);
};
