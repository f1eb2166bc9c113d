/*
 * Checks how a gateway behaves when the MariaDB server restarts under its open connection. The
 * statement that meets the dead link throws SilentAbort after a single warning and marks the
 * connection lost. The next statement reopens the connection first and then runs. A reopen that
 * fails leaves the connection marked lost until a later one succeeds. Most tests use a gateway of
 * their own on the fixture's connection and dialogs: its reopen callback counts its calls, can be
 * told to fail a set number of times, and sends protocol lines to m_protocol. One test uses the
 * fixture's gateway instead, with that gateway's own reopen.
 */
#include "DatabaseFixture.h"

#include "common/TestEnv.h"
#include "sql/SilentAbort.h"

#include <QTest>

// A database server restart under the open connection: the statement that meets the dead link
// is reported as any database error; the next one reopens the connection first and works.
class TestLostConnection : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void openAfterServerRestart();
    void execAfterServerRestart();
    void reopenThatFailsKeepsTrying();

private:
    void restartServer();
    // A gateway whose reopen is counted and can be told to fail.
    void useCountingReopen();

    DatabaseFixture m_db;
    std::unique_ptr<SqlGateway> m_gateway;
    QStringList m_protocol;
    int m_reopenCalls = 0;
    int m_reopenFailuresLeft = 0;
};

void TestLostConnection::init()
{
    SPOOLEX_NEED_MARIADB();
    QString why;
    QVERIFY2(m_db.open(QStringLiteral("mariadb"), &why), qPrintable(why));
    // Built after open, because the gateway needs the fixture's connection name and dialogs.
    useCountingReopen();
}

void TestLostConnection::cleanup()
{
    // The test's gateway is dropped before the fixture removes the connection it names.
    m_gateway.reset();
    m_db.close();
    m_protocol.clear();
    // The counters go back to zero so each test starts counting afresh.
    m_reopenCalls = 0;
    m_reopenFailuresLeft = 0;
}

void TestLostConnection::useCountingReopen()
{
    m_gateway = std::make_unique<SqlGateway>(
        SqlContext{DatabaseType::MySQL, QString()}, m_db.dialogs(), m_db.connectionName(),
        [this](QString *error) {
            ++m_reopenCalls;
            // While failures are left, each call uses one up and reports a fixed text without
            // touching the connection. For example, with 3 left, calls one to three fail and call
            // four really reopens.
            if (m_reopenFailuresLeft > 0) {
                --m_reopenFailuresLeft;
                *error = QStringLiteral("Server antwortet nicht");
                return false;
            }
            // The connection is closed before it is opened again, because after the restart the
            // client still reports it as open.
            QSqlDatabase db = m_db.database();
            db.close();
            if (db.open())
                return true;
            *error = db.lastError().text();
            return false;
        },
        [this](const QString &line) { m_protocol.append(line); });
}

void TestLostConnection::restartServer()
{
    QString error;
    // A failing QVERIFY here returns only from this helper, so each caller checks
    // currentTestFailed before going on.
    QVERIFY2(TestEnv::restartMariaDb(&error), qPrintable(error));
}

void TestLostConnection::openAfterServerRestart()
{
    SqlQuery &query = m_db.queries().query(QStringLiteral("QrySpoolex"));
    QVERIFY(m_gateway->openQueryLines(query, {QStringLiteral("select * from ~SPOOLEX")}));
    QVERIFY(m_gateway->openQueryLines(query, {QStringLiteral("select * from ~SPOOLEX")}));
    restartServer();
    if (QTest::currentTestFailed())
        return;

    // the statement that meets the dead link: a warning with the error text and the statement,
    // and the action ends
    QVERIFY(m_db.database().isOpen()); // the client does not notice by itself
    // openQueryLines throws here, while the same call succeeded twice before the restart.
    QVERIFY_THROWS_EXCEPTION(SilentAbort,
                             m_gateway->openQueryLines(query, {QStringLiteral("select * from ~SPOOLEX")}));
    QCOMPARE(m_db.dialogs().messages().size(), 1);
    const auto message = m_db.dialogs().messages().at(0);
    QCOMPARE(message.kind, MessageKind::Warning);
    // The text ends with a colon and the statement, with ~SPOOLEX rewritten to spoolex. The size
    // check that follows proves that some error text comes before the colon.
    QVERIFY2(message.text.endsWith(QStringLiteral(":select * from spoolex")), qPrintable(message.text));
    QVERIFY(message.text.size() > QStringLiteral(":select * from spoolex").size());
    QVERIFY(m_gateway->connectionLost());
    // The failing statement is not retried, and it does not reopen the connection itself; only the
    // next statement does.
    QCOMPARE(m_reopenCalls, 0); // nothing is retried
    QVERIFY(m_protocol.isEmpty());

    // the next statement reopens first and works
    m_db.dialogs().clear();
    query.setLines({QStringLiteral("select count(*) as A from ~SPOOLEX")});
    // This time the statement goes through openQuery on lines set beforehand, rather than through
    // openQueryLines.
    QVERIFY(m_gateway->openQuery(query));
    QVERIFY(query.isOpen());
    QCOMPARE(m_reopenCalls, 1);
    // A successful reopen writes exactly one protocol line and shows no dialog.
    QCOMPARE(m_protocol, QStringList{QStringLiteral("Verbindung zur Datenbank wiederhergestellt")});
    QVERIFY(m_db.dialogs().messages().isEmpty());
    QVERIFY(!m_gateway->connectionLost());

    // and the one after that needs no reopen
    QVERIFY(m_gateway->openQueryLines(query, {QStringLiteral("select * from ~TARPARAM")}));
    // The count stays at 1 because the connection is no longer marked lost.
    QCOMPARE(m_reopenCalls, 1);
    QCOMPARE(m_protocol.size(), 1);
}

