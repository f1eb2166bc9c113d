#pragma once

#include "report/data/MemoryDataSet.h"

#include <QList>
#include <QString>

#include <memory>

class ReportDataSet;
class SqlGateway;

// Real data for the template designer: one row of the database copied into the two data sets the
// templates know, "Einzelartikel" (the single article with the smallest inventory number) and
// "Prüfzettel" (the inspection slip with the highest ID). The row is read with the same
// statements as label and inspection-slip printing, on query objects of its own that are closed
// again before the designer opens: a print job running while the designer is open neither sees
// nor moves the designer's data, and the designer's data stay as they were read.
class DesignerSampleData
{
public:
    // Kind 7 (labels; also the QR-code templates, which share the folder) fills "Einzelartikel",
    // kind 6 "Prüfzettel"; both data sets are present, only that kind's one is enabled.
    // A failing statement has been shown by the gateway and passes on as SilentAbort, as does a
    // connection that is down. Without any single article (inspection slip), the data set is
    // there without a row.
    static DesignerSampleData read(SqlGateway &gateway, int kind, const QString &groupColumn);

    // The key of the sample row: empty (or 0) when there is none.
    const QString &inventoryNumber() const { return m_inventoryNumber; }
    int inspectionSlipId() const { return m_inspectionSlipId; }

    MemoryDataSet &article() const { return *m_article; }
    MemoryDataSet &inspectionSlip() const { return *m_inspectionSlip; }
    // Both data sets, article first; owned by this object.
    QList<ReportDataSet *> dataSets() const;

    // Query object names, shown in error messages.
    static QString sampleQueryName();         // "qryDesignerMuster"
    static QString articleQueryName();        // "qryDesignerArtikel"
    static QString inspectionSlipQueryName(); // "qryDesignerPruefzettel"

private:
    DesignerSampleData();

    QString m_inventoryNumber;
    int m_inspectionSlipId = 0;
    std::unique_ptr<MemoryDataSet> m_article;
    std::unique_ptr<MemoryDataSet> m_inspectionSlip;
};
