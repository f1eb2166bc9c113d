/*
 * Renders vehicle loading slips and packing slips once the order's data is known. render reads the
 * kind's form settings and ends successfully with no output when no form is set. With "create PDF"
 * on, it fills the stored folder template with the order's values, creates the folder and names
 * the PDF. It then opens the job's own row and hands TemplateOutput two data sets: the in-memory
 * order row and the live SQL row. The static helpers are public and used by render in that order.
 */
#include "reportjobs/OrderSlipTemplateRenderer.h"

#include "config/StartupConfig.h"
#include "jobs/JobContext.h"
#include "jobs/JobKind.h"
#include "jobs/PrintJob.h"
#include "platform/Clock.h"
#include "report/data/MemoryDataSet.h"
#include "report/data/SqlQueryDataSet.h"
#include "reportjobs/FolderPlaceholders.h"
#include "reportjobs/FormFolders.h"
#include "reportjobs/JobFormSettings.h"
#include "reportjobs/QueryReset.h"
#include "reportjobs/ReportJobStatements.h"
#include "reportjobs/TemplateOutput.h"
#include "sql/ParamTable.h"
#include "sql/SqlGateway.h"

#include <QDir>
#include <QFileInfo>

OrderSlipTemplateRenderer::OrderSlipTemplateRenderer(int kind) : m_kind(kind) {}

std::unique_ptr<ReportDataSet> OrderSlipTemplateRenderer::orderDataSet(const OrderSlipData &order)
{
    // The field order must match the value order of the single row below.
    const QStringList fields = {"AUFTRNR",     "ADRNR",      "ADRKURZNAME", "ANSPRPARTNER",
                                "VERANSTNAME", "VERANSTORT", "STATUSTEXT",  "FILIALE"};
    return std::make_unique<MemoryDataSet>(
        QStringLiteral("Auftrag"), fields,
        QList<QVariantList>{{order.orderNumber, order.addressNumber, order.addressShortName,
                             order.contactPerson, order.eventName, order.eventPlace, order.statusText,
                             order.branch}});
}

QString OrderSlipTemplateRenderer::rowDataSetName(int kind)
{
    // Every kind other than VehicleLoadingSlip gets "Packstueck".
    return kind == JobKind::VehicleLoadingSlip ? QStringLiteral("Ladefahrzeug")
                                               : QStringLiteral("Packstueck");
}

QString OrderSlipTemplateRenderer::storedDocumentFolder(JobContext &context)
{
    // The value comes from a fixed-length column: its padding is no part of the folder's name.
    return context.params
        .readParamText(QStringLiteral("DOKUMENTE"), QStringLiteral("ORDNER_AUFTR"), QString())
        .trimmed();
}

bool OrderSlipTemplateRenderer::prepareDocumentFolder(const QString &folder, const QString &folderTemplate)
{
    // An existing folder is accepted without looking at the template.
    if (QFileInfo(folder).isDir())
        return true;
    // Only what the order's values name is created: the fixed part must be there already (an
    // unmounted share must not turn into a local folder).
    const QString parent = FolderPlaceholders::fixedParent(folderTemplate);
    // An empty fixed part, as when the template starts with a placeholder, skips this check, and
    // mkpath may then create every level.
    if (!parent.isEmpty() && !QFileInfo(parent).isDir())
        return false;
    // mkpath creates all missing levels down to folder.
    return QDir().mkpath(folder);
}

QString OrderSlipTemplateRenderer::documentFolder(const OrderSlipData &order, const QString &stored)
{
    FolderPlaceholderValues values;
    values.contact = order.addressShortName;
    // The order number is filled in as plain decimal text.
    values.orderNumber = QString::number(order.orderNumber);
    values.eventName = order.eventName;
    values.eventPlace = order.eventPlace;
    values.statusText = order.statusText;
    values.branch = order.branch;
    return FolderPlaceholders::fill(stored, values);
}