void TestLostConnection::execAfterServerRestart()
{
    // The gateway's own reopen (close and open the connection) when none is given.
    m_gateway.reset();
    // The fixture's gateway has no ReopenFunction of its own, and its protocol lines go to the
    // fixture rather than to m_protocol.
    SqlGateway &gateway = m_db.gateway();
    SqlQuery &query = m_db.queries().query(QStringLiteral("qrySklave"));
    // Inserts the row with PRINTSTATUS 0 that the two later updates target.
    QVERIFY(gateway.execQueryLines(
        query, {QStringLiteral("INSERT INTO ~SPOOLEX (PRINTSTATUS, PRINTART) VALUES (0, 7)")}));
    restartServer();
    if (QTest::currentTestFailed())
        return;

    QVERIFY_THROWS_EXCEPTION(
        SilentAbort, gateway.execQueryLines(query, {QStringLiteral("update ~SPOOLEX set PRINTSTATUS=1"),
                                                    QStringLiteral("where PRINTSTATUS=0")}));
    QCOMPARE(m_db.dialogs().messages().size(), 1);
    QCOMPARE(m_db.dialogs().messages().at(0).kind, MessageKind::Warning);
    QVERIFY(!m_db.dialogs().messages().at(0).text.isEmpty());
    QVERIFY(gateway.connectionLost());
    QVERIFY(m_db.protocol().isEmpty());

    m_db.dialogs().clear();
    QVERIFY(gateway.execQueryLines(
        query, {QStringLiteral("update ~SPOOLEX set PRINTSTATUS=2"), QStringLiteral("where PRINTSTATUS=0")}));
    QVERIFY(m_db.dialogs().messages().isEmpty());
    QCOMPARE(m_db.protocol(), QStringList{QStringLiteral("Verbindung zur Datenbank wiederhergestellt")});
    // the failed update was not retried: the row went from 0 straight to 2
    QCOMPARE(m_db.count(QStringLiteral("~SPOOLEX where PRINTSTATUS=2")), 1);
    QCOMPARE(m_db.count(QStringLiteral("~SPOOLEX where PRINTSTATUS=1")), 0);
}

void TestLostConnection::reopenThatFailsKeepsTrying()
{
    SqlQuery &query = m_db.queries().query(QStringLiteral("qry1"));
    QVERIFY(m_gateway->openQueryLines(query, {QStringLiteral("select * from ~SPOOLEX")}));
    restartServer();
    if (QTest::currentTestFailed())
        return;
    query.setLines({QStringLiteral("select * from ~SPOOLEX")});
    // The first statement after the restart aborts and marks the connection lost without calling
    // reopen.
    QVERIFY_THROWS_EXCEPTION(SilentAbort, m_gateway->openQuery(query));
    QVERIFY(m_gateway->connectionLost());
    m_db.dialogs().clear();
    // The next three statements each try one reopen, and each of those tries fails.
    m_reopenFailuresLeft = 3;

    // reopen fails: each statement fails as with a closed connection
    query.setLines({QStringLiteral("select * from ~SPOOLEX")});
    // With the reopen failing, openQuery returns false and shows the closed-connection message.
    // openQueryLines and execQueryLines below instead throw SilentAbort with the reopen's error
    // text.
    QVERIFY(!m_gateway->openQuery(query));
    QCOMPARE(m_db.dialogs().messages().size(), 1);
    QCOMPARE(m_db.dialogs().messages().at(0).text, QStringLiteral("Keine Verbindung zur Server!"));

    m_db.dialogs().clear();
    QVERIFY_THROWS_EXCEPTION(SilentAbort,
                             m_gateway->openQueryLines(query, {QStringLiteral("select * from ~SPOOLEX")}));
    QCOMPARE(m_db.dialogs().messages().size(), 1);
    // The message from openQueryLines ends with the rewritten statement.
    QCOMPARE(
        m_db.dialogs().messages().at(0).text,
        QStringLiteral("Die Verbindung zur Datenbank konnte nicht wiederhergestellt werden. Server antwortet "
                       "nicht:select * from spoolex"));

    m_db.dialogs().clear();
    QVERIFY_THROWS_EXCEPTION(
        SilentAbort, m_gateway->execQueryLines(query, {QStringLiteral("delete from ~SPOOLEX where 1=1")}));
    // The message from execQueryLines carries only the reopen's text, without the statement.
    QCOMPARE(
        m_db.dialogs().messages().at(0).text,
        QStringLiteral(
            "Die Verbindung zur Datenbank konnte nicht wiederhergestellt werden. Server antwortet nicht"));
    // Three calls, one per statement, have used up all three failures.
    QCOMPARE(m_reopenCalls, 3);
    QVERIFY(m_protocol.isEmpty());

    // the server answers again
    m_db.dialogs().clear();
    QVERIFY(m_gateway->openQueryLines(query, {QStringLiteral("select * from ~SPOOLEX")}));
    // The fourth call finds no failures left, so it reopens, and the statement runs in the same
    // call.
    QCOMPARE(m_reopenCalls, 4);
    QCOMPARE(m_protocol, QStringList{QStringLiteral("Verbindung zur Datenbank wiederhergestellt")});
    QVERIFY(m_db.dialogs().messages().isEmpty());
}

QTEST_GUILESS_MAIN(TestLostConnection)
#include "TestLostConnection.moc"
