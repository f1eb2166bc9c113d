#pragma once

#include "jobs/JobPrinter.h"

#include <QString>

// Inspection slips (kind 6, NUMMER = PRUEFZETTEL.ID): printed from the department's template in
// the folder "LagerPruefzettel" with the data set "Prüfzettel". With "create PDF" on, the slip is
// also written as a PDF below the document folder (TARPARAM DOKUMENTE / ORDNER_PRUEFZET), in a
// folder per article, and - unless the link setting is off or the operator ticked "Ohne
// Dok.verknüpfung" - recorded in the article's document list (MARTBILD) under the next running
// number.
//
// The department is checked by the job loop. The job fails with a note (nothing printed, nothing
// recorded) when the slip does not exist, no template is set or it cannot be read, the copies
// setting is not a whole number, the PDF cannot be written, the printer is not among the system's
// printers, or the engine fails. Database errors pass on; an error while recording the link comes
// after printing, so the slip is printed but the job stays unmarked.
class InspectionSlipPrinter : public JobPrinter
{
public:
    bool print(const PrintJob &job, JobContext &context, QString &lastErrorMessage) override;

    // The document folder: the parameter without its padding, placeholders removed (all values
    // empty).
    static QString documentFolder(JobContext &context);

    static QString slipNotFoundNote(int id);
    static QString noDocumentFolderNote();
};
