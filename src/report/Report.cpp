/*
 * Holds a template behind a shared pointer, a list of data sets it does not own, named variables
 * and the prepared pages. Loading or replacing the template discards the prepared pages. Prepare
 * runs ReportLayout on a copy of the template. Print, exportPdf and pageImage only read the
 * prepared pages, so each of them needs a successful prepare first.
 */
#include "report/Report.h"

#include "report/fr3/Fr3Reader.h"
#include "report/fr3/Fr3Writer.h"
#include "report/paint/PagePainter.h"
#include "report/output/PdfExport.h"
#include "report/output/PrinterOutput.h"
#include "report/layout/ReportLayout.h"

#include <QFileInfo>

// Starts with an empty template, so reportTemplate() always has an object to return.
Report::Report(ReportProtocolSink protocol)
    : m_protocol(std::move(protocol)), m_template(std::make_shared<ReportTemplate>())
{
}

ReportResult Report::loadFromFile(const QString &path)
{
    // Both are reset before reading, so a failed load leaves an empty template and no pages. The
    // path is kept for later error messages even then.
    m_prepared = PreparedReport();
    m_template = std::make_shared<ReportTemplate>();
    m_sourceName = path;
    // Reading into a local keeps a partly read template out of m_template when the read fails.
    ReportTemplate loaded;
    Fr3Reader reader(m_protocol);
    const ReportResult result = reader.readFile(path, loaded);
    if (!result)
        return result;
    *m_template = std::move(loaded);
    return result;
}

void Report::setTemplate(ReportTemplate reportTemplate, const QString &sourceName)
{
    m_prepared = PreparedReport();
    // A new shared object replaces the old one, so nothing already holding the previous template
    // sees this one.
    m_template = std::make_shared<ReportTemplate>(std::move(reportTemplate));
    m_sourceName = sourceName;
}

ReportResult Report::saveToFile(const QString &path) const
{
    // Writes the current template whether or not it has been prepared.
    return Fr3Writer().writeFile(*m_template, path);
}

ReportResult Report::prepare()
{
    // Earlier pages are dropped first, so any failure below leaves the report without pages.
    m_prepared = PreparedReport();
    if (m_template->pages.isEmpty()) {
        return ReportResult::failure(
            m_sourceName.isEmpty()
                ? QStringLiteral("Es ist keine Vorlage geladen.")
                : QStringLiteral("Die Vorlage \"%1\" enthält keine Seite.").arg(m_sourceName));
    }
    ReportLayout::Settings settings;
    settings.dataSets = m_dataSets;
    settings.variables = m_variables;
    // An unset m_now falls back to the current time anew on each prepare.
    settings.now = m_now.isValid() ? m_now : QDateTime::currentDateTime();
    settings.protocol = m_protocol;
    settings.limits = m_limits;
    ReportLayout layout(std::move(settings));
    // The prepared pages keep their own copy: later edits of the template do not reach them.
    const ReportResult result = layout.run(std::make_shared<const ReportTemplate>(*m_template), m_prepared);
    // Errors are prefixed with the template's name when it has one; an unnamed template passes the
    // layout message through unchanged.
    if (!result && !m_sourceName.isEmpty())
        return ReportResult::failure(
            QStringLiteral("Vorlage \"%1\": %2").arg(m_sourceName, result.message()));
    return result;
}

ReportResult Report::print(const QString &printerName, int copies, const QString &documentName) const
{
    // An empty page set means prepare was not run or failed, so nothing is sent to the printer.
    if (m_prepared.isEmpty())
        return ReportResult::failure(
            QStringLiteral("Der Bericht ist nicht vorbereitet; es wurde nichts gedruckt."));
    // The default job title is the file name without its directory and last extension:
    // "/x/Rechnung.v2.fr3" gives "Rechnung.v2".
    const QString title = documentName.isEmpty() ? QFileInfo(m_sourceName).completeBaseName() : documentName;
    return PrinterOutput::print(m_prepared, printerName, copies, title);
}

ReportResult Report::exportPdf(const QString &path, int copies) const
{
    if (m_prepared.isEmpty())
        return ReportResult::failure(
            QStringLiteral("Der Bericht ist nicht vorbereitet; die PDF-Datei \"%1\" wurde nicht geschrieben.")
                .arg(path));
    // The PDF always takes the template's base file name as its title.
    return PdfExport::write(m_prepared, path, copies, QFileInfo(m_sourceName).completeBaseName());
}

QImage Report::pageImage(int index, double dpi) const
{
    // Negative or too large indexes give a null image instead of an out-of-range access.
    if (index < 0 || index >= m_prepared.pages.size())
        return QImage();
    return PagePainter::image(m_prepared.pages.at(index), dpi);
}

ReportResult Report::renderToPdf(const QString &templatePath, const QList<ReportDataSet *> &dataSets,
                                 const QString &pdfPath, int copies, ReportProtocolSink protocol)
{
    // Data sets are set before loading; loadFromFile leaves them alone. The steps stop at the
    // first failure and return its result.
    Report report(std::move(protocol));
    report.setDataSets(dataSets);
    if (ReportResult r = report.loadFromFile(templatePath); !r)
        return r;
    if (ReportResult r = report.prepare(); !r)
        return r;
    return report.exportPdf(pdfPath, copies);
}
