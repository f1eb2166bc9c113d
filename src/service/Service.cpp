#include "service/Service.h"

#include "config/StartupConfigReader.h"
#include "db/ConnectionSettings.h"
#include "db/DatabaseConnection.h"
#include "jobs/JobClaim.h"
#include "jobs/JobContext.h"
#include "jobs/JobQueueStatements.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "reportjobs/FormFolders.h"
#include "reportjobs/ReportJobPrinters.h"
#include "sql/EventGuard.h"
#include "sql/FieldReaders.h"
#include "sql/ParamTable.h"
#include "sql/SilentAbort.h"
#include "sql/SqlGateway.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>

#include <stdexcept>

namespace {

const QString kQry1 = QStringLiteral("qry1");
const QString kQueueQuery = QStringLiteral("QrySpoolex");
const QString kDepartmentQuery = QStringLiteral("qryAbteilungen");

// Holds a flag for the lifetime of a scope, however the scope is left.
class FlagScope
{
public:
    explicit FlagScope(bool &flag) : m_flag(flag) { m_flag = true; }
    ~FlagScope() { m_flag = false; }
    FlagScope(const FlagScope &) = delete;
    FlagScope &operator=(const FlagScope &) = delete;

private:
    bool &m_flag;
};

} // namespace

ServiceEnvironment ServiceEnvironment::fromSystem(const QStringList &arguments)
{
    ServiceEnvironment environment;
    environment.arguments = arguments;
    environment.folders = Folders::fromEnvironment();
    environment.names = SystemNames::fromSystem();
    return environment;
}

QString Service::noKindSelectedText()
{
    return QStringLiteral("* Es ist KEIN Formular ausgewählt, siehe Formular-Einstellungen!");
}

QString Service::newDayText()
{
    return QStringLiteral("Ein neuer Tag!");
}

QString Service::queueQueryFailedText()
{
    return QStringLiteral("Bei der Abfrage der Druckjobs  ist ein Fehler aufgetreten.");
}

QString Service::startedText()
{
    return QStringLiteral("Programm gestartet");
}

QString Service::endedText()
{
    return QStringLiteral("Programm beendet");
}

QString Service::waitingForDatabaseText(int intervalSeconds)
{
    return QStringLiteral("Die Datenbank ist nicht erreichbar. Neuer Verbindungsversuch alle %1 Sekunden.")
        .arg(intervalSeconds);
}

QString Service::databaseStillUnreachableText(const QString &error)
{
    QString text = QStringLiteral("Die Datenbank ist weiterhin nicht erreichbar.");
    if (!error.trimmed().isEmpty())
        text += QLatin1Char(' ') + error.trimmed();
    return text;
}

QString Service::databaseConnectedText()
{
    return QStringLiteral("Verbindung zur Datenbank hergestellt");
}

QString Service::databaseFileInUseText(const QString &file, qint64 pid, const QString &host)
{
    return QStringLiteral("Die Datenbankdatei \"%1\" wird bereits von einem anderen Spoolex bedient "
                          "(Prozess %2 auf %3). Je SQLite-Datei darf nur ein Spoolex laufen; mehrere "
                          "Spoolex an einer Warteschlange brauchen MariaDB/MySQL oder SQL Server.")
        .arg(file)
        .arg(pid)
        .arg(host);
}

QString Service::databaseFileLockFailedText(const QString &lockFile)
{
    return QStringLiteral("Die Sperrdatei \"%1\" konnte nicht angelegt werden; es wird nicht geprüft, ob "
                          "ein anderer Spoolex dieselbe Datenbankdatei bedient.")
        .arg(lockFile);
}

Service::Service(ServiceEnvironment environment, Dialogs &dialogs, const Clock &clock, QObject *parent)
    : QObject(parent), m_environment(std::move(environment)), m_dialogs(dialogs), m_clock(clock),
      m_protocol(clock)
{
    m_queries.addAll(QueryRegistry::standardNames());
    m_printers.registerStandardPrinters();
    registerReportJobPrinters(m_printers);
    m_timer.setTimerType(Qt::CoarseTimer);
    m_timer.setInterval(OperatorSettings::kDefaultInterval * 1000);
    connect(&m_timer, &QTimer::timeout, this, &Service::tick);
    connect(&m_protocol, &ProtocolLog::lineAdded, this, &Service::protocolLineAdded);
    m_databaseRetryTimer.setTimerType(Qt::CoarseTimer);
    connect(&m_databaseRetryTimer, &QTimer::timeout, this, &Service::retryDatabase);
    // The protocol's file is rewritten shortly after each change, as long as the operator keeps
    // the protocol on; never before the start has restored it (that would overwrite the file
    // with the few lines written before).
    m_protocol.setAutoSaveTarget([this] {
        return m_protocolRestored && m_settings.protocolEnabled ? m_settings.protocolFile : QString();
    });
}

