/*
 * Exercises the SQL gateway, which opens and runs named SqlQuery objects, on both backends: SQLite
 * always and MariaDB when its server can be reached. Statements are built either from the lines
 * set on a query (openQuery, execQuery) or from lines passed in (openQueryLines, execQueryLines);
 * a "~" marker in a statement is rewritten before it reaches the database. The tests cover refusal
 * of forbidden text and of statements without a WHERE clause, missing connections, and database
 * errors, checking the exact boxes recorded by ScriptedDialogs and what the caller gets back: true
 * or false, or a SilentAbort after the box. They also cover resetting and closing queries through
 * the registry, the field readers on open, closed and exhausted queries, the literal builders in a
 * round trip through real statements, and EventGuard's handling of thrown exceptions.
 */
#include "DatabaseFixture.h"

#include "common/TestEnv.h"
#include "sql/EventGuard.h"
#include "sql/FieldReaders.h"
#include "sql/MessageFormatter.h"
#include "sql/SilentAbort.h"
#include "sql/SqlLiterals.h"

#include <QTest>

#include <stdexcept>

// The gateway against the embedded SQLite file and the test MariaDB: every row of its failure
// table, the boxes it shows (kind, exact text, buttons) and what the caller gets back.
class TestSqlGateway : public QObject
{
    Q_OBJECT

private slots:
    // Global data as in the other test: every function runs once per backend row.
    void initTestCase_data();
    void init();
    void cleanup();

    void openQueryReadsRows();
    void openQueryWithoutConnection();
    void openQueryRefusesDropData();
    void openQueryDatabaseError();
    void openQueryTimeoutHint();
    void openQueryLinesRefusesForbiddenStatement();
    void openQueryLinesWithoutConnection();
    void openQueryLinesDatabaseError();
    void execQueryRefusesMissingWhere();
    void execQueryLinesWhereCheck();
    void execDatabaseErrors();
    void resetQueryClosesAndEmpties();
    void closeAllAtShutdown();
    void fieldReaders();
    void literalsRoundTrip();
    void hostileTextRoundTrip_data();
    void hostileTextRoundTrip();
    void eventGuard();

private:
    void insertParam(const QString &name, const QString &variant, const QString &value);
    const ScriptedDialogs::Message &onlyMessage();

    DatabaseFixture m_db;
};

void TestSqlGateway::initTestCase_data()
{
    QTest::addColumn<QString>("backend");
    QTest::newRow("sqlite") << QStringLiteral("sqlite");
    QTest::newRow("mariadb") << QStringLiteral("mariadb");
}

// An SQLite open failure always fails the test. A MariaDB failure fails only when
// TestEnv::requireServices() says so; otherwise that row is skipped with the reason.
void TestSqlGateway::init()
{
    QFETCH_GLOBAL(QString, backend);
    QString why;
    if (!m_db.open(backend, &why)) {
        if (backend == QLatin1String("sqlite") || TestEnv::requireServices())
            QFAIL(qPrintable(why));
        QSKIP(qPrintable(QStringLiteral("MariaDB test server not available: ") + why));
    }
}

void TestSqlGateway::cleanup()
{
    m_db.close();
}

// The values are pasted with arg, without quoting, so callers pass only plain words.
void TestSqlGateway::insertParam(const QString &name, const QString &variant, const QString &value)
{
    QVERIFY(m_db.exec(
        QStringLiteral(
            "INSERT INTO ~TARPARAM (PARAMNAME, PARAMVARIANTE, PARAMTEXT1) VALUES ('%1', '%2', '%3')")
            .arg(name, variant, value)));
}

// QCOMPARE returns from the enclosing function on failure, which a function returning a reference
// cannot do, so the check runs inside a lambda. The failure is still recorded for the test.
const ScriptedDialogs::Message &TestSqlGateway::onlyMessage()
{
    [&] { QCOMPARE(m_db.dialogs().messages().size(), 1); }();
    return m_db.dialogs().messages().constFirst();
}

