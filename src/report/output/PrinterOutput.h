#pragma once

#include "report/paint/PreparedReport.h"
#include "report/model/ReportResult.h"

#include <QString>

class CupsPrintSystem;

// Sends prepared pages to a system printer without a dialog. An empty name means the system's
// default printer; a name the system does not know is an error (the print system would
// otherwise quietly use the default printer). Zero or fewer copies print one.
//
// Where the print system is CUPS (SPOOLEX_CUPS_PRINTING), the pages become one PDF in memory,
// painted like the PDF export, and go to the scheduler as a job with the copies option; elsewhere
// they are painted on a QPrinter.
class PrinterOutput
{
public:
    static ReportResult print(const PreparedReport &report, const QString &printerName, int copies,
                              const QString &documentName = QString());

#ifdef SPOOLEX_CUPS_PRINTING
    // The same through the given scheduler instead of the user's.
    static ReportResult print(CupsPrintSystem &system, const PreparedReport &report,
                              const QString &printerName, int copies,
                              const QString &documentName = QString());
#endif
};
