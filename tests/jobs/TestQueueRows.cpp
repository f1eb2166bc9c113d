#include "common/TestEnv.h"
#include "jobs/PrintJob.h"
#include "jobs/PrintJobRows.h"
#include "platform/ScriptedDialogs.h"
#include "sql/QueryRegistry.h"
#include "sql/SqlGateway.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

// Jobs built straight from block-fetched rows equal the jobs read value by value through Qt's ODBC
// driver: same numbers, texts (trailing blanks cut, umlauts kept), date-times and NULLs, also when
// values repeat across rows and fetches and when the same reader reads again.
class TestQueueRows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void rowEqualsQtDriver_data();
    void rowEqualsQtDriver();
    void repeatedValuesAcrossFetches();
    void throughTheGateway();

private:
    // Reads the probe table through both roads, the fast one with `reader`, and compares the jobs.
    void compareBothRoads(PrintJobRows &reader, int expectedRows);

    QSqlDatabase m_db;
};

namespace {

const QString kConnection = QStringLiteral("queuerows");
const QString kTable = QStringLiteral("queuerows_probe");
const QString kColumns =
    QStringLiteral("PRINTSTATUS, ABTEILUNG, NUMMER, PRINTART, EINGANGSUSER, EINGANGSDATUM, "
                   "PRINTUSER, PRINTDATUM, PRINTUHRZEIT, DRUCKER, FORMULAR, HINWEIS, "
                   "INVENTARNR, Exemplare, FILIALE");

QString describe(const PrintJob &job)
{
    return QStringLiteral(
               "id %1 status %2 '%3' nr %4 kind %5 '%6' %7 '%8' %9 '%10' '%11' '%12' '%13' '%14' %15 '%16'")
        .arg(job.id)
        .arg(job.status)
        .arg(job.department)
        .arg(job.number)
        .arg(job.kind)
        .arg(job.enteredBy, job.enteredAt.toString(Qt::ISODateWithMs), job.printedBy,
             job.printedAt.toString(Qt::ISODateWithMs), job.printedTime, job.printer, job.form,
             job.note.left(40), job.inventoryNumber)
        .arg(job.copies)
        .arg(job.branch);
}

QList<PrintJob> readSlowly(const QSqlDatabase &db, const QString &select)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(select))
        return {};
    return PrintJob::readAll(query);
}

} // namespace

void TestQueueRows::initTestCase()
{
    SPOOLEX_NEED_MARIADB();
    m_db = TestEnv::openMariaDb(kConnection);
    QVERIFY2(m_db.isOpen(), qPrintable(m_db.lastError().text()));
    QSqlQuery q(m_db);
    QVERIFY(q.exec(QStringLiteral("DROP TABLE IF EXISTS ") + kTable));
    QVERIFY2(q.exec(QStringLiteral("CREATE TABLE %1 LIKE spoolex").arg(kTable)),
             qPrintable(q.lastError().text()));
}

void TestQueueRows::init()
{
    QSqlQuery q(m_db);
    QVERIFY(q.exec(QStringLiteral("DELETE FROM ") + kTable + QStringLiteral(" WHERE 1=1")));
}

void TestQueueRows::cleanupTestCase()
{
    if (m_db.isOpen())
        QSqlQuery(m_db).exec(QStringLiteral("DROP TABLE IF EXISTS ") + kTable);
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(kConnection);
}

void TestQueueRows::compareBothRoads(PrintJobRows &reader, int expectedRows)
{
    const QString select = QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(kTable);
    const QList<PrintJob> expected = readSlowly(m_db, select);
    QCOMPARE(expected.size(), expectedRows);

    QSqlQuery executed(m_db);
    executed.setForwardOnly(true);
    QVERIFY2(executed.exec(select), qPrintable(executed.lastError().text()));
    QSqlError error;
    QCOMPARE(OdbcBlockFetch::readAll(executed, reader, &error), OdbcBlockFetch::Outcome::Read);
    const QList<PrintJob> actual = reader.take();
    QCOMPARE(actual.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const QByteArray where = QStringLiteral("row %1:\n  %2\ninstead of\n  %3")
                                     .arg(i)
                                     .arg(describe(actual.at(i)), describe(expected.at(i)))
                                     .toUtf8();
        QVERIFY2(actual.at(i) == expected.at(i), where.constData());
        // A NULL date stays null, an empty text stays empty rather than turning into something else.
        QVERIFY2(actual.at(i).printedAt.isNull() == expected.at(i).printedAt.isNull(), where.constData());
        QVERIFY2(actual.at(i).enteredAt.isValid() == expected.at(i).enteredAt.isValid(), where.constData());
    }
}