QString OrderSlipTemplateRenderer::pdfFileName(int kind, int id, const QDateTime &at)
{
    // Any kind other than VehicleLoadingSlip is named as a packing slip.
    const QString caption = kind == JobKind::VehicleLoadingSlip ? QStringLiteral("Fahrzeug-Ladeschein")
                                                                : QStringLiteral("Packzettel");
    return caption + QLatin1Char(' ') + QString::number(id) +
           at.toString(QStringLiteral(" dd-MM-yyyy-HH-mm-ss")) + QStringLiteral(".pdf");
}

bool OrderSlipTemplateRenderer::render(const PrintJob &job, const OrderSlipData &order, JobContext &context,
                                       QString &lastErrorMessage)
{
    SqlQuery &help = context.query(QStringLiteral("QryHelp"));
    // QryHelp is reset right after the read without a guard, so an exception from the read would
    // leave it open.
    const JobFormSettings settings = JobFormSettings::read(context, help, m_kind, job.department);
    context.gateway.resetQuery(help);
    // An empty form is success with lastErrorMessage untouched; the copies text is then not
    // checked at all.
    if (settings.form.isEmpty())
        return true;
    int copies = 0;
    if (!JobFormSettings::parseCopies(settings.copiesText, copies)) {
        lastErrorMessage = JobFormSettings::invalidCopiesNote(settings.copiesText, m_kind, job.department);
        return false;
    }

    // One clock reading serves both the PDF name and request.now.
    const QDateTime now = context.clock.now();
    TemplateOutput::Request request;
    if (settings.createPdf) {
        const QString stored = storedDocumentFolder(context);
        const QString folder = documentFolder(order, stored);
        // An empty result is reported under the ORDNER_AUFTR parameter name.
        if (folder.isEmpty()) {
            lastErrorMessage = FolderPlaceholders::noDocumentFolderNote(QStringLiteral("ORDNER_AUFTR"));
            return false;
        }
        // The stored template, not the filled folder, decides which fixed part must already exist.
        if (!prepareDocumentFolder(folder, stored)) {
            lastErrorMessage = FolderPlaceholders::folderNotCreatedNote(folder);
            return false;
        }
        // request.pdfPath stays empty when "create PDF" is off.
        request.pdfPath = FolderPlaceholders::collapseSeparators(folder + QDir::separator() +
                                                                 pdfFileName(m_kind, job.number, now));
    }

    // The job's own row, by the record selection {LADEFAHRZEUGE.ID}= / {PACKSTUECK_KOPF.ID}= job number.
    SqlQuery &rowQuery =
        context.query(m_kind == JobKind::VehicleLoadingSlip ? QStringLiteral("qryLadefahrzeug")
                                                            : QStringLiteral("qryPackstueck"));
    // The row query is reset however render returns.
    const QueryReset resetRow(context.gateway, rowQuery);
    // The statement is chosen by the same kind test as the query name, so each query gets its own
    // table's row.
    context.gateway.openQueryLines(rowQuery, m_kind == JobKind::VehicleLoadingSlip
                                                 ? ReportJobStatements::vehicleRow(job.number)
                                                 : ReportJobStatements::packageRow(job.number));
    QSqlQuery *rows = rowQuery.sqlQuery();
    if (!rows) {
        lastErrorMessage =
            QStringLiteral("Die Abfrage \"%1\" konnte nicht geöffnet werden.").arg(rowQuery.name());
        return false;
    }
    const auto orderSet = orderDataSet(order);
    // rowSet and orderSet are held by request only as pointers; both live until render returns,
    // which covers the run call.
    SqlQueryDataSet rowSet(rowDataSetName(m_kind), *rows);

    request.templatePath = FormFolders::templatePath(context.config.formPath, m_kind, settings.form);
    request.dataSets = {orderSet.get(), &rowSet};
    request.printer = settings.printer;
    request.copies = copies;
    // For example, form "Pack" and job 41 give "Pack 41".
    request.documentName = settings.form + QStringLiteral(" ") + QString::number(job.number);
    request.now = now;
    return TemplateOutput::run(request, context, lastErrorMessage);
}
