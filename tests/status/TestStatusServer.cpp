/*
 * Checks the status server's web page, health endpoint and metrics against a service fixture on
 * the test MariaDB. Server, service and client all share one thread, so each request runs a nested
 * event loop in which the server answers. The tests drive the service with explicit tick() calls
 * and read the results through fetch, which returns status, content type and body. For metrics,
 * the helper picks unlabelled values out of the plain-text body. One test stops the database and
 * relies on a guard object to start it again, and another loads the page in a headless Chromium.
 */
#include "jobs/ServiceFixture.h"

#include "common/TestEnv.h"
#include "jobs/JobContext.h"
#include "status/StatusServer.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest/QTest>

namespace {

// What fetch keeps of a reply once it has finished: the HTTP status, the Content-Type header and
// the whole body.
struct Reply
{
    // The HTTP status code; it stays 0 when the reply carries none, for example when the
    // connection fails.
    int status = 0;
    QByteArray contentType;
    QByteArray body;
};

// Fetches a page from the server running on this thread (the event loop serves it meanwhile).
Reply fetch(quint16 port, const QString &path, const QByteArray &method = "GET")
{
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path)));
    // sendCustomRequest takes any verb, which lets the same helper send GET as well as POST,
    // DELETE and PUT.
    QNetworkReply *reply = network.sendCustomRequest(request, method);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The nested loop runs until finished, and the server on this same thread answers inside it; a
    // blocking wait would never get an answer.
    loop.exec();
    Reply result;
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    result.body = reply->readAll();
    // deleteLater, not delete, because the reply belongs to the manager and is released from the
    // event loop.
    reply->deleteLater();
    return result;
}

// The value of an unlabelled metric; -1 when it is missing.
qint64 metric(const QByteArray &text, const QByteArray &name)
{
    // Each line is tested for the name followed by a space. A labelled series ("name{...}") or a
    // longer name that starts with the same text therefore does not match.
    for (const QByteArray &line : text.split('\n')) {
        if (line.startsWith(name + ' '))
            return line.mid(name.size() + 1).toLongLong();
    }
    // A value that does not parse gives 0 from toLongLong, so only a missing line yields -1.
    return -1;
}

// Guard for the test that stops the database: a failed QVERIFY returns early, and the destructor
// still restarts MariaDB for the tests that follow.
struct DatabaseBackOnExit
{
    ~DatabaseBackOnExit() { TestEnv::startMariaDb(); }
};

} // namespace

// The status page of the headless service, served from a service on the test MariaDB.
class TestStatusServer : public QObject
{
    Q_OBJECT

private:
    ServiceFixture m_f;
    // INI text with CRLF line endings, handed to START in every test of this class.
    const QByteArray m_config = "[FrmMain]\r\nchkDruckJobDelete=0\r\ncheckBoxLadeschein=1\r\n";

private slots:
    void initTestCase() { TestEnv::exportToEnvironment(); }