void TestQueueRows::rowEqualsQtDriver_data()
{
    QTest::addColumn<QString>("values"); // SQL expressions for kColumns

    QTest::newRow("all null") << QStringLiteral(
        "NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL");
    QTest::newRow("printed label") << QStringLiteral(
        "1, 'LAGER', 4711, 7, 'SCANNER', '2018-12-24 08:00:05', 'MEIER', '2018-12-24', '08:05', 'Zebra', "
        "'Etikett.fr3', '', 'INV 1', 1, '01'");
    QTest::newRow("trailing and leading blanks") << QStringLiteral(
        "0, 'LAGER     ', 1, 1, '  SCANNER  ', '2018-12-24 08:00:00', '   ', NULL, '08:05', 'Drucker 1   ', "
        "' Liefer schein ', 'Hinweis   ', 'INV 2 ', 2, '  '");
    QTest::newRow("umlauts and emoji") << QStringLiteral(
        "2, 'Prüfstand', 2, 6, 'Jürgen', '2024-02-29 23:59:59', 'Größe', '2024-02-29 12:00:00', '12:00', "
        "'Büro-Drucker €', 'Prüfzettel.fr3', 'Papier leer 😀 – bitte füllen', 'ÄÖÜ-ß', 3, 'Köln'");
    QTest::newRow("full declared length") << QStringLiteral(
        "0, REPEAT('Ä', 10), -2147483648, -32768, REPEAT('ü', 20), '9999-12-31 23:59:59', REPEAT('ß', 20), "
        "'0001-01-01 00:00:00', 'ÄÄÄÄÄ', REPEAT('😀', 250), REPEAT('x', 250), REPEAT('Größe ', 41), "
        "REPEAT('9', 20), 2147483647, REPEAT('€', 5)");
    // MariaDB keeps zero dates; Qt's driver reads them as invalid date-times.
    QTest::newRow("zero dates") << QStringLiteral("1, 'LAGER', 1, 1, 'X', '0000-00-00 00:00:00', 'Y', "
                                                  "'0000-00-00 00:00:00', '', '', '', '', '', 0, ''");
    QTest::newRow("status out of range")
        << QStringLiteral("32767, '', 0, 99, '', NULL, '', NULL, '', '', '', '', '', -1, ''");
}

void TestQueueRows::rowEqualsQtDriver()
{
    QFETCH(QString, values);
    QSqlQuery q(m_db);
    const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(kTable, kColumns, values);
    // The same row three times: repeated values are shared, and must stay equal.
    for (int i = 0; i < 3; ++i)
        QVERIFY2(q.exec(insert), qPrintable(q.lastError().text()));
    PrintJobRows reader;
    compareBothRoads(reader, 3);
}

void TestQueueRows::repeatedValuesAcrossFetches()
{
    // Several thousand rows, many fetch calls: printing dates that come back after a NULL row,
    // texts that repeat and a column with more distinct texts than are shared.
    QSqlQuery q(m_db);
    QVERIFY2(q.exec(QStringLiteral(
                        "INSERT INTO %1 (%2) SELECT seq MOD 3, CONCAT('ABT', seq MOD 4), seq, 1 + seq MOD 8, "
                        "IF(seq MOD 7 = 0, NULL, 'SCANNER'), '2018-12-24 06:00:00' + INTERVAL seq SECOND, "
                        "IF(seq MOD 2 = 0, NULL, 'MEIER'), "
                        "IF(seq MOD 2 = 0, NULL, '2018-12-24 00:00:00' + INTERVAL (seq DIV 100) DAY), "
                        "IF(seq MOD 2 = 0, NULL, '08:05'), CONCAT('Drucker ', seq MOD 3, ' ä'), "
                        "'Etikett.fr3', IF(seq MOD 5 = 0, CONCAT('Fehler ', seq), ''), CONCAT('INV ', seq), "
                        "1, '01' FROM seq_1_to_6000")
                        .arg(kTable, kColumns)),
             qPrintable(q.lastError().text()));
    PrintJobRows reader;
    compareBothRoads(reader, 6000);

    // The same reader again after a change: texts kept from the first read must not leak into
    // rows that changed.
    QVERIFY(q.exec(QStringLiteral("UPDATE %1 SET ABTEILUNG = 'NEU', HINWEIS = 'anders', PRINTDATUM = NULL "
                                  "WHERE NUMMER MOD 10 = 1")
                       .arg(kTable)));
    compareBothRoads(reader, 6000);
}

void TestQueueRows::throughTheGateway()
{
    // A query object with a row sink: on ODBC the rows go to the reader and the query holds none;
    // a value the driver refuses in bulk leaves the rows in the query, read the usual way.
    QSqlQuery q(m_db);
    QVERIFY(
        q.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (1, 'LAGER', 1, 7, 'A', '2018-12-24 08:00:00', "
                              "'B', '2018-12-24', '08:00', 'P', 'F', '', 'INV 1', 1, '01'), "
                              "(0, 'LAGER', 2, 7, 'A', NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'INV 2', "
                              "NULL, NULL)")
                   .arg(kTable, kColumns)));
    const QString select = QStringLiteral("SELECT * FROM ~%1 ORDER BY ID").arg(kTable);
    const QList<PrintJob> expected =
        readSlowly(m_db, QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(kTable));
    QCOMPARE(expected.size(), 2);

    ScriptedDialogs dialogs;
    SqlGateway gateway(SqlContext{DatabaseType::MySQL, QString()}, dialogs, kConnection);
    QueryRegistry queries;
    SqlQuery &query = queries.add(QStringLiteral("qryProbe"));
    PrintJobRows reader;
    query.setRowSink(&reader);
    QVERIFY(gateway.openQueryLines(query, {select}));
    QVERIFY(query.rowsTakenBySink());
    QVERIFY(query.eof());
    QVERIFY(reader.take() == expected);
    gateway.resetQuery(query);
    QVERIFY(!query.rowsTakenBySink());

    // A TIME beyond one day cannot be fetched in bulk: read again, rows in the query.
    QVERIFY(
        gateway.openQueryLines(query, {QStringLiteral("SELECT *, CAST('100:00:00' AS TIME) AS DAUER FROM ~") +
                                       kTable + QStringLiteral(" ORDER BY ID")}));
    QVERIFY(!query.rowsTakenBySink());
    QSqlQuery *rows = query.sqlQuery();
    QVERIFY(rows);
    QVERIFY(PrintJob::readAll(*rows) == expected);
    QVERIFY(dialogs.messages().isEmpty());
}

QTEST_GUILESS_MAIN(TestQueueRows)
#include "TestQueueRows.moc"