void TestSqlGateway::openQueryReadsRows()
{
    insertParam(QStringLiteral("PrintAbt"), QStringLiteral("LAGER"), QStringLiteral("LAGER"));
    insertParam(QStringLiteral("PrintAbt"), QStringLiteral("VERSAND"), QStringLiteral("VERSAND"));
    SqlQuery &query = m_db.queries().query(QStringLiteral("qry1"));
    // The two lines make one statement. The lower-case "~tarparam" also shows how the marker is
    // rewritten per backend, as the check further down expects.
    query.setLines({QStringLiteral("select PARAMVARIANTE from ~tarparam"),
                    QStringLiteral("where PARAMNAME = 'PrintAbt' order by PARAMVARIANTE")});
    QVERIFY(m_db.gateway().openQuery(query));
    QVERIFY(query.isOpen());
    // After a successful open, the query is already on its first row.
    QCOMPARE(fieldAsTrimmedText(query, QStringLiteral("PARAMVARIANTE")), QStringLiteral("LAGER"));
    QVERIFY(query.next());
    QCOMPARE(fieldAsTrimmedText(query, QStringLiteral("PARAMVARIANTE")), QStringLiteral("VERSAND"));
    QVERIFY(!query.next());
    QVERIFY(query.eof());
    // the statement was rewritten in place, lines kept
    QCOMPARE(query.lines(),
             QStringList({m_db.isMariaDb() ? QStringLiteral("select PARAMVARIANTE from tarparam")
                                           : QStringLiteral("select PARAMVARIANTE from TARPARAM"),
                          QStringLiteral("where PARAMNAME = 'PrintAbt' order by PARAMVARIANTE")}));

    // opening again with lines replaces the statement; an empty result is eof at once
    QVERIFY(m_db.gateway().openQueryLines(query, {QStringLiteral("select * from ~TARPARAM where 0 = 1")}));
    QVERIFY(query.isOpen());
    QVERIFY(query.eof());
    QVERIFY(m_db.dialogs().messages().isEmpty());
    // A successful statement leaves nothing in the fixture's protocol.
    QVERIFY(m_db.protocol().isEmpty());
}

void TestSqlGateway::openQueryWithoutConnection()
{
    SqlQuery &query = m_db.queries().query(QStringLiteral("qry1"));
    m_db.database().close();
    query.setLines({QStringLiteral("select * from ~TARPARAM")});
    // Without a connection, openQuery returns false and throws nothing, after a single warning
    // with only an Ok button.
    QVERIFY(!m_db.gateway().openQuery(query));
    const auto &message = onlyMessage();
    QCOMPARE(message.kind, MessageKind::Warning);
    QCOMPARE(message.text, QStringLiteral("Keine Verbindung zur Server!"));
    QCOMPARE(message.buttons, DialogButtons(DialogButton::Ok));
    QVERIFY(!query.isOpen());
    // nothing was rewritten: the statement never got that far
    QCOMPARE(query.text(), QStringLiteral("select * from ~TARPARAM"));
}

void TestSqlGateway::openQueryRefusesDropData()
{
    SqlQuery &query = m_db.queries().query(QStringLiteral("qry1"));
    // Opening first shows that the refused statement also closes the query that was open.
    QVERIFY(m_db.gateway().openQueryLines(query, {QStringLiteral("select * from ~TARPARAM")}));
    QVERIFY(query.isOpen());

    // The forbidden text sits inside a string literal and is still refused: the check looks at the
    // whole statement text.
    query.setLines({QStringLiteral("select * from ~TARPARAM"), QStringLiteral("where 'DROP DATABASE' = ''")});
    QVERIFY_THROWS_EXCEPTION(SilentAbort, m_db.gateway().openQuery(query));
    QVERIFY(!query.isOpen());
    QVERIFY(!m_db.gateway().connectionLost());
    const auto &message = onlyMessage();
    QCOMPARE(message.kind, MessageKind::Warning);
    // The box quotes the lines joined with \r\n and still carries the marker, so the check comes
    // before rewriting. A refusal does not mark the connection as lost.
    QCOMPARE(message.text,
             QStringLiteral("Unzulässige Anweisung \"select * from ~TARPARAM\r\nwhere 'DROP DATABASE' = ''\" "
                            "in einer Abfrage!\r\n\r\nBitte diese Meldung an den Support schicken!\r\n\r\n"
                            "Diese Anweisung wird ignoriert!"));
    QCOMPARE(message.buttons, DialogButtons(DialogButton::Ok));
}

void TestSqlGateway::openQueryDatabaseError()
{
    SqlQuery &query = m_db.queries().query(QStringLiteral("QryHelp"));
    query.setLines({QStringLiteral("select NIXDA from ~tarparam"), QStringLiteral("where 1 = 1")});
    // clientError runs the statement directly to get the driver's own error text, which the box
    // must contain.
    const QString error = m_db.clientError(query.text());
    QVERIFY(!error.isEmpty());
    // Ruling out "timeout" in the text keeps the second, admin-hint box of openQueryTimeoutHint
    // out of this test.
    QVERIFY(!error.contains(QStringLiteral("timeout"), Qt::CaseInsensitive));

    QVERIFY_THROWS_EXCEPTION(SilentAbort, m_db.gateway().openQuery(query));
    const auto &message = onlyMessage();
    QCOMPARE(message.kind, MessageKind::Warning);
    // openQuery's box format: the driver error, then "\n\nTabelle: " with the query's name, then
    // the rewritten statement, then "\r\r".
    QCOMPARE(message.text, error + QStringLiteral("\n\nTabelle: QryHelp\n\n") + m_db.rewritten(query.text()) +
                               QStringLiteral("\r\r"));
    QCOMPARE(message.buttons, DialogButtons(DialogButton::Ok));
    QVERIFY(!query.isOpen());
    QVERIFY(!m_db.gateway().connectionLost());
}

