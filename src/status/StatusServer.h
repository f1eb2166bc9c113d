#pragma once

#include "status/StatusReport.h"

#include <QDate>
#include <QHostAddress>
#include <QObject>

#include <memory>

class QHttpServer;
class Service;

// The read-only status page of a running service: keeps a StatusReport up to date from the
// service's polls and serves it over HTTP on the service's thread.
//
//   /         the page (HTML, refreshed by the browser)
//   /metrics  Prometheus text
//   /healthz  200 "ok" while polls succeed, 503 after three failed polls in a row
//
// Only GET is answered; nothing can be changed through it. The counts of the queue table are
// read once after each successful poll on the service's connection, without boxes: a failure
// there only leaves the previous counts standing.
class StatusServer : public QObject
{
    Q_OBJECT

public:
    // Where the page is served: [Options] StatusPort (0 or missing: no page) and StatusAddress
    // (default 127.0.0.1, i.e. this machine only).
    struct Settings
    {
        quint16 port = 0;
        QHostAddress address = QHostAddress(QHostAddress::LocalHost);
    };
    static Settings readSettings(const QString &iniPath);
    // A command-line value for the port ("--status-port N"); false when it is no port number.
    static bool parsePort(const QString &text, quint16 *port);

    static QString listeningText(const QString &address, quint16 port);
    static QString listenFailedText(const QString &address, quint16 port);

    explicit StatusServer(Service &service, QObject *parent = nullptr);
    ~StatusServer() override;

    // Starts listening; the port actually bound (useful with port 0 in tests), 0 on failure.
    quint16 listen(const QHostAddress &address, quint16 port);

    const StatusReport &report() const { return m_report; }
    // Reads the queue counts now (also done after each successful poll).
    void refreshCounts();

private:
    void onPollFinished(bool ok);
    void updateFromService();

    Service &m_service;
    StatusReport m_report;
    QDate m_countingDay;
    std::unique_ptr<QHttpServer> m_http;
};
