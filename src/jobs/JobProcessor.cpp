#include "jobs/JobProcessor.h"

#include "config/OperatorSettings.h"
#include "config/StartupConfig.h"
#include "jobs/CompletionStatements.h"
#include "jobs/DepartmentFormSettings.h"
#include "jobs/JobClaim.h"
#include "jobs/JobContext.h"
#include "jobs/JobKind.h"
#include "jobs/JobPrinterRegistry.h"
#include "platform/Clock.h"
#include "sql/ParamTable.h"
#include "sql/SilentAbort.h"
#include "sql/SqlGateway.h"

#include <optional>

namespace {

// Clears the status text and the current job however the loop ends.
class LoopScope
{
public:
    explicit LoopScope(JobContext &context) : m_context(context) {}
    ~LoopScope()
    {
        m_context.currentJobId = -1;
        m_context.departmentFoundForJob = -1;
        m_context.setStatusText(QString());
    }
    LoopScope(const LoopScope &) = delete;
    LoopScope &operator=(const LoopScope &) = delete;

private:
    JobContext &m_context;
};

// Printer and form of a job's settings, as its completion statement names them.
struct PrinterAndForm
{
    QString printer;
    QString form;
};

PrinterAndForm readPrinterAndForm(const PrintJob &job, JobContext &context)
{
    const QString variant = DepartmentFormSettings::variant(job.kind, job.department);
    SqlQuery &slave = context.query(QStringLiteral("qrySklave"));
    const QString column = QStringLiteral("PARAMTEXT1");
    PrinterAndForm values;
    values.printer = context.params.readParamColumn(slave, QLatin1String(DepartmentFormSettings::printer),
                                                    variant, column);
    values.form =
        context.params.readParamColumn(slave, QLatin1String(DepartmentFormSettings::form), variant, column);
    return values;
}

// After a SilentAbort: whether the statement failed because the connection is gone (or was never
// there), rather than because of what the statement said.
bool connectionGone(const JobContext &context)
{
    return !context.gateway.isConnected();
}

QString errorNote(const JobContext &context)
{
    const QString text = context.gateway.lastErrorText().trimmed();
    return text.isEmpty() ? JobProcessor::databaseErrorNote() : text;
}

QStringList buildLines(const PrintJob &job, bool printed, const QString &note, const PrinterAndForm &settings,
                       JobContext &context)
{
    const DatabaseType type = context.gateway.databaseType();
    if (printed) {
        const QDateTime now = context.clock.now();
        return CompletionStatements::printed(job.id, settings.printer, settings.form,
                                             context.config.shortName, now.date(), now.time(), type);
    }
    return CompletionStatements::failed(job.id, settings.printer, settings.form, note, type);
}

} // namespace

QString JobProcessor::checkingStatusText()
{
    return QStringLiteral("Prüfe Spoolex...");
}

QString JobProcessor::databaseErrorNote()
{
    return QStringLiteral("Bei einer Datenbankabfrage für diesen Job ist ein Fehler aufgetreten.");
}

QString JobProcessor::completionFailedText(int id, const QString &error)
{
    return QStringLiteral("Job %1 konnte nicht abgeschlossen werden und wird bis zum Neustart nicht "
                          "bearbeitet: %2")
        .arg(id)
        .arg(error);
}

JobProcessor::Outcome JobProcessor::process(const QList<PrintJob> &jobs, JobContext &context,
                                            const JobPrinterRegistry &printers)
{
    Outcome outcome;
    context.setStatusText(checkingStatusText());
    const LoopScope scope(context);
    for (const PrintJob &listed : jobs) {
        if (listed.status != JobStatus::NotPrinted) {
            // Completed meanwhile (by another service, or the operator): whatever this run
            // remembered about the job is settled, and a later resend prints it as usual.
            m_pendingCompletions.remove(listed.id);
            m_abandoned.remove(listed.id);
            continue;
        }
        if (context.stopRequested && context.stopRequested()) {
            outcome.stoppedForShutdown = true;
            break;
        }
        if (m_abandoned.contains(listed.id))
            continue;

        // Several services on one queue: the job is ours only while we hold its claim, and it is
        // handled as it stands after the claim, not as the queue read showed it.
        PrintJob current = listed;
        std::optional<JobClaimScope> claimScope;
        if (context.claim) {
            const JobClaim::Result claimed = context.claim->claim(listed.id, &current);
            if (claimed == JobClaim::Result::HeldElsewhere)
                continue;
            if (claimed == JobClaim::Result::Gone) {
                m_pendingCompletions.remove(listed.id);
                continue;
            }
            claimScope.emplace(context.claim, listed.id);
        }
        const PrintJob &job = current;
        context.currentJobId = job.id;
        context.departmentFoundForJob = -1;

        // Printed before the connection went away: only its completion is left.
        if (const auto pending = m_pendingCompletions.constFind(job.id);
            pending != m_pendingCompletions.cend()) {
            const QStringList lines = pending.value();
            if (runCompletion(job.id, lines, context) == Completion::Done)
                ++outcome.printed;
            m_pendingCompletions.remove(job.id);
            continue;
        }

        m_lastErrorMessage.clear();
        context.gateway.clearLastError();
        bool printed = false;
        bool departmentMissing = false;
        bool settingsRead = false;
        PrinterAndForm settings;
        try {
            if (!context.departmentKnown(job.department, m_lastErrorMessage)) {
                departmentMissing = true;
            } else {
                // Read before printing: once the job has printed, its completion needs no further
                // statement that could fail in between.
                if (!context.settings.deletePrintedJobs) {
                    settings = readPrinterAndForm(job, context);
                    settingsRead = true;
                }
                if (JobPrinter *printer = printers.printer(job.kind))
                    printed = printer->print(job, context, m_lastErrorMessage);
            }
        } catch (const SilentAbort &) {
            if (connectionGone(context))
                throw;
            // The job's own values made a statement fail; it would fail the same way at every
            // cycle, so it is marked failed and the jobs behind it go on.
            printed = false;
            m_lastErrorMessage = errorNote(context);
        }
        if (departmentMissing) {
            outcome.stoppedAtDepartment = true;
            break;
        }

        QStringList lines;
        if (printed && context.settings.deletePrintedJobs) {
            lines = CompletionStatements::printedAndDeleted(job.id);
        } else {
            if (!settingsRead) {
                try {
                    settings = readPrinterAndForm(job, context);
                } catch (const SilentAbort &) {
                    if (connectionGone(context))
                        throw;
                    // The settings key is built from the job's department; a department that
                    // breaks the statement still lets the job be marked failed.
                    settings = {};
                }
            }
            lines = buildLines(job, printed, m_lastErrorMessage, settings, context);
        }

        Completion completion = Completion::Done;
        try {
            completion = runCompletion(job.id, lines, context);
        } catch (const SilentAbort &) {
            if (printed)
                m_pendingCompletions.insert(job.id, lines);
            throw;
        }
        if (completion == Completion::Done)
            ++(printed ? outcome.printed : outcome.failed);
    }
    return outcome;
}

JobProcessor::Completion JobProcessor::runCompletion(int id, const QStringList &lines, JobContext &context)
{
    if (context.completionObserver)
        context.completionObserver(lines);
    context.gateway.clearLastError();
    try {
        if (context.gateway.execQueryLines(context.query(QStringLiteral("qry1")), lines))
            return Completion::Done;
    } catch (const SilentAbort &) {
        if (connectionGone(context))
            throw;
    }
    m_abandoned.insert(id);
    context.addOptionalProtocolLine(QStringLiteral("* ") + completionFailedText(id, errorNote(context)));
    return Completion::Abandoned;
}