void TestSqlGateway::openQueryTimeoutHint()
{
    // A client error whose text says "timeout" in lower case (the unknown column's name).
    SqlQuery &query = m_db.queries().query(QStringLiteral("qry1"));
    // The column does not exist, so the driver error names it and its text contains "timeout".
    query.setLines({QStringLiteral("select timeout_limit from ~TARPARAM")});
    const QString error = m_db.clientError(query.text());
    QVERIFY(error.contains(QStringLiteral("timeout_limit")));

    QVERIFY_THROWS_EXCEPTION(SilentAbort, m_db.gateway().openQuery(query));
    const auto &messages = m_db.dialogs().messages();
    QCOMPARE(messages.size(), 2);
    QCOMPARE(messages.at(0).kind, MessageKind::Warning);
    // Only the start is compared, so the first box is the usual database-error box.
    QVERIFY(messages.at(0).text.startsWith(error + QStringLiteral("\n\nTabelle: qry1\n\n")));
    QCOMPARE(messages.at(1).kind, MessageKind::Information);
    QCOMPARE(messages.at(1).buttons, DialogButtons(DialogButton::Ok));
    // The second box is an Information box. It repeats the error after "Fehler: " and adds the
    // admin hint, with only an Ok button.
    QCOMPARE(messages.at(1).text,
             QStringLiteral("Fehler: ") + error +
                 QStringLiteral("\r\n\r\nHINWEIS für den Admin:\r\n"
                                "TimeOut-Behandlung siehe Programparammetern\r\n"
                                "Datei -> Admin-Optionen -> Programm-Parameter und Einstellungen\r\n"
                                "->Admin-Funktionen->TimeOut Behandlung\r\n\r\n"
                                "TimeOut-Zeit z.B. um 60 Sekunden erhöhen."));
}

void TestSqlGateway::openQueryLinesRefusesForbiddenStatement()
{
    // A value carrying the forbidden text sits in the WHERE line: leaving that line out would
    // select every row, so the whole statement is refused like a failed one.
    insertParam(QStringLiteral("PrintAbt"), QStringLiteral("LAGER"), QStringLiteral("LAGER"));
    insertParam(QStringLiteral("PrintAbt"), QStringLiteral("VERSAND"), QStringLiteral("VERSAND"));
    SqlQuery &query = m_db.queries().query(QStringLiteral("qry1"));
    // The literal is built by sqlStringLiteral for the fixture's type, so the forbidden words are
    // a quoted value and not part of the statement itself.
    const QStringList lines = {QStringLiteral("select PARAMTEXT1 from ~TARPARAM"),
                               QStringLiteral("where PARAMVARIANTE = ") +
                                   sqlStringLiteral("X' DROP DATA", 0, m_db.type()),
                               QStringLiteral("order by PARAMTEXT1")};
    // Refused like a database error: one warning, then SilentAbort. Unlike openQuery, the query's
    // lines are cleared as well.
    QVERIFY_THROWS_EXCEPTION(SilentAbort, m_db.gateway().openQueryLines(query, lines));
    const auto &message = onlyMessage();
    QCOMPARE(message.kind, MessageKind::Warning);
    QCOMPARE(message.text,
             QStringLiteral("Unzulässige Anweisung \"") + lines.join(QStringLiteral("\r\n")) +
                 QStringLiteral("\" in einer Abfrage!\r\n\r\nBitte diese Meldung an den Support schicken!"
                                "\r\n\r\nDiese Anweisung wird ignoriert!"));
    QVERIFY(!query.isOpen());
    QVERIFY(query.lines().isEmpty());
    QVERIFY(!m_db.gateway().connectionLost());

    // The same query without the value runs as usual afterwards.
    QVERIFY(m_db.gateway().openQueryLines(query, {lines.first(), lines.last()}));
    QCOMPARE(fieldAsTrimmedText(query, QStringLiteral("PARAMTEXT1")), QStringLiteral("LAGER"));
}

