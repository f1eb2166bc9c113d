/*
 * Runs one template job through the report engine. The template comes through the template cache,
 * followed by prepare, the optional PDF export and the print. Each step stops at its first
 * failure, with the engine's message as the note. run wraps the steps so that standard exceptions
 * also become a note, while SilentAbort passes through.
 */
#include "reportjobs/TemplateOutput.h"

#include "jobs/JobContext.h"
#include "report/Report.h"
#include "reportjobs/TemplateCache.h"
#include "sql/SilentAbort.h"

#include <QFile>

#include <exception>

namespace {

bool runSteps(const TemplateOutput::Request &request, JobContext &context, QString &note)
{
    // One sink serves both the template cache's replayed lines and the report's own lines.
    const ReportProtocolSink protocol = [&context](const QString &line) { context.addOptionalProtocolLine(line); };
    Report report(protocol);
    report.setDataSets(request.dataSets);
    // An invalid time leaves the report's own notion of now untouched.
    if (request.now.isValid())
        report.setNow(request.now);
    if (ReportResult result = TemplateCache::load(report, request.templatePath, protocol); !result) {
        note = result.message();
        return false;
    }
    if (ReportResult result = report.prepare(); !result) {
        note = result.message();
        return false;
    }
    const bool withPdf = !request.pdfPath.isEmpty();
    if (withPdf) {
        if (ReportResult result = report.exportPdf(request.pdfPath); !result) {
            note = result.message();
            return false;
        }
    }
    if (ReportResult result = report.print(request.printer, request.copies, request.documentName); !result) {
        // Only a PDF exported in this attempt is removed; without a PDF path there is nothing to
        // delete.
        if (withPdf)
            QFile::remove(request.pdfPath);
        note = result.message();
        return false;
    }
    return true;
}

} // namespace

bool TemplateOutput::run(const Request &request, JobContext &context, QString &note)
{
    try {
        return runSteps(request, context, note);
    } catch (const SilentAbort &) {
        throw;
    } catch (const std::exception &error) {
        // Any other standard exception becomes a note naming the template path and the exception
        // text.
        note = QStringLiteral("Fehler im Berichtsmodul (%1): %2")
                   .arg(request.templatePath, QString::fromLocal8Bit(error.what()));
        return false;
    }
}