Service::~Service()
{
    m_timer.stop();
    m_databaseRetryTimer.stop();
    m_context.reset();
    m_claim.reset();
    m_params.reset();
    m_gateway.reset();
    m_queries.closeAll();
    m_connection.reset();
}

QString Service::currentProgramFolder() const
{
    if (m_environment.programFolder)
        return m_environment.programFolder();
    return m_environment.folders.program;
}

bool Service::start()
{
    // Configuration file, command line and start-up keys (version and current day included).
    m_config = StartupConfigReader(m_environment.folders, m_environment.names)
                   .read(m_environment.arguments, m_dialogs, m_clock.today());

    m_protocol.setMaximumLines(m_config.protocolMaxLines);

    m_sharedQueue =
        IniFile(m_config.iniPath).readInteger(QStringLiteral("Options"), QStringLiteral("Mehrplatz"), 1) != 0;
    if (m_sharedQueue && m_config.databaseType == DatabaseType::SQLite && !lockDatabaseFile()) {
        emit startupFinished(false);
        return false;
    }

    // The connection; its failures are reported by the connection itself.
    m_connection =
        std::make_unique<DatabaseConnection>(ConnectionSettings::fromConfig(m_config), m_config.iniPath);
    const bool connected = m_connection->open(m_dialogs);
    m_gateway = std::make_unique<SqlGateway>(
        SqlContext{m_config.databaseType, m_config.tablePrefix}, m_dialogs, m_connection->connectionName(),
        [this](QString *error) { return m_connection->reopen(error); },
        [this](const QString &line) { m_protocol.addLine(line); });
    m_params = std::make_unique<ParamTable>(*m_gateway, m_queries.query(kQry1));
    m_context.reset(new JobContext{*m_gateway,
                                   m_queries,
                                   *m_params,
                                   m_config,
                                   m_settings,
                                   m_dialogs,
                                   m_clock,
                                   m_protocol,
                                   [this] { return currentProgramFolder(); },
                                   [this](const QString &text) { emit statusTextChanged(text); },
                                   [this] { return m_shutdownRequested; },
                                   {}});
    if (m_sharedQueue && JobClaim::supported(m_config.databaseType)) {
        m_claim = std::make_unique<JobClaim>(*m_gateway, m_queries.query(QStringLiteral("qryClaim")),
                                             m_config.tablePrefix);
        m_context->claim = m_claim.get();
    }
    m_connection->applyDateFormat(m_config.serverTypeWord, m_dialogs);

    if (!connected && m_connection->canRetryOpen() && !m_config.endRequested) {
        // Waiting costs nothing and the database may come later; ending here would leave the
        // queue unprinted until someone restarts the service. The polling interval comes from
        // the operator settings, which are read in full only once the database is there.
        const int interval = OperatorSettings::clampInterval(
            OperatorSettings::load(IniFile(m_config.iniPath), m_clock.today()).timerInterval);
        m_protocol.addLine(waitingForDatabaseText(interval));
        m_sinceUnreachableLine.start();
        m_waitingForDatabase = true;
        m_databaseRetryTimer.start(interval * 1000);
        emit waitingForDatabaseChanged(true);
        return true;
    }
    return finishStart();
}

bool Service::lockDatabaseFile()
{
    // One service per SQLite file: the file has no advisory locks that outlive a statement, and
    // two services on it would print every job twice. The lock file names the holder; a holder
    // that died leaves a stale lock, which is taken over.
    const QString lockPath = m_config.databaseName + QStringLiteral(".spoolex-lock");
    m_databaseFileLock = std::make_unique<QLockFile>(lockPath);
    m_databaseFileLock->setStaleLockTime(0);
    if (m_databaseFileLock->tryLock(0))
        return true;
    if (m_databaseFileLock->error() == QLockFile::LockFailedError) {
        qint64 pid = 0;
        QString host;
        QString application;
        m_databaseFileLock->getLockInfo(&pid, &host, &application);
        m_dialogs.notice(MessageKind::Error, databaseFileInUseText(m_config.databaseName, pid, host));
        m_databaseFileLock.reset();
        return false;
    }
    // A folder without write access: the database cannot be written either, which the start
    // reports on its own; the missing lock alone is no reason to refuse.
    m_protocol.addLine(databaseFileLockFailedText(lockPath));
    m_databaseFileLock.reset();
    return true;
}

