/*
 * Prints a label for one single article, found by the job's inventory number. print checks the
 * department and opens the article query. It then reads the settings of the kind given to the
 * constructor and renders the article data set through TemplateOutput. m_kind selects both the
 * department settings and the template folder, so one class serves each label kind registered with
 * it.
 */
#include "reportjobs/LabelPrinter.h"

#include "config/OperatorSettings.h"
#include "config/StartupConfig.h"
#include "jobs/JobContext.h"
#include "jobs/PrintJob.h"
#include "platform/Clock.h"
#include "report/data/StandardDataSets.h"
#include "reportjobs/FormFolders.h"
#include "reportjobs/JobFormSettings.h"
#include "reportjobs/QueryReset.h"
#include "reportjobs/ReportQueries.h"
#include "reportjobs/TemplateOutput.h"
#include "sql/SqlGateway.h"

LabelPrinter::LabelPrinter(int kind) : m_kind(kind) {}

QString LabelPrinter::articleNotFoundNote(const QString &inventoryNumber)
{
    return QStringLiteral("Einzelartikel \"%1\" nicht gefunden!").arg(inventoryNumber);
}

bool LabelPrinter::print(const PrintJob &job, JobContext &context, QString &lastErrorMessage)
{
    // departmentKnown puts its own note into lastErrorMessage.
    if (!context.departmentKnown(job.department, lastErrorMessage))
        return false;

    SqlQuery &article = context.query(ReportQueries::articleQueryName());
    // The article query is reset however print returns.
    const QueryReset resetArticle(context.gateway, article);
    ReportQueries::openArticleForLabel(context.gateway, article, job.inventoryNumber,
                                       context.settings.topGroupColumn());
    if (!article.isOpen() || article.eof()) {
        // A label without its article would print the template's fixed parts only and count as
        // printed.
        lastErrorMessage = articleNotFoundNote(job.inventoryNumber);
        return false;
    }

    const JobFormSettings settings =
        JobFormSettings::read(context, context.query(QStringLiteral("qrySklave")), m_kind, job.department);
    int copies = 0;
    // Copies are checked before the form, so an invalid copies text is reported even when no form
    // is set.
    if (!JobFormSettings::parseCopies(settings.copiesText, copies)) {
        lastErrorMessage = JobFormSettings::invalidCopiesNote(settings.copiesText, m_kind, job.department);
        return false;
    }
    if (settings.form.isEmpty()) {
        lastErrorMessage = JobFormSettings::noFormNote(m_kind, job.department);
        return false;
    }

    QSqlQuery *rows = article.sqlQuery();
    if (!rows) {
        // The open was refused (the gateway told the operator why): nothing to print from.
        lastErrorMessage = QStringLiteral("Die Artikel-Abfrage konnte nicht geöffnet werden.");
        return false;
    }
    const auto dataSet = StandardDataSets::article(*rows);
    dataSet->setColumns(article.columns());
    TemplateOutput::Request request;
    request.templatePath = FormFolders::templatePath(context.config.formPath, m_kind, settings.form);
    request.dataSets = {dataSet.get()};
    request.printer = settings.printer;
    request.copies = copies;
    // For example, form "Etikett" and inventory number "00042" give "Etikett 00042".
    request.documentName = settings.form + QStringLiteral(" ") + job.inventoryNumber;
    request.now = context.clock.now();
    const bool printed = TemplateOutput::run(request, context, lastErrorMessage);
    // Unlike the inspection slip, the status text is cleared whether or not the render succeeded.
    context.setStatusText(QString());
    return printed;
}