void TestSqlGateway::openQueryLinesWithoutConnection()
{
    SqlQuery &query = m_db.queries().query(QStringLiteral("qrySklave"));
    QVERIFY(m_db.gateway().openQueryLines(query, {QStringLiteral("select * from ~TARPARAM")}));
    m_db.database().close();

    // still open from before: the connection is tested
    QVERIFY(!m_db.gateway().openQueryLines(query, {QStringLiteral("select * from ~SPOOLEX")}));
    {
        const auto &message = onlyMessage();
        QCOMPARE(message.kind, MessageKind::Warning);
        QCOMPARE(message.text, QStringLiteral("Keine Verbindung zum Server!"));
        QCOMPARE(message.buttons, DialogButtons(DialogButton::Ok));
    }

    // closed: opening fails as any database error would
    query.close();
    m_db.dialogs().clear();
    QVERIFY_THROWS_EXCEPTION(
        SilentAbort, m_db.gateway().openQueryLines(query, {QStringLiteral("select * from ~SPOOLEX")}));
    const auto &message = onlyMessage();
    QCOMPARE(message.kind, MessageKind::Warning);
    // The driver's "not open" text, a colon, then the rewritten statement: the same format as any
    // openQueryLines database error.
    QCOMPARE(message.text, QStringLiteral("Die Verbindung zur Datenbank ist nicht geöffnet.:") +
                               m_db.rewritten(QStringLiteral("select * from ~SPOOLEX")));
}

// openQueryLines formats database errors without the query name: error, ":", then the statement
// lines joined with \r\n and rewritten.
void TestSqlGateway::openQueryLinesDatabaseError()
{
    SqlQuery &query = m_db.queries().query(QStringLiteral("qry1"));
    const QStringList lines{QStringLiteral("select NIXDA from ~TARPARAM"), QStringLiteral("where 1 = 1")};
    const QString statement = lines.join(QStringLiteral("\r\n"));
    const QString error = m_db.clientError(statement);
    QVERIFY(!error.isEmpty());

    QVERIFY_THROWS_EXCEPTION(SilentAbort, m_db.gateway().openQueryLines(query, lines));
    const auto &message = onlyMessage();
    QCOMPARE(message.kind, MessageKind::Warning);
    QCOMPARE(message.text, error + QStringLiteral(":") + m_db.rewritten(statement));
    QVERIFY(!query.isOpen());
}

void TestSqlGateway::execQueryRefusesMissingWhere()
{
    insertParam(QStringLiteral("PrintAbt"), QStringLiteral("LAGER"), QStringLiteral("LAGER"));
    SqlQuery &query = m_db.queries().query(QStringLiteral("qrySklave"));
    // Leading blanks do not hide the missing WHERE; execQuery shows an Error box and throws
    // nothing.
    query.setLines({QStringLiteral("  delete from ~TARPARAM")});
    m_db.gateway().execQuery(query);
    const auto &message = onlyMessage();
    QCOMPARE(message.kind, MessageKind::Error);
    QCOMPARE(message.buttons, DialogButtons(DialogButton::Ok));
    // Checked before the marker is rewritten, like ExecQueryLines: the box shows the statement
    // as composed, and the refused query keeps it.
    QCOMPARE(message.text,
             QStringLiteral(" SEHR WICHTIG! Bitte SOFORT MERIDAN benachrichtigen.\r\n\r\n"
                            "Bei ExecSQL-Ausführung ist möglicherweise ein Fehler aufgetreten:\r\n\r\n"
                            "WHERE Klausel fehlt!\r\nSQL-Anweisung wurde abgebrochen:\r\n\r\n"
                            "  delete from ~TARPARAM"));
    // The refused query keeps its text unchanged, and the row is still there.
    QCOMPARE(query.text(), QStringLiteral("  delete from ~TARPARAM"));
    QCOMPARE(m_db.count(QStringLiteral("~TARPARAM")), 1);

    m_db.dialogs().clear();
    // With a WHERE clause, the same delete runs silently and removes the row.
    query.setLines({QStringLiteral("delete from ~TARPARAM where PARAMVARIANTE = 'LAGER'")});
    m_db.gateway().execQuery(query);
    QVERIFY(m_db.dialogs().messages().isEmpty());
    QCOMPARE(m_db.count(QStringLiteral("~TARPARAM")), 0);
}

