#include "common/TestEnv.h"
#include "platform/ScriptedDialogs.h"
#include "sql/OdbcBlockFetch.h"
#include "sql/QueryRegistry.h"
#include "sql/SqlGateway.h"

#include <QSqlDatabase>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

// Rows read through bound columns and row arrays equal those read value by value through Qt's
// ODBC driver: same types, same NULLs, same texts to the last blank and umlaut, same dates and
// times, also for texts longer than their bind buffer and for results spanning many fetches.
Q_DECLARE_METATYPE(OdbcBlockFetch::Outcome)

class TestOdbcBlockFetch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void rowEqualsQtDriver_data();
    void rowEqualsQtDriver();
    void manyRowsAcrossFetches();
    void throughTheGateway();
    void emptyResult();
    void ownStatementAsQtsDriver();

private:
    // Reads `select` through both roads and compares every value of every row. A result the
    // driver cannot hand over in bulk is read again value by value, as SqlQuery does.
    // The bulk road either reads a statement Qt has executed, or executes it itself.
    enum class Road
    {
        BoundAfterQt,
        OwnStatement
    };
    void compareBothRoads(const QString &select, int expectedRows,
                          OdbcBlockFetch::Outcome expected = OdbcBlockFetch::Outcome::Read,
                          Road road = Road::BoundAfterQt);

    QSqlDatabase m_db;
};

namespace {

const QString kConnection = QStringLiteral("blockfetch");
const QString kTable = QStringLiteral("blockfetch_probe");
const QString kColumns = QStringLiteral("I, S, B, U, T, D, N, C, V, L, DT, TM, TS, TS3, BIN");

QString describe(const QVariant &value)
{
    QString text = value.toString();
    if (text.size() > 60)
        text = text.left(60) + QStringLiteral("... (%1 chars)").arg(text.size());
    return QStringLiteral("%1 %2 %3")
        .arg(QLatin1String(value.metaType().name()),
             value.isNull() ? QStringLiteral("NULL") : QStringLiteral("value"), text);
}

} // namespace

void TestOdbcBlockFetch::initTestCase()
{
    SPOOLEX_NEED_MARIADB();
    m_db = TestEnv::openMariaDb(kConnection);
    QVERIFY2(m_db.isOpen(), qPrintable(m_db.lastError().text()));
    QSqlQuery q(m_db);
    QVERIFY(q.exec(QStringLiteral("DROP TABLE IF EXISTS ") + kTable));
    QVERIFY2(
        q.exec(QStringLiteral("CREATE TABLE ") + kTable +
               QStringLiteral(" (ID INT NOT NULL AUTO_INCREMENT PRIMARY KEY, I INT NULL, S SMALLINT NULL, "
                              "B BIGINT NULL, U INT UNSIGNED NULL, T TINYINT NULL, D DOUBLE NULL, "
                              "N DECIMAL(12,3) NULL, C CHAR(10) NULL, V VARCHAR(250) NULL, L TEXT NULL, "
                              "DT DATE NULL, TM TIME NULL, TS DATETIME NULL, TS3 DATETIME(3) NULL, "
                              "BIN VARBINARY(50) NULL) DEFAULT CHARSET=utf8mb4")),
        qPrintable(q.lastError().text()));
}

void TestOdbcBlockFetch::init()
{
    QSqlQuery q(m_db);
    QVERIFY(q.exec(QStringLiteral("DELETE FROM ") + kTable + QStringLiteral(" WHERE 1=1")));
}

void TestOdbcBlockFetch::cleanupTestCase()
{
    if (m_db.isOpen())
        QSqlQuery(m_db).exec(QStringLiteral("DROP TABLE IF EXISTS ") + kTable);
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(kConnection);
}