    // Fetched while a cycle prints, the page answers with the counts of the last poll; after
    // the cycle its counts are the database's.
    void countsDuringAndAfterADrain()
    {
        START(m_config);
        StatusServer status(m_f.service());
        const quint16 port = status.listen(QHostAddress(QHostAddress::LocalHost), 0);
        QVERIFY(port != 0);
        m_f.addDepartment(QStringLiteral("LAGER"));
        const QDateTime at(QDate(2018, 12, 24), QTime(8, 0));
        for (int number = 1; number <= 30; ++number)
            m_f.insertJob({0, QStringLiteral("LAGER"), number, 4, at});
        QVERIFY(
            m_f.exec(QStringLiteral("INSERT INTO spoolex (PRINTSTATUS, ABTEILUNG, NUMMER, PRINTART, HINWEIS) "
                                    "VALUES (2, 'LAGER', 77, 1, '<b>Drucker & \"Co\"</b> fehlt')")));
        // This first tick prints the 30 jobs. The UPDATE below puts them back to waiting, and
        // refreshCounts makes the server cache that state: 30 waiting.
        m_f.service().tick(); // a first poll: counts known before the drain
        QCOMPARE(fetch(port, QStringLiteral("/healthz")).status, 200);
        QVERIFY(m_f.exec(QStringLiteral("UPDATE spoolex SET PRINTSTATUS=0 WHERE PRINTSTATUS=1")));
        status.refreshCounts();

        QList<QByteArray> during;
        int completions = 0;
        // The observer is called once per finished job. On the 10th it fetches the metrics from
        // inside the running cycle, while the printing is still going on.
        m_f.service().jobContext()->completionObserver = [&](const QStringList &) {
            if (++completions == 10)
                during.append(fetch(port, QStringLiteral("/metrics")).body);
        };
        m_f.service().tick();
        QCOMPARE(during.size(), 1);
        // Still 30 in the middle of the drain: the page serves the counts cached by the last
        // refresh and does not query during the cycle.
        QCOMPARE(metric(during.first(), "spoolex_queue_waiting_jobs"), 30);
        QCOMPARE(metric(during.first(), "spoolex_up"), 1);

        const Reply after = fetch(port, QStringLiteral("/metrics"));
        QCOMPARE(after.status, 200);
        QVERIFY(after.contentType.startsWith("text/plain; version=0.0.4"));
        QCOMPARE(metric(after.body, "spoolex_queue_waiting_jobs"),
                 qint64(m_f.count(QStringLiteral("PRINTSTATUS=0"))));
        QCOMPARE(metric(after.body, "spoolex_queue_printed_today_jobs"),
                 qint64(m_f.count(QStringLiteral("PRINTSTATUS=1 AND PRINTDATUM='2018-12-24'"))));
        QCOMPARE(metric(after.body, "spoolex_queue_printed_today_jobs"), 30);
        QCOMPARE(metric(after.body, "spoolex_queue_failed_jobs"),
                 qint64(m_f.count(QStringLiteral("PRINTSTATUS=2"))));
        // 60 is the same 30 jobs printed twice, once by the first tick and again in the drain.
        QCOMPARE(metric(after.body, "spoolex_printed_total"), 60);
        QCOMPARE(metric(after.body, "spoolex_last_successful_poll_timestamp_seconds"),
                 QDateTime(QDate(2018, 12, 24), QTime(13, 5, 9)).toSecsSinceEpoch());

        const Reply page = fetch(port, QStringLiteral("/"));
        QCOMPARE(page.status, 200);
        const QString html = QString::fromUtf8(page.body);
        QVERIFY(html.contains(QStringLiteral("<td id=\"waiting\">0</td>")));
        QVERIFY(html.contains(QStringLiteral("<td id=\"printed-today\">30</td>")));
        QVERIFY(html.contains(QStringLiteral("<td id=\"database\">verbunden")));
        // A note is text, never markup.
        QVERIFY(html.contains(QStringLiteral("&lt;b&gt;Drucker &amp; &quot;Co&quot;&lt;/b&gt; fehlt")));
        QVERIFY(html.contains(QStringLiteral("http-equiv=\"refresh\"")));

        // Read-only: nothing but GET is answered.
        for (const QByteArray method : {QByteArray("POST"), QByteArray("DELETE"), QByteArray("PUT")})
            QVERIFY(fetch(port, QStringLiteral("/"), method).status >= 400);
        // An unknown path is answered 404 even with GET.
        QCOMPARE(fetch(port, QStringLiteral("/jobs/1/delete")).status, 404);
    }