void TestSqlGateway::execQueryLinesWhereCheck()
{
    // Two rows with different statuses let a WHERE clause delete exactly one.
    QVERIFY(m_db.exec(QStringLiteral("INSERT INTO ~SPOOLEX (PRINTSTATUS, PRINTART) VALUES (1, 7)")));
    QVERIFY(m_db.exec(QStringLiteral("INSERT INTO ~SPOOLEX (PRINTSTATUS, PRINTART) VALUES (0, 7)")));
    SqlQuery &query = m_db.queries().query(QStringLiteral("qrySklave"));

    // Without a WHERE clause, execQueryLines returns false instead of throwing, and both rows
    // remain.
    QVERIFY(!m_db.gateway().execQueryLines(query, {QStringLiteral("delete from ~SPOOLEX")}));
    const auto &message = onlyMessage();
    QCOMPARE(message.kind, MessageKind::Error);
    // ExecQueryLines shows the statement as composed, still with its marker
    QVERIFY(message.text.endsWith(
        QStringLiteral("SQL-Anweisung wurde abgebrochen:\r\n\r\ndelete from ~SPOOLEX")));
    QCOMPARE(m_db.count(QStringLiteral("~SPOOLEX")), 2);

    m_db.dialogs().clear();
    QVERIFY(
        m_db.gateway().execQueryLines(query, {QStringLiteral("delete from ~SPOOLEX where PRINTSTATUS=1")}));
    QVERIFY(m_db.dialogs().messages().isEmpty());
    QCOMPARE(m_db.count(QStringLiteral("~SPOOLEX")), 1);
    // numRowsAffected reports the rows the last statement changed, here the one deleted row.
    QCOMPARE(query.numRowsAffected(), 1);

    // The WHERE clause is on the third line and is still found, so the check looks at the joined
    // statement.
    QVERIFY(m_db.gateway().execQueryLines(query, {QStringLiteral("update ~SPOOLEX"),
                                                  QStringLiteral("set PRINTSTATUS=2"),
                                                  QStringLiteral("where PRINTSTATUS=0")}));
    QCOMPARE(m_db.count(QStringLiteral("~SPOOLEX WHERE PRINTSTATUS=2")), 1);
    // Executing statements does not leave the query open.
    QVERIFY(!query.isOpen());
}

void TestSqlGateway::execDatabaseErrors()
{
    // A duplicate key (on SQLite reported with the type of a connection error) and an unknown
    // column: the error text alone, and the connection is not taken for lost.
    insertParam(QStringLiteral("PrintAbt"), QStringLiteral("LAGER"), QStringLiteral("LAGER"));
    const QString duplicate = QStringLiteral(
        "INSERT INTO ~TARPARAM (PARAMNAME, PARAMVARIANTE, PARAMTEXT1) VALUES ('PrintAbt', 'LAGER', 'x')");
    const QString duplicateError = m_db.clientError(duplicate);
    QVERIFY(!duplicateError.isEmpty());
    SqlQuery &query = m_db.queries().query(QStringLiteral("qrySklave"));

    // A duplicate key throws SilentAbort after a warning whose text is exactly the driver error.
    // Even on SQLite, the connection is not flagged as lost.
    QVERIFY_THROWS_EXCEPTION(SilentAbort, m_db.gateway().execQueryLines(query, {duplicate}));
    QCOMPARE(onlyMessage().kind, MessageKind::Warning);
    QCOMPARE(onlyMessage().text, duplicateError);
    QVERIFY(!m_db.gateway().connectionLost());

    m_db.dialogs().clear();
    const QString unknown = QStringLiteral("update ~TARPARAM set NIXDA = 1 where PARAMNAME = 'x'");
    query.setLines({unknown});
    QVERIFY_THROWS_EXCEPTION(SilentAbort, m_db.gateway().execQuery(query));
    QCOMPARE(onlyMessage().text, m_db.clientError(unknown));
    QVERIFY(!m_db.gateway().connectionLost());
    // These errors write nothing to the protocol.
    QVERIFY(m_db.protocol().isEmpty());

    // the next statement runs normally
    m_db.dialogs().clear();
    // After the errors, the same query opens a select normally and finds the inserted row.
    QVERIFY(m_db.gateway().openQueryLines(query, {QStringLiteral("select * from ~TARPARAM")}));
    QVERIFY(!query.eof());
}

void TestSqlGateway::resetQueryClosesAndEmpties()
{
    SqlQuery &query = m_db.queries().query(QStringLiteral("qry1"));
    QVERIFY(m_db.gateway().openQueryLines(query, {QStringLiteral("select * from ~TARPARAM")}));
    // resetQuery closes the query and clears its lines; calling it on an already closed query also
    // leaves it closed.
    m_db.gateway().resetQuery(query);
    QVERIFY(!query.isOpen());
    QVERIFY(query.lines().isEmpty());
    m_db.gateway().resetQuery(query); // a closed query as well
    QVERIFY(!query.isOpen());
}

