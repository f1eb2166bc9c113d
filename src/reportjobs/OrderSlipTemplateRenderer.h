#pragma once

#include "jobs/OrderSlipPrinter.h"

#include <QDateTime>
#include <QString>

class ReportDataSet;

#include <memory>

// The output of vehicle loading slips (kind 4) and packing slips (kind 5), after the order
// lookups: when the department's form setting of the kind is not empty, that template from the
// kind's folder is rendered with two data sets - "Auftrag" (the order's MAUFKO data) and the
// job's own row ("Ladefahrzeug" from LADEFAHRZEUGE, "Packstueck" from PACKSTUECK_KOPF) - printed
// with the kind's printer and copies and, with "create PDF" on, written into the order's document
// folder (TARPARAM DOKUMENTE / ORDNER_AUFTR with the order's values for its placeholders).
// With an empty form setting nothing is output and the job is done.
class OrderSlipTemplateRenderer : public OrderSlipRenderer
{
public:
    explicit OrderSlipTemplateRenderer(int kind);

    bool render(const PrintJob &job, const OrderSlipData &order, JobContext &context,
                QString &lastErrorMessage) override;

    // "Auftrag": one row with AUFTRNR, ADRNR, ADRKURZNAME, ANSPRPARTNER, VERANSTNAME, VERANSTORT,
    // STATUSTEXT, FILIALE.
    static std::unique_ptr<ReportDataSet> orderDataSet(const OrderSlipData &order);
    // "Ladefahrzeug" (kind 4) or "Packstueck" (kind 5).
    static QString rowDataSetName(int kind);
    // The order's document folder template as stored (TARPARAM DOKUMENTE / ORDNER_AUFTR).
    static QString storedDocumentFolder(JobContext &context);
    // The stored template with the order's values for its placeholders (cleaned, see
    // FolderPlaceholders::fill).
    static QString documentFolder(const OrderSlipData &order, const QString &stored);
    // Makes `folder` exist: all missing levels below the template's fixed part are created, the
    // fixed part itself must exist. False when that is not possible.
    static bool prepareDocumentFolder(const QString &folder, const QString &folderTemplate);
    // "Fahrzeug-Ladeschein 31 10-12-2024-15-42-07.pdf" / "Packzettel 41 ...".
    static QString pdfFileName(int kind, int id, const QDateTime &at);

private:
    int m_kind;
};
