/*
 * Prints a prepared report on a named or default printer and returns the outcome as a ReportResult
 * carrying a German message. Both builds first resolve the printer, then refuse an empty report
 * and clamp the copies to at least one. The CUPS build then renders the whole report into one PDF
 * in memory and submits it as a single job. The other build paints each page through PagePainter
 * on a QPrinter. The helpers in the anonymous namespace hold the messages both builds share.
 */
#include "report/output/PrinterOutput.h"

#ifdef SPOOLEX_CUPS_PRINTING
#include "report/output/CupsPrintSystem.h"
#include "report/output/PdfExport.h"

#include <QBuffer>
#else
#include "report/paint/PagePainter.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#endif

namespace {

QString unknownPrinter(const QString &name)
{
    return QStringLiteral("Der Drucker \"%1\" ist nicht vorhanden!").arg(name);
}

QString noDefaultPrinter()
{
    return QStringLiteral("Es ist kein Standarddrucker eingerichtet!");
}

QString nothingToPrint(const QString &name)
{
    return QStringLiteral("Der Bericht hat keine Seiten; an den Drucker \"%1\" wurde nichts gesendet.")
        .arg(name);
}

// An empty document name gives the job the fixed title "Spoolex".
QString jobTitle(const QString &documentName)
{
    return documentName.isEmpty() ? QStringLiteral("Spoolex") : documentName;
}

} // namespace

#ifdef SPOOLEX_CUPS_PRINTING

ReportResult PrinterOutput::print(const PreparedReport &report, const QString &printerName, int copies,
                                  const QString &documentName)
{
    // Uses the shared scheduler connection; the overload below accepts any CupsPrintSystem.
    return print(CupsPrintSystem::shared(), report, printerName, copies, documentName);
}

ReportResult PrinterOutput::print(CupsPrintSystem &system, const PreparedReport &report,
                                  const QString &printerName, int copies, const QString &documentName)
{
    using Status = CupsPrintSystem::Status;
    const bool useDefault = printerName.trimmed().isEmpty();
    // A blank or whitespace-only name asks the system for its default printer by passing an empty
    // name.
    const CupsPrintSystem::Outcome found = system.findPrinter(useDefault ? QString() : printerName);
    switch (found.status) {
    case Status::Ok:
        break;
    case Status::UnknownPrinter:
        return ReportResult::failure(unknownPrinter(printerName));
    case Status::NoDefaultPrinter:
        return ReportResult::failure(noDefaultPrinter());
    case Status::Unreachable:
    case Status::Failed:
        // No name was resolved here, so the message names the default printer generically and
        // carries the system's reason.
        return ReportResult::failure(
            (useDefault ? QStringLiteral("Der Standarddrucker")
                        : QStringLiteral("Der Drucker \"%1\"").arg(printerName)) +
            QStringLiteral(" kann nicht angesprochen werden: das Drucksystem ist nicht erreichbar (%1).")
                .arg(found.reason));
    }
    // From here on, messages use the resolved name, which for the default printer is its real
    // name.
    const QString name = found.printer;
    if (report.isEmpty())
        return ReportResult::failure(nothingToPrint(name));

    CupsPrintSystem::Job job;
    job.printer = name;
    job.title = jobTitle(documentName);
    job.copies = std::max(1, copies);
    // The job's page layout is taken from the first page only.
    job.pageLayout = report.pages.first().pageLayout();
    {
        // The inner scope destroys the QBuffer writing into job.pdf before the job is submitted.
        QBuffer buffer(&job.pdf);
        buffer.open(QIODevice::WriteOnly);
        if (!PdfExport::render(report, buffer, 1, job.title))
            return ReportResult::failure(
                QStringLiteral("Der Druck auf \"%1\" ist fehlgeschlagen!").arg(name));
    }

    const CupsPrintSystem::Outcome sent = system.submit(job);
    switch (sent.status) {
    case Status::Ok:
        return ReportResult::success();
    case Status::UnknownPrinter:
        // With the default printer the resolved name is reported, otherwise the name the caller
        // gave.
        return ReportResult::failure(unknownPrinter(useDefault ? name : printerName));
    case Status::Unreachable:
        return ReportResult::failure(
            QStringLiteral("Der Drucker \"%1\" kann nicht angesprochen werden: das Drucksystem ist nicht "
                           "erreichbar (%2).")
                .arg(name, sent.reason));
    case Status::NoDefaultPrinter:
    // These fall through to the generic failure message with the scheduler's reason.
    case Status::Failed:
        break;
    }
    return ReportResult::failure(
        QStringLiteral("Der Druck auf \"%1\" ist fehlgeschlagen: %2").arg(name, sent.reason));
}

#else

ReportResult PrinterOutput::print(const PreparedReport &report, const QString &printerName, int copies,
                                  const QString &documentName)
{
    QPrinterInfo info;
    if (printerName.trimmed().isEmpty()) {
        info = QPrinterInfo::defaultPrinter();
        if (info.isNull())
            return ReportResult::failure(noDefaultPrinter());
    } else {
        info = QPrinterInfo::printerInfo(printerName);
        if (info.isNull())
            return ReportResult::failure(unknownPrinter(printerName));
    }
    const QString name = info.printerName();
    if (report.isEmpty())
        return ReportResult::failure(nothingToPrint(name));

    // HighResolution and a full page put the painter's origin at the paper's corner at the
    // printer's own resolution, as PagePainter::paint expects.
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setFullPage(true);
    printer.setCopyCount(std::max(1, copies));
    printer.setCollateCopies(true);
    printer.setDocName(jobTitle(documentName));
    printer.setPageLayout(report.pages.first().pageLayout());

    QPainter painter;
    if (!painter.begin(&printer))
        return ReportResult::failure(
            QStringLiteral("Der Drucker \"%1\" kann nicht angesprochen werden!").arg(name));
    bool first = true;
    for (const PreparedPage &page : report.pages) {
        if (!first) {
            // Each following page's layout is set before newPage, so the new sheet takes that
            // page's size and orientation.
            printer.setPageLayout(page.pageLayout());
            if (!printer.newPage()) {
                // The painter is ended before the failure is returned, so painting on the printer
                // is finished.
                painter.end();
                return ReportResult::failure(
                    QStringLiteral("Der Druck auf \"%1\" ist fehlgeschlagen (neue Seite).").arg(name));
            }
        }
        first = false;
        PagePainter::paint(painter, page);
    }
    // Failures can surface only when the job is finished, so both the result of end() and the
    // printer's final state are checked.
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        return ReportResult::failure(QStringLiteral("Der Druck auf \"%1\" ist fehlgeschlagen!").arg(name));
    return ReportResult::success();
}

#endif
