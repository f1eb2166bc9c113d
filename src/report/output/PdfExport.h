#pragma once

#include "report/paint/PreparedReport.h"
#include "report/model/ReportResult.h"

#include <QString>

class QIODevice;

// Writes prepared pages into a PDF file, all pages `copies` times in a row (a PDF has no copy
// count of its own). Text stays text, barcodes stay vectors.
class PdfExport
{
public:
    static ReportResult write(const PreparedReport &report, const QString &path, int copies = 1,
                              const QString &title = QString());

    // The same PDF into a device already open for writing (a file, or a buffer for a print job);
    // false when the device refuses the data. The report must have pages.
    static bool render(const PreparedReport &report, QIODevice &device, int copies = 1,
                       const QString &title = QString());
};