    // Healthy until the third failed poll in a row; healthy again with the first good one.
    void healthWhileTheDatabaseIsAway()
    {
        START(m_config);
        StatusServer status(m_f.service());
        const quint16 port = status.listen(QHostAddress(QHostAddress::LocalHost), 0);
        QVERIFY(port != 0);
        m_f.service().tick();
        QCOMPARE(fetch(port, QStringLiteral("/healthz")).status, 200);

        // From here on, the database is back when the test ends, whatever the outcome.
        const DatabaseBackOnExit databaseBack;
        QString why;
        QVERIFY2(TestEnv::stopMariaDb(&why), qPrintable(why));
        QList<int> statuses;
        for (int poll = 0; poll < 3; ++poll) {
            m_f.service().tick();
            statuses.append(fetch(port, QStringLiteral("/healthz")).status);
        }
        // The first two failed polls still answer 200; the third in a row answers 503.
        QCOMPARE(statuses, (QList<int>{200, 200, 503}));
        const Reply metrics = fetch(port, QStringLiteral("/metrics"));
        QCOMPARE(metric(metrics.body, "spoolex_up"), 0);
        QCOMPARE(metric(metrics.body, "spoolex_database_connected"), 0);
        QVERIFY(QString::fromUtf8(fetch(port, QStringLiteral("/")).body)
                    .contains(QStringLiteral("nicht verbunden")));

        QVERIFY2(TestEnv::startMariaDb(&why), qPrintable(why));
        m_f.service().tick();
        QCOMPARE(fetch(port, QStringLiteral("/healthz")).status, 200);
        QCOMPARE(metric(fetch(port, QStringLiteral("/metrics")).body, "spoolex_database_connected"), 1);
        // The fixture's own connection broke with the server, so it is opened again for its later
        // queries.
        QVERIFY(m_f.reconnectDirect());
    }

    // A real browser shows the page as people see it.
    void pageInABrowser()
    {
        const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
        if (chromium.isEmpty()) {
            // When the services are required, a missing browser fails the test; otherwise it is
            // skipped.
            if (TestEnv::requireServices())
                QFAIL("chromium is not installed (scripts/setup.sh installs it)");
            QSKIP("chromium is not installed");
        }
        START(m_config);
        StatusServer status(m_f.service());
        const quint16 port = status.listen(QHostAddress(QHostAddress::LocalHost), 0);
        QVERIFY(port != 0);
        m_f.addDepartment(QStringLiteral("LAGER"));
        m_f.insertJob({0, QStringLiteral("LAGER"), 1, 4, QDateTime(QDate(2018, 12, 24), QTime(8, 0))});
        m_f.insertJob({0, QStringLiteral("LAGER"), 2, 4, QDateTime(QDate(2018, 12, 24), QTime(8, 0))});
        // One tick prints both jobs, so the page should show 2 printed today and 0 waiting.
        m_f.service().tick();

        QProcess browser;
        // A fresh, throw-away user-data directory keeps the browser away from any existing
        // profile.
        QTemporaryDir profile;
        browser.start(chromium,
                      {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"),
                       QStringLiteral("--disable-gpu"), QStringLiteral("--user-data-dir=") + profile.path(),
                       QStringLiteral("--dump-dom"), QStringLiteral("http://127.0.0.1:%1/").arg(port)});
        QVERIFY(browser.waitForStarted());
        // The page is served by this thread: wait with the event loop running.
        QTRY_VERIFY_WITH_TIMEOUT(browser.state() == QProcess::NotRunning, 60000);
        const QString dom = QString::fromUtf8(browser.readAllStandardOutput());
        // On failure, the first 500 characters of the DOM are shown.
        QVERIFY2(dom.contains(QStringLiteral("<title>Spoolex – Status</title>")), qPrintable(dom.left(500)));
        QVERIFY(dom.contains(QStringLiteral("<td id=\"printed-today\">2</td>")));
        QVERIFY(dom.contains(QStringLiteral("<td id=\"waiting\">0</td>")));
        QVERIFY(dom.contains(QStringLiteral("Der Dienst arbeitet.")));
    }
};

QTEST_GUILESS_MAIN(TestStatusServer)
#include "TestStatusServer.moc"