void TestSqlGateway::closeAllAtShutdown()
{
    // A separate registry, independent of the fixture's, so only these two names are in it.
    QueryRegistry queries;
    SqlQuery &first = queries.add(QStringLiteral("qry1"));
    SqlQuery &second = queries.add(QStringLiteral("QrySpoolex"));
    // Adding an existing name returns the object already registered instead of a second one.
    QCOMPARE(&queries.add(QStringLiteral("qry1")), &first);
    QCOMPARE(&queries.query(QStringLiteral("qry1")), &first);
    // A name never registered is a programming error, not a fresh query object.
    QVERIFY_THROWS_EXCEPTION(std::logic_error, queries.query(QStringLiteral("qryEins")));
    QVERIFY(!queries.contains(QStringLiteral("qryEins")));
    QVERIFY(m_db.gateway().openQueryLines(first, {QStringLiteral("select * from ~TARPARAM")}));
    QVERIFY(m_db.gateway().openQueryLines(second, {QStringLiteral("select * from ~SPOOLEX")}));
    // closeAll closes every registered query but keeps them registered, with names in the order
    // they were added.
    queries.closeAll();
    QVERIFY(!first.isOpen());
    QVERIFY(!second.isOpen());
    QCOMPARE(queries.names(), QStringList({QStringLiteral("qry1"), QStringLiteral("QrySpoolex")}));
}

void TestSqlGateway::fieldReaders()
{
    SqlQuery &query = m_db.queries().query(QStringLiteral("qry1"));

    // closed query
    int value = 7;
    // On a closed query, fieldAsInteger returns false and, with false as the last argument, leaves
    // the output untouched. fieldAsText returns false and empties its output.
    QVERIFY(!fieldAsInteger(query, QStringLiteral("N"), value, false));
    QCOMPARE(value, 7);
    QCOMPARE(fieldAsIntegerOrZero(query, QStringLiteral("N")), 0);
    QString text = QStringLiteral("x");
    QVERIFY(!fieldAsText(query, QStringLiteral("T"), text));
    QVERIFY(text.isEmpty());

    // One row whose columns cover an integer, NULL, text, blanks, a padded number, a mixed text,
    // padded text, a whole-valued real and a fractional real.
    QVERIFY(m_db.gateway().openQueryLines(
        query, {QStringLiteral("select 42 as N, NULL as Z, 'abc' as T, '   ' as B, ' 12 ' as S, 'x1' as X, "
                               "'  Lager  ' as L, 3.0 as D, 2.5 as H")}));

    QVERIFY(fieldAsInteger(query, QStringLiteral("N"), value, false));
    QCOMPARE(value, 42);
    // ' 12 ' reads as 12 and 3.0 as 3. The fractional 2.5 is rejected in the loop below.
    QCOMPARE(fieldAsIntegerOrZero(query, QStringLiteral("S")), 12);
    QCOMPARE(fieldAsIntegerOrZero(query, QStringLiteral("D")), 3);

    // None of these reads as an integer: NULL, 'x1', 'abc', blanks, 2.5 and a missing column. With
    // true as the last argument, the output is set to 0.
    for (const char *field : {"Z", "X", "T", "B", "H", "MISSING"}) {
        int kept = 9;
        QVERIFY2(!fieldAsInteger(query, QString::fromLatin1(field), kept, false), field);
        QCOMPARE(kept, 9);
        int zeroed = 9;
        QVERIFY(!fieldAsInteger(query, QString::fromLatin1(field), zeroed, true));
        QCOMPARE(zeroed, 0);
        QCOMPARE(fieldAsIntegerOrZero(query, QString::fromLatin1(field)), 0);
    }

    // fieldAsText trims; text that is blank after trimming, or NULL, gives false with empty
    // output.
    QVERIFY(fieldAsText(query, QStringLiteral("L"), text));
    QCOMPARE(text, QStringLiteral("Lager"));
    QVERIFY(!fieldAsText(query, QStringLiteral("B"), text));
    QVERIFY(text.isEmpty());
    QVERIFY(!fieldAsText(query, QStringLiteral("Z"), text));
    QCOMPARE(fieldAsTrimmedText(query, QStringLiteral("L")), QStringLiteral("Lager"));
    QCOMPARE(fieldAsTrimmedText(query, QStringLiteral("Z")), QString());
    QCOMPARE(fieldAsTrimmedText(query, QStringLiteral("MISSING")), QString());
    // An integer column reads as text "42".
    QCOMPARE(fieldAsTrimmedText(query, QStringLiteral("N")), QStringLiteral("42"));

    // past the last row
    QVERIFY(!query.next());
    // After next() moves past the last row, the readers give 0 and empty text.
    QCOMPARE(fieldAsIntegerOrZero(query, QStringLiteral("N")), 0);
    QCOMPARE(fieldAsTrimmedText(query, QStringLiteral("T")), QString());
}

