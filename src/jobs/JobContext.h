#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class Clock;
class Dialogs;
class JobClaim;
class ParamTable;
class ProtocolLog;
class QueryRegistry;
class SqlGateway;
class SqlQuery;
struct OperatorSettings;
struct StartupConfig;

// What the job loop and the printing routines work with during one run: the gateway and the
// named query objects on the one connection, the configuration, the operator's settings as they
// stand at this tick, the operator's boxes, the clock and the protocol. Owned by the service;
// printing routines reach nothing else.
struct JobContext
{
    SqlGateway &gateway;
    QueryRegistry &queries;
    ParamTable &params;
    const StartupConfig &config;
    const OperatorSettings &settings;
    Dialogs &dialogs;
    const Clock &clock;
    ProtocolLog &protocol;

    // The folder of the running program file, ending in a separator; asked anew at each use.
    std::function<QString()> programFolder;
    // Shows what the service is doing (the window's status field); empty text clears it.
    std::function<void(const QString &text)> statusText;
    // True when the loop should end after the job being handled (a shutdown was asked for);
    // the jobs after it wait for the next run. May be empty.
    std::function<bool()> stopRequested;
    // Sees every completion statement (as its lines, before the table marker is rewritten) just
    // before it runs. For tests and benchmarks; may be empty.
    std::function<void(const QStringList &lines)> completionObserver;

    // Claims each job before it is printed when several services may share the queue; null when
    // this service has the queue to itself.
    JobClaim *claim = nullptr;

    // The ID of the job the loop is handling; -1 outside a job. Optional protocol lines written
    // meanwhile are notes about that job: each is written once per run, not at every cycle that
    // meets the job again.
    int currentJobId = -1;
    mutable QSet<QString> writtenJobNotes{};
    // The department found for the job being handled: the printing routine's own check of it,
    // a moment after the job loop's, takes that answer instead of reading it again. Cleared by
    // the job loop before its check of each job.
    mutable int departmentFoundForJob = -1;
    mutable QString departmentFound{};

    // The named query object ("qry1", "qrySklave", "QryHelp", ...).
    SqlQuery &query(const QString &name) const;
    void setStatusText(const QString &text) const;
    // Adds a protocol line only when the operator switched the protocol on; during a job, a line
    // already written for that job in this run is not written again.
    void addOptionalProtocolLine(const QString &message) const;
    QString currentProgramFolder() const;

    // False when `department` has no department row; `note` then holds the job's note, which is
    // also written as an optional protocol line. Gateway errors pass on. Within one job, a
    // department found once is not read again.
    bool departmentKnown(const QString &department, QString &note) const;
    static QString departmentNotFoundText(const QString &department);
};
