#pragma once

#include <QByteArray>
#include <QList>
#include <QPageLayout>
#include <QString>

#include <memory>

// The CUPS scheduler as a print target: finds printers by name and hands it finished PDF
// documents as print jobs, without Qt's printer objects (each of those asks the scheduler for the
// printer and its driver description again, several round trips per job).
//
// One connection is kept open and reused. The scheduler's list of printers is asked for at most
// every few seconds, and again at once when a name is not on it, so a printer added while the
// service runs is found on its first job; a printer removed since the last look-up is reported
// when the scheduler refuses the job. Safe to use from several threads; jobs go one at a time.
class CupsPrintSystem
{
public:
    enum class Status
    {
        Ok,
        UnknownPrinter,   // the scheduler does not list the name
        NoDefaultPrinter, // an empty name, and no default printer is set
        Unreachable,      // no connection to the scheduler
        Failed            // the scheduler refused the job or broke off
    };

    struct Outcome
    {
        Status status = Status::Ok;
        QString printer; // the scheduler's spelling of the name ("name/instance" for an instance)
        QString reason;  // the scheduler's or the system's words when status is not Ok
        int jobId = 0;   // after a submission
        bool ok() const { return status == Status::Ok; }
    };

    struct Job
    {
        QString printer; // as findPrinter() gave it
        QByteArray pdf;
        QString title;  // job name shown in the queue; also the document name
        int copies = 1; // one copy and the copies option; the printer makes the copies
        // Paper of the first page: chooses the media.
        QPageLayout pageLayout;
    };

    // `server`: the scheduler's host ("host" or "host:port") or the path of its local socket.
    // Empty means the user's scheduler: CUPS_SERVER, client.conf, else the local one.
    explicit CupsPrintSystem(const QString &server = QString());
    ~CupsPrintSystem();
    CupsPrintSystem(const CupsPrintSystem &) = delete;
    CupsPrintSystem &operator=(const CupsPrintSystem &) = delete;

    // The print system the process prints through (the user's scheduler).
    static CupsPrintSystem &shared();

    // The printer called `name` (any case, as the scheduler compares names), or the default
    // printer for an empty name.
    Outcome findPrinter(const QString &name);

    // Creates the job and sends the document; the outcome carries the job id.
    Outcome submit(const Job &job);

    // Options sent with a job: the media named as Qt names the paper ("A4", "Custom.100x50mm"),
    // copies with collating above one copy. No orientation option: the PDF's pages already lie
    // as printed, and asking for landscape as well would turn them a second time.
    static QList<QPair<QByteArray, QByteArray>> jobOptions(const Job &job);

private:
    struct State;
    std::unique_ptr<State> m_state;
};
