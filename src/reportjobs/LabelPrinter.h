#pragma once

#include "jobs/JobPrinter.h"

// Barcode labels (kind 7) and QR-code labels (kind 8): one single article, found by the job's
// inventory number, printed from the department's template of the kind in the label folder
// ("Etiketten") with the data set "Einzelartikel". Both kinds run the same steps with their own
// printer, template and copies.
//
// The job fails with a note (and nothing is printed) when the department is not found, no single
// article has the inventory number, no template is set or it cannot be read, the copies setting
// is not a whole number from 0 to 9, the printer is not among the system's printers, or the
// engine fails. Database errors pass on (SilentAbort after the gateway showed them).
class LabelPrinter : public JobPrinter
{
public:
    explicit LabelPrinter(int kind);

    bool print(const PrintJob &job, JobContext &context, QString &lastErrorMessage) override;

    // "Einzelartikel "X" nicht gefunden!"
    static QString articleNotFoundNote(const QString &inventoryNumber);

private:
    int m_kind;
};
