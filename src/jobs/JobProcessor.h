#pragma once

#include "jobs/PrintJob.h"

#include <QList>
#include <QString>

struct JobContext;
class JobPrinterRegistry;

// The job loop of one polling cycle: walks the rows the queue refresh read, in their order, and
// for every job not yet printed checks its department, calls the routine of its kind and
// completes the job with one statement (deleted, marked printed, or marked failed with its note).
// A job whose department does not exist ends the loop; it and the jobs after it wait. So does a
// shutdown asked for while a job is being printed: the loop ends once that job is completed.
class JobProcessor
{
public:
    struct Outcome
    {
        int printed = 0; // completed as printed (deleted or status 1)
        int failed = 0;  // marked with status 2
        bool stoppedAtDepartment = false;
        bool stoppedForShutdown = false; // ended early because a shutdown was asked for
    };

    static QString checkingStatusText(); // "Prüfe Spoolex..."
    static QString departmentNotFoundText(const QString &department);

    // Errors of the gateway (SilentAbort) and of the routines pass on and end the loop; the job
    // being handled keeps its status. The status text is cleared however the loop ends.
    Outcome process(const QList<PrintJob> &jobs, JobContext &context, const JobPrinterRegistry &printers);

    // The note of the job handled last (sLastErrorMessage).
    const QString &lastErrorMessage() const { return m_lastErrorMessage; }

    // Completes one job: `printed` decides delete / status 1 / status 2 with `note`.
    static void complete(const PrintJob &job, bool printed, const QString &note, JobContext &context);

private:
    QString m_lastErrorMessage;
};
