/*
 * Keeps a StatusReport current and serves it over HTTP. The service's pollFinished signal drives
 * onPollFinished, which tracks the streak of failed polls, adds the last cycle's outcome to the
 * service's own counts, re-reads the queue through refreshCounts and then copies the cheap fields
 * through updateFromService. Each request calls updateFromService again before rendering, so
 * version, connection and protocol are current at request time, while the queue counts date from
 * the last successful poll. Nothing is served until listen succeeds.
 */
#include "status/StatusServer.h"

#include "platform/Clock.h"
#include "platform/IniFile.h"
#include "service/Service.h"
#include "sql/SqlGateway.h"
#include "sql/SqlLiterals.h"
#include "sql/SqlQuery.h"

#include <QHttpServer>
#include <QHttpServerResponse>
#include <QSqlQuery>

namespace {

// Runs one statement with the table markers rewritten, outside the gateway: the page must never
// put a box in front of the operator or cancel a cycle.
bool runQuiet(SqlGateway &gateway, const QString &statement, QSqlQuery *result)
{
    // The statement is wrapped in an SqlQuery only so that applyTablePrefix can rewrite table
    // markers such as ~SPOOLEX.
    SqlQuery text(QStringLiteral("qryStatus"));
    text.setLines({statement});
    gateway.applyTablePrefix(text);
    *result = QSqlQuery(gateway.database());
    result->setForwardOnly(true);
    return result->exec(text.text());
}

} // namespace

StatusServer::Settings StatusServer::readSettings(const QString &iniPath)
{
    const IniFile ini(iniPath);
    Settings settings;
    const int port = ini.readInteger(QStringLiteral("Options"), QStringLiteral("StatusPort"), 0);
    // Only 1 to 65535 becomes a port; a missing key, 0, a negative value or 70000 all give 0,
    // which means no page.
    settings.port = port > 0 && port <= 65535 ? quint16(port) : 0;
    const QString address =
        ini.readString(QStringLiteral("Options"), QStringLiteral("StatusAddress")).trimmed();
    // An empty or unparsable StatusAddress keeps the default 127.0.0.1.
    if (!address.isEmpty()) {
        QHostAddress parsed;
        if (parsed.setAddress(address))
            settings.address = parsed;
    }
    return settings;
}

bool StatusServer::parsePort(const QString &text, quint16 *port)
{
    bool ok = false;
    // Blanks around the number are allowed: " 8080 " gives 8080 and true; "0", "70000" or "abc"
    // give false and leave *port unchanged.
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < 1 || value > 65535)
        return false;
    *port = quint16(value);
    return true;
}

QString StatusServer::listeningText(const QString &address, quint16 port)
{
    return QStringLiteral("Statusseite unter http://%1:%2/").arg(address).arg(port);
}

QString StatusServer::listenFailedText(const QString &address, quint16 port)
{
    return QStringLiteral(
               "Die Statusseite konnte nicht auf %1:%2 geöffnet werden; es wird ohne sie gedruckt.")
        .arg(address)
        .arg(port);
}

StatusServer::StatusServer(Service &service, QObject *parent) : QObject(parent), m_service(service)
{
    // The counting day is remembered here so that onPollFinished notices a change of day by
    // comparing with it.
    m_report.startedAt = service.clock().now();
    m_countingDay = service.clock().today();
    connect(&service, &Service::pollFinished, this, &StatusServer::onPollFinished);
}

StatusServer::~StatusServer() = default;

quint16 StatusServer::listen(const QHostAddress &address, quint16 port)
{
    // Each call builds a new server and drops any previous one; the handlers capture this, and the
    // server holding them is owned by this object.
    m_http = std::make_unique<QHttpServer>();
    const auto get = QHttpServerRequest::Method::Get;
    m_http->route(QStringLiteral("/"), get, [this] {
        // Every route refreshes the cheap fields first; the queue counts are not re-read on a
        // request.
        updateFromService();
        QHttpServerResponse response(QByteArrayLiteral("text/html; charset=utf-8"),
                                     m_report.html(m_service.clock().now()));
        response.setHeader(QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("no-store"));
        return response;
    });
    m_http->route(QStringLiteral("/metrics"), get, [this] {
        updateFromService();
        return QHttpServerResponse(StatusReport::metricsContentType(), m_report.metrics());
    });
    m_http->route(QStringLiteral("/healthz"), get, [this] {
        updateFromService();
        // With kUnhealthyAfterFailedPolls at 3, the third failure in a row turns this into a 503,
        // and the next successful poll turns it back.
        if (m_report.healthy())
            return QHttpServerResponse(QByteArrayLiteral("text/plain"), QByteArrayLiteral("ok\n"));
        return QHttpServerResponse(QByteArrayLiteral("text/plain"), QByteArrayLiteral("unhealthy\n"),
                                   QHttpServerResponse::StatusCode::ServiceUnavailable);
    });
    const quint16 bound = m_http->listen(address, port);
    // A failed bind leaves m_http null and returns 0.
    if (bound == 0)
        m_http.reset();
    return bound;
}

