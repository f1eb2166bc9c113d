/*
 * Renders one status snapshot in two forms. metrics() writes the Prometheus text exposition
 * format, with a HELP line, a TYPE line and a value line per metric. html() writes a German status
 * page that reloads itself. Both read the same StatusReport fields, and both take the health
 * verdict from healthy(). The queue-table counts appear only when countsKnown is set: metrics()
 * leaves them out, and the page shows a dash.
 */
#include "status/StatusReport.h"

namespace {

// Every value that comes from data is passed through here so that characters such as < and & show
// as text. The labels and ids are fixed strings and are inserted as they are.
QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

// An invalid time stands for "not yet", e.g. before the first successful poll.
QString dateTimeText(const QDateTime &at)
{
    return at.isValid() ? at.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")) : QStringLiteral("noch keine");
}

// Example: metric(out, "spoolex_failed_polls", "gauge", "Polls failed in a row.", 2) appends the
// HELP and TYPE lines and then "spoolex_failed_polls 2".
void metric(QByteArray &out, const char *name, const char *type, const char *help, const QByteArray &value)
{
    out += QByteArray("# HELP ") + name + ' ' + help + '\n';
    out += QByteArray("# TYPE ") + name + ' ' + type + '\n';
    out += QByteArray(name) + ' ' + value + '\n';
}

void metric(QByteArray &out, const char *name, const char *type, const char *help, qint64 value)
{
    metric(out, name, type, help, QByteArray::number(value));
}

} // namespace

QByteArray StatusReport::metricsContentType()
{
    // The content type under which scrapers expect text exposition format 0.0.4.
    return QByteArrayLiteral("text/plain; version=0.0.4; charset=utf-8");
}

QByteArray StatusReport::metrics() const
{
    QByteArray out;
    metric(out, "spoolex_up", "gauge", "1 while the last polls succeed, 0 after three failed polls in a row.",
           healthy() ? 1 : 0);
    metric(out, "spoolex_database_connected", "gauge", "1 while the database connection is open.",
           databaseConnected ? 1 : 0);
    metric(out, "spoolex_failed_polls", "gauge", "Polls failed in a row.", consecutiveFailedPolls);
    // The timestamp is left out while no poll has succeeded, so no timestamp of 0 is reported.
    if (lastSuccessfulPoll.isValid()) {
        metric(out, "spoolex_last_successful_poll_timestamp_seconds", "gauge",
               "Unix time of the last successful poll.", lastSuccessfulPoll.toSecsSinceEpoch());
    }
    // Without known counts, these three metrics are absent instead of being written as 0.
    if (countsKnown) {
        metric(out, "spoolex_queue_waiting_jobs", "gauge", "Unprinted jobs in the queue table.", waitingJobs);
        metric(out, "spoolex_queue_failed_jobs", "gauge", "Failed jobs in the queue table.", failedJobs);
        metric(out, "spoolex_queue_printed_today_jobs", "gauge",
               "Jobs in the queue table marked printed today (deleted jobs not counted).", printedToday);
    }
    metric(out, "spoolex_printed_today", "gauge", "Jobs this service printed today.", servicePrintedToday);
    metric(out, "spoolex_failed_today", "gauge", "Jobs this service marked failed today.",
           serviceFailedToday);
    // The totals only grow while the service runs, so they are counters; the today values are
    // gauges.
    metric(out, "spoolex_printed_total", "counter", "Jobs this service printed since its start.",
           servicePrintedTotal);
    metric(out, "spoolex_failed_total", "counter", "Jobs this service marked failed since its start.",
           serviceFailedTotal);
    return out;
}

