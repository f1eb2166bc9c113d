/*
 * Prints one inspection slip per job. readHeader looks up the slip's article number, inventory
 * number and running number on the helper query. print then has the document folder made and opens
 * the slip query. It reads the department's form settings and builds the PDF path from a single
 * clock reading. When PDF output is on, it prepares the article's folder before TemplateOutput
 * renders the slip data set. Only after a successful render is the PDF recorded as the article's
 * document. The slip query is reset by a QueryReset guard however print returns, and the helper
 * query by its own guard when readHeader returns.
 */
#include "reportjobs/InspectionSlipPrinter.h"

#include "config/OperatorSettings.h"
#include "config/StartupConfig.h"
#include "jobs/JobContext.h"
#include "jobs/JobKind.h"
#include "jobs/PrintJob.h"
#include "platform/Clock.h"
#include "platform/EnsureFolder.h"
#include "report/data/StandardDataSets.h"
#include "reportjobs/DocumentLink.h"
#include "reportjobs/FolderPlaceholders.h"
#include "reportjobs/FormFolders.h"
#include "reportjobs/InspectionSlipPdfName.h"
#include "reportjobs/JobFormSettings.h"
#include "reportjobs/QueryReset.h"
#include "reportjobs/ReportJobStatements.h"
#include "reportjobs/ReportQueries.h"
#include "reportjobs/TemplateOutput.h"
#include "sql/FieldReaders.h"
#include "sql/ParamTable.h"
#include "sql/SqlGateway.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The three values print needs from the slip row; found stays false when the statement returned no
// row or could not be opened.
struct SlipHeader
{
    bool found = false;
    QString articleNumber;
    QString inventoryNumber;
    int singleArticleNumber = 0;
};

// The explicit reset clears whatever statement another routine left on QryHelp before new lines
// are set. The guard then resets it again on return, so the helper query is closed before print
// continues.
SlipHeader readHeader(JobContext &context, int id)
{
    SqlQuery &help = context.query(QStringLiteral("QryHelp"));
    const QueryReset reset(context.gateway, help);
    context.gateway.resetQuery(help);
    help.setLines(ReportJobStatements::inspectionSlipHeader(id));
    context.gateway.openQuery(help);
    SlipHeader header;
    // A failed open and an empty result both count as not found, so the caller reports the slip as
    // missing either way. The field reads below run in both cases, and callers look at found
    // first.
    header.found = help.isOpen() && !help.eof();
    header.articleNumber = fieldAsTrimmedText(help, QStringLiteral("ARTNR"));
    header.inventoryNumber = fieldAsTrimmedText(help, QStringLiteral("INVENTARNR"));
    // Passed later as ZU_LFDNR of the document link, tying the PDF to the single article.
    header.singleArticleNumber = fieldAsIntegerOrZero(help, QStringLiteral("LFDNR"));
    return header;
}

// The folder that receives the PDF, created when missing (one level each for the document folder
// and the article's folder). Empty with a note when that is not possible.
QString preparePdfFolder(const QString &documentFolder, const QString &pdfPath, QString &note)
{
    // A folder setting of only blanks counts as no setting.
    if (documentFolder.trimmed().isEmpty()) {
        note = InspectionSlipPrinter::noDocumentFolderNote();
        return QString();
    }
    // The document folder itself is not created here and must already exist; print has
    // ensureFolder deal with it first.
    if (!QFileInfo(documentFolder).isDir()) {
        note = FolderPlaceholders::folderNotCreatedNote(documentFolder);
        return QString();
    }
    const QString articleFolder = QFileInfo(pdfPath).path();
    // The PDF's own directory is made with a single mkdir, so this only succeeds when its parent,
    // the document folder, exists; deeper missing levels fail with the note.
    if (!QFileInfo(articleFolder).isDir() && !QDir().mkdir(articleFolder)) {
        note = FolderPlaceholders::folderNotCreatedNote(articleFolder);
        return QString();
    }
    return articleFolder;
}

} // namespace

QString InspectionSlipPrinter::slipNotFoundNote(int id)
{
    return QStringLiteral("Prüfzettel %1 nicht gefunden!").arg(id);
}

QString InspectionSlipPrinter::noDocumentFolderNote()
{
    // The parameter key is handed over so the note names the setting the operator has to fill in.
    return FolderPlaceholders::noDocumentFolderNote(QStringLiteral("ORDNER_PRUEFZET"));
}

