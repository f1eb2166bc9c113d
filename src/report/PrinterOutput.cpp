/*
 * Prints a prepared report on a named or default printer. It resolves the printer and rejects a
 * report without pages. It then sets up a full-page, high-resolution QPrinter with collated copies
 * and paints the pages in order, switching the page layout before each page after the first. Every
 * failure returns a ReportResult whose German message names the printer.
 */
#include "report/PrinterOutput.h"

#include "report/PagePainter.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

ReportResult PrinterOutput::print(const PreparedReport &report, const QString &printerName, int copies,
                                  const QString &documentName)
{
    QPrinterInfo info;
    if (printerName.trimmed().isEmpty()) {
        info = QPrinterInfo::defaultPrinter();
        if (info.isNull())
            return ReportResult::failure(QStringLiteral("Es ist kein Standarddrucker eingerichtet!"));
    } else {
        info = QPrinterInfo::printerInfo(printerName);
        if (info.isNull())
            return ReportResult::failure(
                QStringLiteral("Der Drucker \"%1\" ist nicht vorhanden!").arg(printerName));
    }
    // The resolved name is used in the messages, so the default printer's real name appears even
    // when none was given.
    const QString name = info.printerName();
    if (report.isEmpty())
        return ReportResult::failure(
            QStringLiteral("Der Bericht hat keine Seiten; an den Drucker \"%1\" wurde nichts gesendet.")
                .arg(name));

    QPrinter printer(info, QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setFullPage(true);
    // A copy count of 0 or -3 prints one copy.
    printer.setCopyCount(std::max(1, copies));
    printer.setCollateCopies(true);
    printer.setDocName(documentName.isEmpty() ? QStringLiteral("Spoolex") : documentName);
    // The first page's layout is set before painter.begin() opens the first sheet; each later page
    // sets its own layout before newPage().
    printer.setPageLayout(report.pages.first().pageLayout());

    QPainter painter;
    if (!painter.begin(&printer))
        return ReportResult::failure(
            QStringLiteral("Der Drucker \"%1\" kann nicht angesprochen werden!").arg(name));
    bool first = true;
    for (const PreparedPage &page : report.pages) {
        if (!first) {
            // Setting the layout before newPage makes the new sheet take this page's size and
            // orientation.
            printer.setPageLayout(page.pageLayout());
            if (!printer.newPage()) {
                // The painter is ended before returning so the job does not stay open.
                painter.end();
                return ReportResult::failure(
                    QStringLiteral("Der Druck auf \"%1\" ist fehlgeschlagen (neue Seite).").arg(name));
            }
        }
        first = false;
        PagePainter::paint(painter, page);
    }
    // A false return from end() and a printer in the error state both count as a failed print.
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        return ReportResult::failure(QStringLiteral("Der Druck auf \"%1\" ist fehlgeschlagen!").arg(name));
    return ReportResult::success();
}