bool Service::finishStart()
{
    if (!EventGuard::run(m_dialogs, [this] { runStartSteps(); })) {
        emit startupFinished(false);
        return false;
    }
    applyTimerInterval();
    m_timer.start();
    m_startupComplete = true;
    emit startupFinished(true);
    return true;
}

void Service::retryDatabase()
{
    if (m_ended || !m_waitingForDatabase)
        return;
    QString error;
    if (!m_connection->retryOpen(&error)) {
        if (m_sinceUnreachableLine.elapsed() >= kUnreachableLineIntervalMs) {
            m_protocol.addLine(databaseStillUnreachableText(error));
            m_sinceUnreachableLine.restart();
        }
        emit pollFinished(false);
        return;
    }
    emit pollFinished(true);
    m_databaseRetryTimer.stop();
    m_waitingForDatabase = false;
    emit waitingForDatabaseChanged(false);
    m_protocol.addLine(databaseConnectedText());
    m_connection->applyDateFormat(m_config.serverTypeWord, m_dialogs);
    finishStart();
}

void Service::runStartSteps()
{
    if (m_afterConnectionStep)
        m_afterConnectionStep();

    loadDepartments(QString());

    {
        const BusyScope busy(m_dialogs);
        m_settings = OperatorSettings::load(IniFile(m_config.iniPath), m_clock.today());
        m_settingsLoaded = true;
        applyTimerInterval();
    }
    if (m_afterSettingsStep)
        m_afterSettingsStep();

    // Each kind's template folder below the form folder. A folder that cannot be created has
    // been reported to the operator; the service goes on, and jobs of that kind fail with a note
    // naming the missing template.
    FormFolders::ensureAll(m_config.formPath, m_dialogs);

    m_cycleInProgress = false;

    if (m_settings.protocolEnabled) {
        // A protocol file that does not exist yet in an existing folder starts an empty protocol
        // (the shutdown creates it); refusing to poll over a missing log file would leave the
        // queue unprinted. A file that cannot be read, or a name without a usable folder, still
        // ends the start-up with its message.
        const QFileInfo file(m_settings.protocolFile);
        const bool notCreatedYet = !m_settings.protocolFile.trimmed().isEmpty() && !file.exists() &&
                                   file.absoluteDir().exists();
        if (!notCreatedYet) {
            // Lines of this run written before (boxes, the wait for the database) stay on top.
            const ProtocolLog::FileResult loaded =
                m_protocol.load(m_settings.protocolFile, ProtocolLog::LoadMode::KeepCurrentOnTop);
            if (!loaded)
                throw std::runtime_error(loaded.errorMessage.toStdString());
        }
        m_protocol.addLine(startedText());
    }
    m_protocolRestored = true;

    if (m_updateCheck)
        m_updateCheck();

    refreshJobQueue(false);
}

void Service::loadDepartments(const QString &select)
{
    if (!m_gateway)
        return;
    m_departments.load(*m_gateway, m_queries.query(kDepartmentQuery), select);
    m_settings.departmentFilter = -1;
}

void Service::applyTimerInterval()
{
    m_timer.setInterval(OperatorSettings::clampInterval(m_settings.timerInterval) * 1000);
}

void Service::tick()
{
    if (m_ended)
        return;
    const bool ok = EventGuard::run(m_dialogs, [this] { runCycle(); });
    emit pollFinished(ok && m_gateway && m_gateway->isConnected());
    if (m_shutdownRequested && !m_cycleInProgress)
        finishDeferredShutdown();
}

void Service::runCycle()
{
    const QDate today = m_clock.today();
    if (today != m_config.currentDate) {
        if (m_settings.protocolEnabled)
            m_protocol.addLine(newDayText());
        m_config.currentDate = today;
    }
    if (!m_settings.anyKindSelected()) {
        if (m_settings.protocolEnabled)
            m_protocol.addLine(noKindSelectedText());
        return;
    }
    if (m_cycleInProgress || !m_gateway)
        return;
    m_lastOutcome = {};
    // The whole cycle counts as in progress, its error boxes included, so ticks arriving while a
    // box is open or the form-print program runs start nothing.
    const FlagScope inProgress(m_cycleInProgress);
    refreshJobQueue(true);
}

