#pragma once

#include "config/OperatorSettings.h"
#include "config/StartupConfig.h"
#include "jobs/DepartmentList.h"
#include "jobs/JobPrinterRegistry.h"
#include "jobs/JobProcessor.h"
#include "jobs/PrintJob.h"
#include "jobs/PrintJobRows.h"
#include "log/ProtocolLog.h"
#include "platform/Folders.h"
#include "platform/SystemNames.h"
#include "sql/QueryRegistry.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

class Clock;
class DatabaseConnection;
class Dialogs;
class JobClaim;
class QLockFile;
class ParamTable;
class SqlGateway;
struct JobContext;

// What a run of the service gets from the operating system; tests supply their own.
struct ServiceEnvironment
{
    QStringList arguments; // command-line arguments without the program name
    Folders folders;
    SystemNames names;
    // The folder of the running program file, where the form-print program is looked for; asked
    // anew at each use. Empty: folders.program.
    std::function<QString()> programFolder;

    static ServiceEnvironment fromSystem(const QStringList &arguments);
};

// One run of the print service: owns the configuration, the database connection and the named
// query objects, the operator settings, the department list, the protocol, the polling timer and
// the mark that a polling cycle is in progress. The window and the headless runner both drive
// this one object; neither holds state of its own.
//
// Everything runs on the thread that created the object. Boxes shown during a cycle, and the
// wait for the form-print program, run nested event loops: ticks arriving meanwhile find the
// cycle in progress and do nothing, and a shutdown asked for meanwhile happens once the cycle
// has ended.
class Service : public QObject
{
    Q_OBJECT

public:
    enum class ShutdownResult
    {
        Done,     // settings and protocol stored, connection closed: the program may end
        Failed,   // a write failed (the operator was told); the service goes on running
        Deferred, // a cycle is in progress; shutdownFinished() follows when it has ended
    };

    static QString noKindSelectedText();   // "* Es ist KEIN Formular ausgewählt, ..."
    static QString newDayText();           // "Ein neuer Tag!"
    static QString queueQueryFailedText(); // "Bei der Abfrage der Druckjobs  ist ein Fehler aufgetreten."
    static QString startedText();          // "Programm gestartet"
    static QString endedText();            // "Programm beendet"
    // Protocol lines while the start waits for the database.
    static QString waitingForDatabaseText(int intervalSeconds);
    static QString databaseStillUnreachableText(const QString &error);
    static QString databaseConnectedText();
    // An SQLite database file already served by another running service.
    static QString databaseFileInUseText(const QString &file, qint64 pid, const QString &host);
    static QString databaseFileLockFailedText(const QString &lockFile);
    // While the start waits for the database: at most one protocol line per this many ms.
    static constexpr int kUnreachableLineIntervalMs = 60000;

    Service(ServiceEnvironment environment, Dialogs &dialogs, const Clock &clock, QObject *parent = nullptr);
    ~Service() override;

    // The start-up sequence: configuration and command line, connection, department list,
    // operator settings, protocol, update check, one refresh without printing, then the timer.
    // An error that escapes a step is shown (a database error has already been shown by the
    // gateway), ends the sequence there and leaves the timer off: false.
    //
    // A database that cannot be reached (a server that boots after the print server, a network
    // not yet up) does not end the sequence: the connection's warning is shown once, then the
    // connection is tried again at every polling interval (a protocol line at most once a
    // minute while it fails) and the sequence goes on as soon as it opens. start() then returns
    // true at once with waitingForDatabase() set; startupFinished() tells how the sequence ended.
    // A shutdown meanwhile ends the waiting.
    bool start();

    // Stores the operator settings, writes the last protocol line and saves the protocol, closes
    // the query objects and the connection, in this order. A failed write is shown and stops
    // the shutdown there (Failed).
    ShutdownResult shutdown();

    // One polling tick (the timer's handler; tests call it directly): notes a day change, warns
    // when no job kind is selected, and unless a cycle is in progress runs one cycle (queue
    // refresh and job loop). Errors are shown and end the cycle; nothing escapes.
    void tick();

    // Re-reads the failed-job count and the queue with the operator's filters; with `process`
    // the job loop follows. Errors pass on as SilentAbort after they were shown.
    void refreshJobQueue(bool process);

    // The operator's refresh (and the job commands): refreshJobQueue(false) behind the guard.
    bool refreshJobQueueGuarded();

    // Re-reads the department list (selecting `select` when given); the department filter then
    // has no entry selected. Errors pass on as SilentAbort.
    void loadDepartments(const QString &select);

    // Puts the interval setting on the polling timer (seconds, clamped to 2..100).
    void applyTimerInterval();