void TestOdbcBlockFetch::compareBothRoads(const QString &select, int expectedRows,
                                          OdbcBlockFetch::Outcome expectedOutcome, Road road)
{
    QSqlQuery slow(m_db);
    slow.setForwardOnly(true);
    QVERIFY2(slow.exec(select), qPrintable(slow.lastError().text()));

    std::unique_ptr<QSqlQuery> fast;
    QSqlError error;
    OdbcBlockFetch::Outcome outcome = OdbcBlockFetch::Outcome::NotApplicable;
    QSqlQuery executed(m_db);
    if (road == Road::BoundAfterQt) {
        executed.setForwardOnly(true);
        QVERIFY2(executed.exec(select), qPrintable(executed.lastError().text()));
        outcome = OdbcBlockFetch::readAll(executed, &fast, &error);
    } else {
        outcome = OdbcBlockFetch::execute(m_db, select, &fast, &error);
    }
    QVERIFY2(outcome == expectedOutcome,
             qPrintable(QStringLiteral("outcome %1 %2").arg(int(outcome)).arg(error.text())));
    if (outcome == OdbcBlockFetch::Outcome::ReadAgain) {
        fast = std::make_unique<QSqlQuery>(m_db);
        fast->setForwardOnly(true);
        QVERIFY(fast->exec(select));
    }
    QVERIFY(fast);

    const QSqlRecord slowRecord = slow.record();
    const QSqlRecord fastRecord = fast->record();
    QCOMPARE(fastRecord.count(), slowRecord.count());
    for (int i = 0; i < slowRecord.count(); ++i) {
        QCOMPARE(fastRecord.fieldName(i), slowRecord.fieldName(i));
        QVERIFY2(
            fastRecord.field(i).metaType() == slowRecord.field(i).metaType(),
            qPrintable(QStringLiteral("%1: %2 instead of %3")
                           .arg(slowRecord.fieldName(i), QLatin1String(fastRecord.field(i).metaType().name()),
                                QLatin1String(slowRecord.field(i).metaType().name()))));
    }

    int rows = 0;
    while (slow.next()) {
        QVERIFY2(fast->next(), qPrintable(QStringLiteral("row %1 missing").arg(rows)));
        for (int i = 0; i < slowRecord.count(); ++i) {
            const QVariant expected = slow.value(i);
            const QVariant actual = fast->value(i);
            const QByteArray where = QStringLiteral("row %1 column %2: %3 instead of %4")
                                         .arg(rows)
                                         .arg(slowRecord.fieldName(i), describe(actual), describe(expected))
                                         .toUtf8();
            QVERIFY2(actual.metaType() == expected.metaType(), where.constData());
            QVERIFY2(actual.isNull() == expected.isNull(), where.constData());
            QVERIFY2(actual == expected, where.constData());
            QVERIFY2(fast->isNull(i) == slow.isNull(i), where.constData());
            if (expected.metaType().id() == QMetaType::QString)
                QVERIFY2(actual.toString().size() == expected.toString().size(), where.constData());
        }
        ++rows;
    }
    QVERIFY(!fast->next());
    QCOMPARE(rows, expectedRows);
}

void TestOdbcBlockFetch::rowEqualsQtDriver_data()
{
    QTest::addColumn<QString>("values"); // SQL expressions for kColumns
    QTest::addColumn<OdbcBlockFetch::Outcome>("outcome");
    const auto read = OdbcBlockFetch::Outcome::Read;

    QTest::newRow("all null")
        << QStringLiteral(
               "NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL")
        << read;
    QTest::newRow("plain values")
        << QStringLiteral(
               "42, -7, 9000000000, 4000000000, -5, 1.5, 12345.678, 'AB', 'Lieferschein', 'kurz', "
               "'2018-12-24', '08:05:59', '2018-12-24 08:05:59', '2018-12-24 08:05:59.123', X'00FF10'")
        << read;
    QTest::newRow("limits")
        << QStringLiteral(
               "-2147483648, 32767, -9223372036854775808, 4294967295, 127, -1.0e300, -999999999.999, "
               "'0123456789', 'x', 'y', '0001-01-01', '23:59:59', '9999-12-31 23:59:59', "
               "'1970-01-01 00:00:00.999', X'00'")
        << read;
    QTest::newRow("umlauts and blanks")
        << QStringLiteral("0, 0, 0, 0, 0, 0, 0, 'Öl  ', '  Prüfzettel für Größe 3 €  ', "
                          "'äöüÄÖÜß \\t tab and 😀 emoji  ', '2024-02-29', '00:00:00', "
                          "'2024-02-29 00:00:00', '2024-02-29 12:00:00.5', X'C3A4'")
        << read;
    QTest::newRow("empty texts")
        << QStringLiteral("NULL, NULL, NULL, NULL, NULL, NULL, NULL, '', '', '', NULL, NULL, NULL, NULL, X''")
        << read;
    QTest::newRow("blanks only")
        << QStringLiteral(
               "NULL, NULL, NULL, NULL, NULL, NULL, NULL, '   ', '   ', '   ', NULL, NULL, NULL, NULL, NULL")
        << read;
    QTest::newRow("full declared length")
        << QStringLiteral(
               "NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'ÄÄÄÄÄÄÄÄÄÄ', REPEAT('ü', 250), REPEAT('z', 1024), "
               "NULL, NULL, NULL, NULL, REPEAT(X'FF', 50)")
        << read;
    QTest::newRow("emoji at full length")
        << QStringLiteral("NULL, NULL, NULL, NULL, NULL, NULL, NULL, REPEAT('😀', 10), REPEAT('😀', 250), "
                          "REPEAT('😀', 1000), "
                          "NULL, NULL, NULL, NULL, NULL")
        << read;
    QTest::newRow("text longer than its buffer")
        << QStringLiteral("NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, CONCAT(REPEAT('Größe ', "
                          "3000), 'Ende'), "
                          "NULL, NULL, NULL, NULL, NULL")
        << read;
    QTest::newRow("text near the column limit")
        << QStringLiteral("1, NULL, NULL, NULL, NULL, NULL, NULL, 'a', 'b', REPEAT('ü€😀', 7000), NULL, NULL, "
                          "NULL, NULL, NULL")
        << read;
    // MariaDB keeps zero dates; Qt's driver reads them as invalid dates.
    QTest::newRow("zero dates")
        << QStringLiteral("NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'x', 'y', 'z', '0000-00-00', NULL, "
                          "'0000-00-00 00:00:00', NULL, NULL")
        << read;
    // A TIME beyond one day is no time of day: the driver refuses it in bulk, the rows are read
    // again value by value and Qt's driver gives a NULL time for it.
    QTest::newRow("duration beyond a day")
        << QStringLiteral(
               "7, NULL, NULL, NULL, NULL, NULL, NULL, 'x', 'y', 'z', NULL, '100:00:00', NULL, NULL, NULL")
        << OdbcBlockFetch::Outcome::ReadAgain;
}