void TestSqlGateway::literalsRoundTrip()
{
    // The literals of the configured type reach the database as meant: a date compares equal to
    // the stored day (no zero date matching every row), texts come back as intended.
    const DatabaseType type = m_db.type();
    SqlQuery &query = m_db.queries().query(QStringLiteral("qrySklave"));
    const QString note = QStringLiteral("C:\\Temp\\O'Brien");
    // One row built only from literal helpers: date, time, a text with a backslash and an
    // apostrophe, and an integer.
    QVERIFY(m_db.gateway().execQueryLines(
        query,
        {QStringLiteral(
             "INSERT INTO ~SPOOLEX (PRINTSTATUS, PRINTART, PRINTDATUM, PRINTUHRZEIT, HINWEIS, NUMMER)"),
         QStringLiteral("VALUES (1, 7, ") + sqlDateLiteral(QDate(2018, 10, 18), type) + QStringLiteral(", ") +
             sqlTimeLiteral(QTime(9, 5, 59)) + QStringLiteral(", ") + sqlStringLiteral(note, 250, type) +
             QStringLiteral(", ") + sqlIntegerText(1234567) + QStringLiteral(")")}));
    // A second row dated one day later, so a date comparison can be checked to tell the two apart.
    QVERIFY(m_db.gateway().execQueryLines(
        query, {QStringLiteral("INSERT INTO ~SPOOLEX (PRINTSTATUS, PRINTART, PRINTDATUM) VALUES (1, 7, ") +
                sqlDateLiteral(QDate(2018, 10, 19), type) + QStringLiteral(")")}));

    QVERIFY(m_db.gateway().openQueryLines(
        query, {QStringLiteral("select HINWEIS, PRINTUHRZEIT, NUMMER from ~SPOOLEX where PRINTDATUM = ") +
                sqlDateLiteral(QDate(2018, 10, 18), type)}));
    QCOMPARE(fieldAsTrimmedText(query, QStringLiteral("HINWEIS")), QStringLiteral("C:\\Temp\\O'Brien"));
    // The stored time reads back as hours and minutes only.
    QCOMPARE(fieldAsTrimmedText(query, QStringLiteral("PRINTUHRZEIT")), QStringLiteral("09:05"));
    QCOMPARE(fieldAsIntegerOrZero(query, QStringLiteral("NUMMER")), 1234567);
    QVERIFY(!query.next());

    QVERIFY(m_db.gateway().openQueryLines(
        query, {QStringLiteral("select count(*) as A from ~SPOOLEX where PRINTDATUM >= ") +
                sqlDateLiteral(QDate(2018, 10, 19), type)}));
    // The count is 1: only the row of the 19th satisfies >= the 19th, so the date literal compares
    // as a date.
    QCOMPARE(fieldAsIntegerOrZero(query, QStringLiteral("A")), 1);

    // the empty date: NULL (SQLite) or MySQL's 0 are accepted by the database
    QVERIFY(m_db.gateway().execQueryLines(query, {QStringLiteral("update ~SPOOLEX set PRINTDATUM = ") +
                                                  sqlDateLiteral(QDate(), type) +
                                                  QStringLiteral(" where NUMMER = 1234567")}));
    QVERIFY(m_db.dialogs().messages().isEmpty());
}

void TestSqlGateway::hostileTextRoundTrip_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("stored");

    // A QChar builds a one-character string holding NUL; a C string literal would stop at the NUL
    // and give an empty string.
    const QString nul(QChar(u'\0'));
    // 0xD83D is a high surrogate and 0xDE00 a low one: alone each is unpaired, together they form
    // a valid pair that must survive.
    const QString high(QChar(0xD83D));
    const QString low(QChar(0xDE00));
    QTest::newRow("NUL inside") << "A" + nul + "B"
                                << "AB";
    QTest::newRow("unpaired high surrogate") << "A" + high + "B"
                                             << "AB";
    QTest::newRow("unpaired low surrogate") << "A" + low + "B"
                                            << "AB";
    QTest::newRow("surrogate pair") << "A" + high + low + "B"
                                    << "A" + high + low + "B";
    QTest::newRow("tab and line breaks") << "a\tb\r\nc\nd\re"
                                         << "a\tb\r\nc\nd\re";
    QString controls = QStringLiteral("x");
    // Adds every control character from 1 to 0x1F, then 0x7F; all of them must be stored
    // unchanged.
    for (char16_t c = 1; c < 0x20; ++c)
        controls += QChar(c);
    controls += QChar(0x7f) + QStringLiteral("y");
    QTest::newRow("every other control character") << controls << controls;
    QTest::newRow("apostrophes") << "O'Brien ''x'"
                                 << "O'Brien ''x'";
    QTest::newRow("backslash before apostrophe") << "a\\'; b\\"
                                                 << "a\\'; b\\";
    // Backslash sequences that MySQL would interpret inside a literal must arrive as plain text.
    QTest::newRow("MySQL escape sequences stay text") << "\\0\\n\\Z\\%\\_"
                                                      << "\\0\\n\\Z\\%\\_";
    QTest::newRow("comment and statement end") << "1'; -- x */ /*"
                                               << "1'; -- x */ /*";
}