    // Optional steps of others, run at their place in the start-up sequence.
    void setAfterConnectionStep(std::function<void()> step) { m_afterConnectionStep = std::move(step); }
    void setAfterSettingsStep(std::function<void()> step) { m_afterSettingsStep = std::move(step); }
    void setUpdateCheck(std::function<void()> check) { m_updateCheck = std::move(check); }

    const StartupConfig &config() const { return m_config; }
    OperatorSettings &operatorSettings() { return m_settings; }
    const DepartmentList &departments() const { return m_departments; }
    DepartmentList &departments() { return m_departments; }
    ProtocolLog &protocol() { return m_protocol; }
    JobPrinterRegistry &printers() { return m_printers; }
    QueryRegistry &queries() { return m_queries; }
    Dialogs &dialogs() { return m_dialogs; }
    const Clock &clock() const { return m_clock; }
    QTimer &timer() { return m_timer; }
    // Available once start() has built them (nullptr before).
    SqlGateway *gateway() { return m_gateway.get(); }
    ParamTable *params() { return m_params.get(); }
    DatabaseConnection *connection() { return m_connection.get(); }
    JobContext *jobContext() { return m_context.get(); }

    // The rows of the last refresh, in query order.
    const QList<PrintJob> &jobs() const { return m_jobs; }
    int failedJobCount() const { return m_failedJobCount; }
    const JobProcessor::Outcome &lastOutcome() const { return m_lastOutcome; }
    bool cycleInProgress() const { return m_cycleInProgress; }
    // Several services may share the queue ([Options] Mehrplatz, on unless 0): jobs are claimed
    // before they are printed (MySQL, SQL Server), an SQLite file is served by one service only.
    bool sharedQueue() const { return m_sharedQueue; }
    // The claims of the job loop; null when jobs are not claimed.
    JobClaim *jobClaim() { return m_claim.get(); }
    // The start waits for the database (see start()).
    bool waitingForDatabase() const { return m_waitingForDatabase; }
    // The start-up sequence ran to its end and the polling timer runs.
    bool startupComplete() const { return m_startupComplete; }
    bool shutdownPending() const { return m_shutdownRequested; }
    bool hasEnded() const { return m_ended; }
    // The configured database type was unusable: the program must end after start().
    bool endRequested() const { return m_config.endRequested; }

signals:
    void queueRefreshed();
    void statusTextChanged(const QString &text);
    void failedJobCountChanged(int count);
    void protocolLineAdded(const QString &entry);
    // A deferred shutdown has run; `ok` is false when a write failed.
    void shutdownFinished(bool ok);
    // The start began or stopped waiting for the database.
    void waitingForDatabaseChanged(bool waiting);
    // The start-up sequence has ended (also when start() ends it directly): `ok` when it ran to
    // its end and the polling timer runs, false when a step ended it early.
    void startupFinished(bool ok);
    // One poll has ended: a tick of the polling timer, or an attempt to reach the database while
    // the start waits for it. `ok` when the database answered and the cycle ran without error
    // (a tick that found a cycle in progress counts as ok: the service is at work).
    void pollFinished(bool ok);

private:
    bool finishStart();
    bool lockDatabaseFile();
    void retryDatabase();
    void runStartSteps();
    void runCycle();
    void finishDeferredShutdown();
    QString currentProgramFolder() const;

    ServiceEnvironment m_environment;
    Dialogs &m_dialogs;
    const Clock &m_clock;

    StartupConfig m_config;
    OperatorSettings m_settings;
    bool m_settingsLoaded = false;
    DepartmentList m_departments;
    ProtocolLog m_protocol;
    QueryRegistry m_queries;
    std::unique_ptr<DatabaseConnection> m_connection;
    std::unique_ptr<SqlGateway> m_gateway;
    std::unique_ptr<ParamTable> m_params;
    std::unique_ptr<JobContext> m_context;
    std::unique_ptr<JobClaim> m_claim;
    std::unique_ptr<QLockFile> m_databaseFileLock;
    bool m_sharedQueue = true;
    JobPrinterRegistry m_printers;
    JobProcessor m_processor;
    QTimer m_timer;
    QTimer m_databaseRetryTimer;
    QElapsedTimer m_sinceUnreachableLine;

    QList<PrintJob> m_jobs;
    PrintJobRows m_queueRows; // builds m_jobs from the queue query's fetched rows
    int m_failedJobCount = 0;
    JobProcessor::Outcome m_lastOutcome;
    bool m_cycleInProgress = false;
    bool m_shutdownRequested = false;
    bool m_ended = false;
    bool m_waitingForDatabase = false;
    bool m_startupComplete = false;
    // The protocol has been restored from its file (or found not to exist yet): from now on its
    // changes may be saved over the file.
    bool m_protocolRestored = false;

    std::function<void()> m_afterConnectionStep;
    std::function<void()> m_afterSettingsStep;
    std::function<void()> m_updateCheck;
};