void TestOdbcBlockFetch::rowEqualsQtDriver()
{
    QFETCH(QString, values);
    QFETCH(OdbcBlockFetch::Outcome, outcome);
    QSqlQuery q(m_db);
    const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(kTable, kColumns, values);
    // The same row three times, so rows after a long value are checked too.
    for (int i = 0; i < 3; ++i)
        QVERIFY2(q.exec(insert), qPrintable(q.lastError().text()));
    const QString select = QStringLiteral("SELECT * FROM ") + kTable + QStringLiteral(" ORDER BY ID");
    compareBothRoads(select, 3, outcome, Road::BoundAfterQt);
    compareBothRoads(select, 3, outcome, Road::OwnStatement);
    // One row, as the label and settings reads are.
    compareBothRoads(select + QStringLiteral(" LIMIT 1"), 1, outcome, Road::OwnStatement);
}

void TestOdbcBlockFetch::manyRowsAcrossFetches()
{
    // Several thousand rows: many fetch calls, repeated texts (shared), a NULL now and then, a
    // date-time that comes back after a NULL row, and a long text in the middle of a block.
    QSqlQuery q(m_db);
    QVERIFY2(
        q.exec(QStringLiteral(
                   "INSERT INTO %1 (%2) SELECT seq, seq MOD 8, seq * 1000003, seq, seq MOD 100, seq / 7, "
                   "seq / 3, IF(seq MOD 5 = 0, NULL, CONCAT('D', seq MOD 4)), "
                   "IF(seq MOD 11 = 0, NULL, CONCAT('Drucker ', seq MOD 3, ' ä')), "
                   "IF(seq = 1500, REPEAT('lang ', 2000), CONCAT('INV ', seq)), "
                   "'2018-12-24' + INTERVAL seq DAY, SEC_TO_TIME(seq), "
                   "IF(seq MOD 13 = 0, NULL, '2018-12-24 08:00:00' + INTERVAL seq SECOND), "
                   "IF(seq MOD 2 = 0, NULL, '2018-12-24 08:00:00.250' + INTERVAL (seq DIV 100) DAY), NULL "
                   "FROM seq_1_to_5000")
                   .arg(kTable, kColumns)),
        qPrintable(q.lastError().text()));
    compareBothRoads(QStringLiteral("SELECT * FROM ") + kTable + QStringLiteral(" ORDER BY ID"), 5000);
    compareBothRoads(QStringLiteral("SELECT * FROM ") + kTable + QStringLiteral(" ORDER BY ID"), 5000,
                     OdbcBlockFetch::Outcome::Read, Road::OwnStatement);
}