void TestSqlGateway::hostileTextRoundTrip()
{
    // A value goes in through the literal routine and is found again by a literal of the same
    // value: stored as documented (NUL and unpaired surrogates dropped, everything else kept).
    QFETCH(QString, value);
    QFETCH(QString, stored);
    const DatabaseType type = m_db.type();
    SqlQuery &query = m_db.queries().query(QStringLiteral("qrySklave"));
    // The same helper builds the literal for the INSERT and for the WHERE of the SELECT, so
    // finding the row shows both produce the same stored value.
    QVERIFY(m_db.gateway().execQueryLines(
        query,
        {QStringLiteral("INSERT INTO ~SPOOLEX (PRINTSTATUS, PRINTART, HINWEIS, NUMMER)"),
         QStringLiteral("VALUES (1, 7, ") + sqlStringLiteral(value, 250, type) + QStringLiteral(", 1)")}));
    QVERIFY(m_db.gateway().openQueryLines(query,
                                          {QStringLiteral("select HINWEIS from ~SPOOLEX where HINWEIS = ") +
                                           sqlStringLiteral(value, 250, type)}));
    QVERIFY(!query.eof());
    // The stored value must equal the expected one exactly, e.g. "A", NUL, "B" comes back as "AB".
    QCOMPARE(query.value(QStringLiteral("HINWEIS")).toString(), stored);
    QVERIFY(!query.next());
    QVERIFY2(m_db.dialogs().messages().isEmpty(), qPrintable(m_db.dialogs().messageTexts().join(u'|')));
}

void TestSqlGateway::eventGuard()
{
    ScriptedDialogs &dialogs = m_db.dialogs();
    // run returns true when the callable completes without throwing.
    QVERIFY(EventGuard::run(dialogs, [] {}));

    // a gateway error is shown once, by the gateway; the guard adds nothing
    SqlQuery &query = m_db.queries().query(QStringLiteral("qry1"));
    bool cleanedUp = false;
    QVERIFY(!EventGuard::run(dialogs, [&] {
        // The destructor sets the flag, which proves the exception unwound the lambda's locals
        // before run returned.
        struct CleanUp
        {
            bool &flag;
            ~CleanUp() { flag = true; }
        } cleanUp{cleanedUp};
        m_db.gateway().openQueryLines(query, {QStringLiteral("select NIXDA from ~TARPARAM")});
        // Reached only if openQueryLines did not throw.
        QFAIL("not reached");
    }));
    QVERIFY(cleanedUp);
    // The gateway's box is the only one; the guard adds nothing for the SilentAbort it catches.
    QCOMPARE(dialogs.messages().size(), 1);

    dialogs.clear();
    // A bare SilentAbort makes run return false and shows no box.
    QVERIFY(!EventGuard::run(dialogs, [] { throw SilentAbort(); }));
    QVERIFY(dialogs.messages().isEmpty());

    // A std::exception shows an Error box with exactly its what() text and only an Ok button.
    QVERIFY(
        !EventGuard::run(dialogs, [] { throw std::runtime_error("Das Formular-Verzeichnis fehlt: /x"); }));
    QCOMPARE(onlyMessage().kind, MessageKind::Error);
    QCOMPARE(onlyMessage().text, QStringLiteral("Das Formular-Verzeichnis fehlt: /x"));
    QCOMPARE(onlyMessage().buttons, DialogButtons(DialogButton::Ok));

    dialogs.clear();
    // A thrown value that is not an exception type gets the generic "Unbekannter Fehler" box.
    QVERIFY(!EventGuard::run(dialogs, [] { throw 42; }));
    QCOMPARE(onlyMessage().text, QStringLiteral("Unbekannter Fehler"));

    // SilentAbort's what() is the fixed text "Operation abgebrochen", which readParamText also
    // ends its own box with.
    QCOMPARE(QString::fromUtf8(SilentAbort().what()), QStringLiteral("Operation abgebrochen"));
}

// A main with no GUI; the moc include belongs to the Q_OBJECT class declared in this .cpp.
QTEST_GUILESS_MAIN(TestSqlGateway)
#include "TestSqlGateway.moc"