void Service::refreshJobQueue(bool process)
{
    if (!m_gateway)
        throw std::runtime_error("Die Datenbankverbindung ist nicht eingerichtet.");
    SqlQuery &queue = m_queries.query(kQueueQuery);
    queue.setForwardOnly(true);
    queue.setBlockFetch(true);
    queue.setRowSink(&m_queueRows);

    if (!m_settings.anyKindSelected()) {
        m_gateway->openQueryLines(queue, {JobQueueStatements::emptyQueue()});
        m_gateway->resetQuery(queue);
        m_jobs.clear();
        emit queueRefreshed();
        if (m_settings.protocolEnabled)
            m_protocol.addLine(noKindSelectedText());
        return;
    }

    SqlQuery &qry1 = m_queries.query(kQry1);
    m_gateway->openQueryLines(qry1, {JobQueueStatements::failedCount()});
    m_failedJobCount = fieldAsIntegerOrZero(qry1, QStringLiteral("A"));
    m_gateway->resetQuery(qry1);
    emit failedJobCountChanged(m_failedJobCount);

    JobQueueFilter filter;
    filter.dateFrom = m_settings.dateFrom;
    filter.department = m_departments.filterText(m_settings.departmentFilter);
    filter.kinds = m_settings.kinds;
    const QString statement = JobQueueStatements::queue(filter, m_gateway->databaseType());
    try {
        QList<PrintJob> jobs;
        if (m_gateway->openQueryLines(queue, {statement})) {
            if (queue.rowsTakenBySink())
                jobs = m_queueRows.take();
            else if (QSqlQuery *rows = queue.sqlQuery())
                jobs = PrintJob::readAll(*rows);
        }
        m_gateway->resetQuery(queue);
        // An unchanged queue keeps the list the window's grid already holds, so the grid sees at
        // once that nothing changed.
        if (jobs != m_jobs)
            m_jobs = std::move(jobs);
    } catch (const std::exception &error) {
        m_gateway->resetQuery(queue);
        m_protocol.addLine(queueQueryFailedText() + QString::fromUtf8(error.what()));
        throw SilentAbort();
    } catch (...) {
        m_gateway->resetQuery(queue);
        m_protocol.addLine(queueQueryFailedText() + EventGuard::unknownErrorText());
        throw SilentAbort();
    }
    emit queueRefreshed();

    if (process) {
        // The loop walks its own copy: a refresh by the operator while a box of this cycle is
        // open replaces m_jobs, not the rows being walked.
        const QList<PrintJob> jobs = m_jobs;
        m_lastOutcome = {};
        m_lastOutcome = m_processor.process(jobs, *m_context, m_printers);
    }
}

bool Service::refreshJobQueueGuarded()
{
    return EventGuard::run(m_dialogs, [this] { refreshJobQueue(false); });
}

Service::ShutdownResult Service::shutdown()
{
    if (m_ended)
        return ShutdownResult::Done;
    if (m_cycleInProgress) {
        m_shutdownRequested = true;
        return ShutdownResult::Deferred;
    }
    m_shutdownRequested = false;

    // Settings that were never loaded (start-up ended early) are not written: the defaults
    // would replace what the operator stored.
    if (m_settingsLoaded) {
        const BusyScope busy(m_dialogs);
        IniFile ini(m_config.iniPath);
        QString error;
        if (!m_settings.save(ini, &error)) {
            m_dialogs.notice(MessageKind::Error, error);
            return ShutdownResult::Failed;
        }
    }

    if (m_settings.protocolEnabled) {
        m_protocol.addLine(endedText());
        const ProtocolLog::FileResult saved = m_protocol.save(m_settings.protocolFile);
        if (!saved) {
            m_dialogs.notice(MessageKind::Error, saved.errorMessage);
            return ShutdownResult::Failed;
        }
    }

    m_timer.stop();
    m_databaseRetryTimer.stop();
    if (m_waitingForDatabase) {
        m_waitingForDatabase = false;
        emit waitingForDatabaseChanged(false);
    }
    // Saved above; nothing further may overwrite the file once the program ends.
    m_protocol.setAutoSaveTarget({});
    m_queries.closeAll();
    if (m_connection)
        m_connection->close(m_dialogs);
    m_databaseFileLock.reset();
    m_ended = true;
    return ShutdownResult::Done;
}

void Service::finishDeferredShutdown()
{
    const ShutdownResult result = shutdown();
    if (result != ShutdownResult::Deferred)
        emit shutdownFinished(result == ShutdownResult::Done);
}