void StatusServer::updateFromService()
{
    m_report.version = m_service.config().programVersion;
    SqlGateway *gateway = m_service.gateway();
    m_report.databaseConnected = gateway && gateway->isConnected();
    m_report.databaseName = m_service.config().databaseDisplayName.isEmpty()
                                ? m_service.config().databaseName
                                : m_service.config().databaseDisplayName;
    const QStringList &lines = m_service.protocol().lines();
    // mid copes with a shorter list and then copies all of it.
    m_report.protocolLines = lines.mid(0, StatusReport::kListedProtocolLines);
}

void StatusServer::onPollFinished(bool ok)
{
    const QDate today = m_service.clock().today();
    // The day is checked before anything is counted, so the first poll after midnight adds to the
    // freshly zeroed daily counts; the totals are never reset.
    if (today != m_countingDay) {
        m_countingDay = today;
        m_report.servicePrintedToday = 0;
        m_report.serviceFailedToday = 0;
    }
    // A failed poll only lengthens the streak; outcome and queue counts stay as they were.
    if (!ok) {
        ++m_report.consecutiveFailedPolls;
        updateFromService();
        return;
    }
    m_report.consecutiveFailedPolls = 0;
    m_report.lastSuccessfulPoll = m_service.clock().now();
    // The outcome of the cycle that just ran; a tick that found a cycle in progress changes
    // nothing (its outcome is counted when that cycle ends).
    if (!m_service.cycleInProgress()) {
        const JobProcessor::Outcome &outcome = m_service.lastOutcome();
        m_report.servicePrintedToday += outcome.printed;
        m_report.serviceFailedToday += outcome.failed;
        m_report.servicePrintedTotal += outcome.printed;
        m_report.serviceFailedTotal += outcome.failed;
    }
    refreshCounts();
    updateFromService();
}

void StatusServer::refreshCounts()
{
    SqlGateway *gateway = m_service.gateway();
    // Without a connected gateway or while a cycle runs, the previous counts stay on the page.
    if (!gateway || !gateway->isConnected() || m_service.cycleInProgress())
        return;
    QSqlQuery query;
    if (!runQuiet(*gateway,
                  QStringLiteral("SELECT PRINTSTATUS, COUNT(*) AS A FROM ~SPOOLEX GROUP BY PRINTSTATUS"),
                  &query))
        return;
    // A NULL status counts as waiting: rows (NULL,4), (0,3), (1,50), (2,2) give 7 waiting and 2
    // failed; status 1 is counted by date below.
    int waiting = 0;
    int failed = 0;
    while (query.next()) {
        const int status = query.value(0).isNull() ? 0 : query.value(0).toInt();
        if (status == 0)
            waiting += query.value(1).toInt();
        else if (status == 2)
            failed += query.value(1).toInt();
    }
    const QString today = sqlDateLiteral(m_service.clock().today(), gateway->databaseType());
    // Any failed statement, or a count query with no row, returns before a field is changed.
    if (!runQuiet(*gateway,
                  QStringLiteral("SELECT COUNT(*) AS A FROM ~SPOOLEX WHERE PRINTSTATUS=1 AND PRINTDATUM=") +
                      today,
                  &query) ||
        !query.next())
        return;
    const int printedToday = query.value(0).toInt();
    if (!runQuiet(*gateway,
                  QStringLiteral(
                      "SELECT ID, PRINTART, ABTEILUNG, NUMMER, HINWEIS FROM ~SPOOLEX WHERE PRINTSTATUS=2 "
                      "ORDER BY ID DESC"),
                  &query))
        return;
    // Ordered by ID descending and cut after kListedFailedJobs rows, so the newest failed jobs are
    // listed while failedJobs counts all.
    QList<StatusReport::FailedJob> failedList;
    while (failedList.size() < StatusReport::kListedFailedJobs && query.next()) {
        failedList.append({query.value(0).toInt(), query.value(1).toInt(),
                           query.value(2).toString().trimmed(), query.value(3).toInt(),
                           query.value(4).toString().trimmed()});
    }
    // Fields are assigned only after all three statements succeeded, so the report never mixes two
    // reads.
    m_report.countsKnown = true;
    m_report.waitingJobs = waiting;
    m_report.failedJobs = failed;
    m_report.printedToday = printedToday;
    m_report.failedList = std::move(failedList);
}
