#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// What the status page shows of a running service: a plain snapshot, updated after each poll,
// and its two renderings (HTML for people, Prometheus text for monitoring). No widgets, no
// network: the server only hands these texts out.
struct StatusReport
{
    struct FailedJob
    {
        int id = 0;
        int kind = 0;
        QString department;
        int number = 0;
        QString note;
    };

    // A poll is a tick of the polling timer or, while the start waits for the database, an
    // attempt to reach it. The service counts as unhealthy from this many failed polls in a row.
    static constexpr int kUnhealthyAfterFailedPolls = 3;
    // Failed jobs listed on the page (the newest first); the count covers all of them.
    static constexpr int kListedFailedJobs = 20;
    static constexpr int kListedProtocolLines = 20;
    static constexpr int kRefreshSeconds = 5;

    QString version;
    QString databaseName;
    QDateTime startedAt;
    bool databaseConnected = false;
    QDateTime lastSuccessfulPoll; // invalid before the first
    int consecutiveFailedPolls = 0;

    // Counts read from the queue table after the last successful poll (all departments, all
    // services on the queue); countsKnown is false until the first read.
    bool countsKnown = false;
    int waitingJobs = 0;  // PRINTSTATUS 0 or NULL
    int failedJobs = 0;   // PRINTSTATUS 2
    int printedToday = 0; // PRINTSTATUS 1 with today's PRINTDATUM (deleted jobs are gone)
    QList<FailedJob> failedList;

    // What this service did itself.
    int servicePrintedToday = 0;
    int serviceFailedToday = 0;
    qint64 servicePrintedTotal = 0; // since start
    qint64 serviceFailedTotal = 0;

    QStringList protocolLines; // newest first

    bool healthy() const { return consecutiveFailedPolls < kUnhealthyAfterFailedPolls; }

    // The page: German, self-contained (no scripts, no external files), refreshed by the browser.
    QByteArray html(const QDateTime &now) const;
    // Prometheus text exposition format 0.0.4.
    QByteArray metrics() const;
    static QByteArray metricsContentType();
};
