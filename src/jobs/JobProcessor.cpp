#include "jobs/JobProcessor.h"

#include "config/OperatorSettings.h"
#include "config/StartupConfig.h"
#include "jobs/CompletionStatements.h"
#include "jobs/JobContext.h"
#include "jobs/JobKind.h"
#include "jobs/JobPrinterRegistry.h"
#include "platform/Clock.h"
#include "sql/DepartmentFormSettings.h"
#include "sql/ParamTable.h"
#include "sql/SqlGateway.h"

namespace {

// Clears the status text however the loop ends.
class StatusTextReset
{
public:
    explicit StatusTextReset(const JobContext &context) : m_context(context) {}
    ~StatusTextReset() { m_context.setStatusText(QString()); }

private:
    const JobContext &m_context;
};

} // namespace

QString JobProcessor::checkingStatusText()
{
    return QStringLiteral("Prüfe Spoolex...");
}

QString JobProcessor::departmentNotFoundText(const QString &department)
{
    return QStringLiteral("Abteilung \"") + department + QStringLiteral("\" nicht gefunden!");
}

JobProcessor::Outcome JobProcessor::process(const QList<PrintJob> &jobs, JobContext &context,
                                            const JobPrinterRegistry &printers)
{
    Outcome outcome;
    context.setStatusText(checkingStatusText());
    const StatusTextReset reset(context);
    for (const PrintJob &job : jobs) {
        if (job.status != JobStatus::NotPrinted)
            continue;
        if (context.stopRequested && context.stopRequested()) {
            outcome.stoppedForShutdown = true;
            break;
        }
        m_lastErrorMessage.clear();
        if (!context.params.departmentExists(job.department)) {
            m_lastErrorMessage = departmentNotFoundText(job.department);
            context.addOptionalProtocolLine(QStringLiteral("* ") + m_lastErrorMessage);
            outcome.stoppedAtDepartment = true;
            break;
        }
        bool printed = false;
        if (JobPrinter *printer = printers.printer(job.kind))
            printed = printer->print(job, context, m_lastErrorMessage);
        complete(job, printed, m_lastErrorMessage, context);
        ++(printed ? outcome.printed : outcome.failed);
    }
    return outcome;
}

void JobProcessor::complete(const PrintJob &job, bool printed, const QString &note, JobContext &context)
{
    const DatabaseType type = context.gateway.databaseType();
    QStringList lines;
    if (printed && context.settings.deletePrintedJobs) {
        lines = CompletionStatements::printedAndDeleted(job.id);
    } else {
        const QString variant = DepartmentFormSettings::variant(job.kind, job.department);
        SqlQuery &slave = context.query(QStringLiteral("qrySklave"));
        const QString column = QStringLiteral("PARAMTEXT1");
        const QString printer = context.params.readParamColumn(
            slave, QLatin1String(DepartmentFormSettings::printer), variant, column);
        const QString form = context.params.readParamColumn(
            slave, QLatin1String(DepartmentFormSettings::form), variant, column);
        if (printed) {
            const QDateTime now = context.clock.now();
            lines = CompletionStatements::printed(job.id, printer, form, context.config.shortName, now.date(),
                                                  now.time(), type);
        } else {
            lines = CompletionStatements::failed(job.id, printer, form, note, type);
        }
    }
    if (context.completionObserver)
        context.completionObserver(lines);
    context.gateway.execQueryLines(context.query(QStringLiteral("qry1")), lines);
}
