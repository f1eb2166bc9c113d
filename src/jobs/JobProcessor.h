#pragma once

#include "jobs/PrintJob.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

struct JobContext;
class JobPrinterRegistry;

// The job loop of one polling cycle: walks the rows the queue refresh read, in their order, and
// for every job not yet printed checks its department, calls the routine of its kind and
// completes the job with one statement (deleted, marked printed, or marked failed with its note).
// A job whose department does not exist ends the loop; it and the jobs after it wait. So does a
// shutdown asked for while a job is being printed: the loop ends once that job is completed.
//
// Database errors while a job is handled (shown by the gateway, arriving as SilentAbort):
// - the connection is gone: the cycle ends there (the error passes on) and the job keeps its
//   status, so it is handled again after the reconnect;
// - any other error while the department is checked or the job is printed comes from the job's
//   own values: the job is marked failed with the error's text as note and the loop goes on.
//
// Printed once: the completion statement is built before the job is printed. When it cannot be
// run because the connection went away after printing, the job is remembered for the rest of
// the run and the next cycle only runs its completion; it is never printed twice by one run.
// A completion that fails for another reason cannot succeed on a later cycle either: the job is
// left alone for the rest of the run (with a protocol note) instead of being printed again.
//
// One object lives for the whole run (it holds what is remembered between cycles).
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
    // The note of a job whose statement failed when the gateway gave no error text.
    static QString databaseErrorNote();
    // The protocol note for a job whose completion failed for good in this run.
    static QString completionFailedText(int id, const QString &error);

    // Errors that end the cycle pass on (see above); the status text is cleared however the loop
    // ends.
    Outcome process(const QList<PrintJob> &jobs, JobContext &context, const JobPrinterRegistry &printers);

    // The note of the job handled last (sLastErrorMessage).
    const QString &lastErrorMessage() const { return m_lastErrorMessage; }

    // Jobs printed in this run whose completion still has to run (after a lost connection).
    QList<int> pendingCompletions() const { return m_pendingCompletions.keys(); }
    // Jobs whose completion failed for a reason other than the connection; not handled again
    // in this run while they stay unprinted in the queue.
    const QSet<int> &abandonedJobs() const { return m_abandoned; }

private:
    enum class Completion
    {
        Done,      // the statement ran
        Abandoned, // it failed for good; the job is left alone for the run
    };

    // Runs a completion statement. A lost connection passes on as SilentAbort (the caller decides
    // what to remember); another failure abandons the job.
    Completion runCompletion(int id, const QStringList &lines, JobContext &context);

    QString m_lastErrorMessage;
    QHash<int, QStringList> m_pendingCompletions; // job ID -> completion statement
    QSet<int> m_abandoned;
};