void TestOdbcBlockFetch::throughTheGateway()
{
    // A query object asked to read in blocks serves its rows by name, moves back to the first row
    // and reports the statement's errors as any other.
    QSqlQuery q(m_db);
    QVERIFY(q.exec(
        QStringLiteral("INSERT INTO %1 (I, V) VALUES (1, 'eins'), (2, NULL), (3, 'drei')").arg(kTable)));
    ScriptedDialogs dialogs;
    SqlGateway gateway(SqlContext{DatabaseType::MySQL, QString()}, dialogs, kConnection);
    QueryRegistry queries;
    SqlQuery &query = queries.add(QStringLiteral("qryProbe"));
    query.setBlockFetch(true);
    QVERIFY(gateway.openQueryLines(
        query, {QStringLiteral("SELECT * FROM ~") + kTable, QStringLiteral("ORDER BY ID")}));
    QVERIFY(!query.eof());
    QCOMPARE(query.value(QStringLiteral("V")).toString(), QStringLiteral("eins"));
    QVERIFY(query.next());
    QVERIFY(query.isNull(QStringLiteral("V")));
    QCOMPARE(query.value(QStringLiteral("I")).toInt(), 2);
    QVERIFY(query.next());
    QCOMPARE(query.record().value(QStringLiteral("V")).toString(), QStringLiteral("drei"));
    QVERIFY(!query.next());
    QVERIFY(query.eof());
    QVERIFY(query.first());
    QCOMPARE(query.value(QStringLiteral("I")).toInt(), 1);

    // A value the driver refuses in bulk: the same statement is read again value by value.
    QVERIFY(q.exec(QStringLiteral("INSERT INTO %1 (I, TM) VALUES (4, '100:00:00')").arg(kTable)));
    QVERIFY(gateway.openQueryLines(
        query, {QStringLiteral("SELECT I, TM FROM ~") + kTable, QStringLiteral("ORDER BY ID")}));
    int rows = 0;
    for (; !query.eof(); query.next())
        ++rows;
    QCOMPARE(rows, 4);
    QVERIFY(dialogs.messages().isEmpty());
}

void TestOdbcBlockFetch::emptyResult()
{
    compareBothRoads(QStringLiteral("SELECT * FROM ") + kTable + QStringLiteral(" WHERE 0 = 1"), 0);
    compareBothRoads(QStringLiteral("SELECT * FROM ") + kTable + QStringLiteral(" WHERE 0 = 1"), 0,
                     OdbcBlockFetch::Outcome::Read, Road::OwnStatement);
}

// The own statement reports what Qt's driver reports: statements without a result with the
// rows they changed, failures with the server's text and code, expressions and functions with
// the types Qt gives them.
void TestOdbcBlockFetch::ownStatementAsQtsDriver()
{
    QSqlQuery q(m_db);
    QVERIFY(q.exec(QStringLiteral("INSERT INTO %1 (I, V) VALUES (1, 'a'), (2, 'b'), (3, 'c')").arg(kTable)));

    std::unique_ptr<QSqlQuery> rows;
    QSqlError error;
    QCOMPARE(OdbcBlockFetch::execute(m_db, QStringLiteral("UPDATE %1 SET V = 'x' WHERE I >= 2").arg(kTable),
                                     &rows, &error),
             OdbcBlockFetch::Outcome::Read);
    QVERIFY(rows && !rows->isSelect());
    QCOMPARE(rows->numRowsAffected(), 2);
    QVERIFY(!rows->next());

    const QString broken = QStringLiteral("SELECT NichtDa FROM %1").arg(kTable);
    QVERIFY(!q.exec(broken));
    const QSqlError qts = q.lastError();
    QCOMPARE(OdbcBlockFetch::execute(m_db, broken, &rows, &error), OdbcBlockFetch::Outcome::Failed);
    QCOMPARE(error.text(), qts.text());
    QCOMPARE(error.nativeErrorCode(), qts.nativeErrorCode());
    QCOMPARE(error.type(), qts.type());

    compareBothRoads(QStringLiteral("SELECT COUNT(*) AS N, MAX(V) AS M, SUM(I) AS S, 1 + 1 AS Zwei, "
                                    "CONCAT('Ä', V) AS T, NOW() - NOW() AS D FROM %1 GROUP BY V ORDER BY V")
                         .arg(kTable),
                     2, OdbcBlockFetch::Outcome::Read, Road::OwnStatement);
}

QTEST_GUILESS_MAIN(TestOdbcBlockFetch)
#include "TestOdbcBlockFetch.moc"