QByteArray StatusReport::html(const QDateTime &now) const
{
    QString page;
    // kRefreshSeconds fills the meta refresh, so the browser reloads the page at that interval.
    page += QStringLiteral("<!DOCTYPE html>\n<html lang=\"de\"><head><meta charset=\"utf-8\">"
                           "<meta http-equiv=\"refresh\" content=\"%1\">"
                           "<title>Spoolex – Status</title>"
                           "<style>body{font-family:sans-serif;margin:1.5em}table{border-collapse:collapse}"
                           "td,th{border:1px solid #bbb;padding:.2em .6em;text-align:left}"
                           ".bad{color:#b00}.ok{color:#070}pre{background:#f4f4f4;padding:.5em}</style>"
                           "</head><body>\n")
                .arg(kRefreshSeconds);
    page += QStringLiteral("<h1>Spoolex Druckservice</h1>\n");
    // The two-argument arg fills %1 and %2 in a single pass. The failure message was already
    // completed by its own arg, so no placeholder is substituted twice.
    page += QStringLiteral("<p id=\"health\" class=\"%1\">%2</p>\n")
                .arg(healthy() ? QStringLiteral("ok") : QStringLiteral("bad"),
                     healthy() ? QStringLiteral("Der Dienst arbeitet.")
                               : QStringLiteral("Die letzten %1 Abfragen sind fehlgeschlagen.")
                                     .arg(consecutiveFailedPolls));
    page += QStringLiteral("<table id=\"summary\">\n");
    // Only the value is escaped; the label and the id are constant texts.
    const auto row = [&page](const QString &id, const QString &label, const QString &value) {
        page += QStringLiteral("<tr><th>%1</th><td id=\"%2\">%3</td></tr>\n").arg(label, id, escaped(value));
    };
    // With unknown counts the cell shows a dash, matching the metrics that are left out.
    const auto count = [this](int value) {
        return countsKnown ? QString::number(value) : QStringLiteral("–");
    };
    row(QStringLiteral("waiting"), QStringLiteral("Wartende Druckjobs"), count(waitingJobs));
    row(QStringLiteral("printed-today"), QStringLiteral("Heute gedruckt (Datenbank)"), count(printedToday));
    row(QStringLiteral("failed"), QStringLiteral("Fehlerhafte Druckjobs"), count(failedJobs));
    row(QStringLiteral("service-printed-today"), QStringLiteral("Heute von diesem Dienst gedruckt"),
        QString::number(servicePrintedToday));
    row(QStringLiteral("service-failed-today"), QStringLiteral("Heute von diesem Dienst als Fehler markiert"),
        QString::number(serviceFailedToday));
    row(QStringLiteral("last-poll"), QStringLiteral("Letzte erfolgreiche Abfrage"),
        dateTimeText(lastSuccessfulPoll));
    // The database name is added in parentheses only when it is set, e.g. "verbunden (PROD)".
    row(QStringLiteral("database"), QStringLiteral("Datenbank"),
        (databaseConnected ? QStringLiteral("verbunden") : QStringLiteral("nicht verbunden")) +
            (databaseName.isEmpty() ? QString() : QStringLiteral(" (") + databaseName + u')'));
    row(QStringLiteral("started"), QStringLiteral("Gestartet"), dateTimeText(startedAt));
    row(QStringLiteral("version"), QStringLiteral("Version"), version);
    page += QStringLiteral("</table>\n");

    page += QStringLiteral("<h2>Fehlerhafte Druckjobs</h2>\n");
    if (failedList.isEmpty()) {
        page += QStringLiteral("<p id=\"failed-jobs\">Keine.</p>\n");
    } else {
        page += QStringLiteral("<table id=\"failed-jobs\"><tr><th>ID</th><th>Art</th><th>Abteilung</th>"
                               "<th>Nummer</th><th>Hinweis</th></tr>\n");
        for (const FailedJob &job : failedList) {
            page += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td><td>%5</td></tr>\n")
                        .arg(job.id)
                        .arg(job.kind)
                        .arg(escaped(job.department))
                        .arg(job.number)
                        .arg(escaped(job.note));
        }
        page += QStringLiteral("</table>\n");
        // The list can hold fewer jobs than the count. For example, failedJobs 120 with 50 listed
        // adds "Die neuesten 50 von 120."
        if (failedJobs > failedList.size())
            page += QStringLiteral("<p>Die neuesten %1 von %2.</p>\n").arg(failedList.size()).arg(failedJobs);
    }

    page += QStringLiteral("<h2>Protokoll</h2>\n<pre id=\"protocol\">");
    // Each protocol line is escaped and ends with a newline, so the pre block keeps the lines
    // apart.
    for (const QString &line : protocolLines)
        page += escaped(line) + u'\n';
    page += QStringLiteral("</pre>\n<p><small>Stand %1 · alle %2 Sekunden neu</small></p>\n</body></html>\n")
                .arg(dateTimeText(now))
                .arg(kRefreshSeconds);
    // The page is encoded as UTF-8, which matches the charset declared in its head.
    return page.toUtf8();
}
