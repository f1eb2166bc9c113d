#pragma once

#include "report/PreparedReport.h"
#include "report/ReportResult.h"

#include <QString>

// Sends prepared pages to a system printer without a dialog. An empty name means the system's
// default printer; a name the system does not know is an error (the print system would
// otherwise quietly use the default printer). Zero or fewer copies print one.
class PrinterOutput
{
public:
    static ReportResult print(const PreparedReport &report, const QString &printerName, int copies,
                              const QString &documentName = QString());
};