QString InspectionSlipPrinter::documentFolder(JobContext &context)
{
    // The value comes from a fixed-length column: its padding is no part of the folder's name.
    const QString stored = context.params.readParamText(QStringLiteral("DOKUMENTE"),
                                                        QStringLiteral("ORDNER_PRUEFZET"), QString());
    // Default FolderPlaceholderValues supply no article or order values.
    return FolderPlaceholders::fill(stored.trimmed(), FolderPlaceholderValues());
}

bool InspectionSlipPrinter::print(const PrintJob &job, JobContext &context, QString &lastErrorMessage)
{
    const int kind = JobKind::InspectionSlip;
    SqlQuery &slip = context.query(ReportQueries::inspectionSlipQueryName());
    const QueryReset resetSlip(context.gateway, slip);

    // An unknown slip ends the job before the folder check, the slip query and the settings are
    // touched.
    const SlipHeader header = readHeader(context, job.number);
    if (!header.found) {
        lastErrorMessage = slipNotFoundNote(job.number);
        return false;
    }

    // The folder is made (or the operator warned) for every slip, also without PDF.
    const QString folder = documentFolder(context);
    ensureFolder(folder, context.dialogs);

    // The slip is opened before the settings checks; if one of them fails, resetSlip still closes
    // it.
    ReportQueries::openInspectionSlip(context.gateway, slip, job.number);

    const JobFormSettings settings =
        JobFormSettings::read(context, context.query(QStringLiteral("qrySklave")), kind, job.department);
    int copies = 0;
    // Copies are checked before the form, so an invalid copies text is reported even when no form
    // is set.
    if (!JobFormSettings::parseCopies(settings.copiesText, copies)) {
        lastErrorMessage = JobFormSettings::invalidCopiesNote(settings.copiesText, kind, job.department);
        return false;
    }
    if (settings.form.isEmpty()) {
        lastErrorMessage = JobFormSettings::noFormNote(kind, job.department);
        return false;
    }

    // Date and time of the name come from one reading of the clock, so a slip printed at
    // midnight is not named after the wrong day.
    const QDateTime now = context.clock.now();
    // Built even when no PDF is written, because nothing else is needed from it in that case.
    const QString pdfPath = InspectionSlipPdfName::path(folder, header.articleNumber, header.inventoryNumber,
                                                        now.date(), now.time());

    TemplateOutput::Request request;
    if (settings.createPdf) {
        // On failure preparePdfFolder has already put the note into lastErrorMessage. Without
        // "create PDF" this check is skipped and an empty document folder does not stop printing.
        if (preparePdfFolder(folder, pdfPath, lastErrorMessage).isEmpty())
            return false;
        request.pdfPath = pdfPath;
    }

    // A null pointer means the open was refused, so there are no rows to hand to the data set.
    QSqlQuery *rows = slip.sqlQuery();
    if (!rows) {
        lastErrorMessage = QStringLiteral("Die Prüfzettel-Abfrage konnte nicht geöffnet werden.");
        return false;
    }
    const auto dataSet = StandardDataSets::inspectionSlip(*rows);
    // The data set takes its column list from the slip query.
    dataSet->setColumns(slip.columns());
    request.templatePath = FormFolders::templatePath(context.config.formPath, kind, settings.form);
    request.dataSets = {dataSet.get()};
    request.printer = settings.printer;
    request.copies = copies;
    // For example, form "PZ" and job number 17 give the document name "PZ 17".
    request.documentName = settings.form + QStringLiteral(" ") + QString::number(job.number);
    // The same moment as in the PDF name.
    request.now = now;
    if (!TemplateOutput::run(request, context, lastErrorMessage))
        return false;

    // Runs only after a successful render. A database error here leaves the slip printed but lets
    // the error pass on before the status text is cleared and true is returned.
    if (settings.createPdf && settings.linkPdf && !context.settings.inspectionSlipWithoutDocumentLink) {
        DocumentLink::add(context.gateway, context.query(QStringLiteral("qry1")),
                          context.query(QStringLiteral("qryInsert")), header.articleNumber,
                          InspectionSlipPdfName::fileName(pdfPath), header.singleArticleNumber);
    }
    // The status text is cleared only on success; every early return leaves it as it was.
    context.setStatusText(QString());
    return true;
}
