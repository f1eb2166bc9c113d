#pragma once

#include "jobs/JobPrinter.h"

// Barcode labels (kind 7) and QR-code labels (kind 8): one single article, found by the job's
// inventory number, printed from the department's template of the kind in the label folder
// ("Etiketten") with the data set "Einzelartikel". Both kinds run the same steps with their own
// printer, template and copies.
//
// The job fails with a note (and nothing is printed) when the department is not found, no
// template is set or it cannot be read, the copies setting is not a whole number, the printer is
// not among the system's printers, or the engine fails. An inventory number without article
// prints the template over an empty data set. Database errors pass on.
class LabelPrinter : public JobPrinter
{
public:
    explicit LabelPrinter(int kind);

    bool print(const PrintJob &job, JobContext &context, QString &lastErrorMessage) override;

private:
    int m_kind;
};
