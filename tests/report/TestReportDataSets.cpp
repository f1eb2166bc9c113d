/*
 * Tests the report data sets against an in-memory SQLite database holding a small pruefzettel
 * table. The standard article and inspection-slip sets must offer fixed field lists, hide their
 * key columns and answer lookups by field name. SqlQueryDataSet and MemoryDataSet must move a
 * cursor over their rows through first, next, eof and value. The named connection is opened and
 * filled in initTestCase, used by each test through its own QSqlQuery, and removed in
 * cleanupTestCase.
 */
#include "report/data/MemoryDataSet.h"
#include "report/data/SqlQueryDataSet.h"
#include "report/data/StandardDataSets.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest/QtTest>

class TestReportDataSets : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void articleDataSetOffersExactlyItsFields();
    void inspectionSlipHidesItsKeys();
    void cursorRunsOverAnOpenQuery_data();
    void cursorRunsOverAnOpenQuery();
    void queryThatIsNotOpenIsEmpty();
    void memoryDataSetCursor();

private:
    QSqlDatabase m_db;
};

void TestReportDataSets::initTestCase()
{
    // A named connection leaves the default one alone, and ":memory:" gives a fresh database on
    // each run.
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("datasets"));
    m_db.setDatabaseName(QStringLiteral(":memory:"));
    QVERIFY(m_db.open());
    QSqlQuery q(m_db);
    // EXTRA is a column the inspection slip does not list; it shows that unlisted columns stay
    // unreachable.
    QVERIFY(q.exec(
        QStringLiteral("CREATE TABLE pruefzettel (ID INTEGER, ID_STRING TEXT, ARTNR TEXT, LFDNR INTEGER, "
                       "INVENTARNR TEXT, CHECK01_TEXT TEXT, EXTRA TEXT)")));
    QVERIFY(q.exec(
        QStringLiteral("INSERT INTO pruefzettel VALUES (1, 'ID-1', 'A-100', 1, 'INV 1', 'Sichtprüfung', 'x'),"
                       " (2, 'ID-2', 'A-100', 2, 'INV 2', 'Funktion', 'y')")));
}

void TestReportDataSets::cleanupTestCase()
{
    m_db.close();
    // The handle is cleared first because Qt warns when removeDatabase runs while a QSqlDatabase
    // still refers to the connection.
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("datasets"));
}

void TestReportDataSets::articleDataSetOffersExactlyItsFields()
{
    QSqlQuery query(m_db);
    // The query has not been executed here, yet the set still reports its fixed list of 30 field
    // names.
    auto set = StandardDataSets::article(query);
    QCOMPARE(set->name(), QStringLiteral("Einzelartikel"));
    QVERIFY(set->isEnabled());
    QVERIFY(set->hiddenFields().isEmpty());
    const QStringList fields = set->fieldNames();
    QCOMPARE(fields.size(), 30);
    QCOMPARE(fields.first(), QStringLiteral("EinzelLfdNr"));
    QCOMPARE(fields.last(), QStringLiteral("SetBezeichnung"));
    for (const char *name : {"InventarNr", "AltInventarNr", "HerstellerBezeichnung", "LieferDatum",
                             "Eigentuemer", "ZusInfo2", "EinzelartikelLagerort", "ArtikelHersteller",
                             "Obergruppe", "UrsprungsLand", "ArtikelLagerOrt", "Kennz5"})
        QVERIFY2(fields.contains(QLatin1String(name)), name);
    set->setEnabled(false);
    QVERIFY(!set->isEnabled());
}

void TestReportDataSets::inspectionSlipHidesItsKeys()
{
    QSqlQuery query(m_db);
    QVERIFY(query.exec(QStringLiteral("SELECT * FROM pruefzettel ORDER BY ID")));
    auto set = StandardDataSets::inspectionSlip(query);
    QCOMPARE(set->name(), QStringLiteral("Prüfzettel"));
    QCOMPARE(set->hiddenFields(), (QStringList{QStringLiteral("ID"), QStringLiteral("ID_STRING")}));
    const QStringList fields = set->fieldNames();
    // 4 slip columns, 15 texts, 15 choices, date and user, 26 article and 2 single-article fields.
    QCOMPARE(fields.size(), 64);
    QVERIFY(!fields.contains(QStringLiteral("ID")));
    QVERIFY(!fields.contains(QStringLiteral("EXTRA")));
    QCOMPARE(fields.mid(0, 4), (QStringList{QStringLiteral("ARTNR"), QStringLiteral("LFDNR"),
                                            QStringLiteral("INVENTARNR"), QStringLiteral("FILIALE")}));
    QCOMPARE(fields.at(4), QStringLiteral("CHECK01_TEXT"));
    QCOMPARE(fields.at(18), QStringLiteral("CHECK15_TEXT"));
    QCOMPARE(fields.at(19), QStringLiteral("CHECK01_AUSWAHL"));
    QCOMPARE(fields.at(33), QStringLiteral("CHECK15_AUSWAHL"));
    QVERIFY(fields.contains(QStringLiteral("Artikel_VerpEinheit")));
    QVERIFY(fields.contains(QStringLiteral("Artikel_Bestandsfuehrung")));
    QCOMPARE(fields.last(), QStringLiteral("Einzelartikel_Lagerort"));

    QVERIFY(set->first());
    QCOMPARE(set->value(QStringLiteral("ARTNR")).toString(), QStringLiteral("A-100"));
    // Field lookups ignore case: "check01_text" finds CHECK01_TEXT.
    QCOMPARE(set->value(QStringLiteral("check01_text")).toString(), QStringLiteral("Sichtprüfung"));
    // Hidden, not in the list, and a listed field the query lacks.
    QVERIFY(!set->value(QStringLiteral("ID")).isValid());
    QVERIFY(!set->value(QStringLiteral("EXTRA")).isValid());
    // FILIALE is listed but absent from the query, so its value is an empty yet valid variant,
    // unlike the invalid ones for ID and EXTRA.
    QCOMPARE(set->value(QStringLiteral("FILIALE")).toString(), QString());
    QVERIFY(set->value(QStringLiteral("FILIALE")).isValid());
}

void TestReportDataSets::cursorRunsOverAnOpenQuery_data()
{
    QTest::addColumn<bool>("forwardOnly");
    QTest::newRow("scrollable") << false;
    QTest::newRow("forward only") << true;
}

void TestReportDataSets::cursorRunsOverAnOpenQuery()
{
    QFETCH(bool, forwardOnly);
    QSqlQuery query(m_db);
    // Both modes must give the same rows on each pass, including the forward-only query, which
    // cannot scroll back by itself.
    query.setForwardOnly(forwardOnly);
    QVERIFY(
        query.exec(QStringLiteral("SELECT ARTNR, INVENTARNR AS InventarNr FROM pruefzettel ORDER BY ID")));
    SqlQueryDataSet set(QStringLiteral("Liste"), query);
    QCOMPARE(set.fieldNames(), (QStringList{QStringLiteral("ARTNR"), QStringLiteral("InventarNr")}));
    // The layout runs over the rows more than once (first row for titles, then the data band).
    for (int pass = 0; pass < 2; ++pass) {
        QStringList seen;
        for (bool ok = set.first(); ok; ok = set.next())
            seen << set.value(QStringLiteral("inventarnr")).toString();
        QCOMPARE(seen, (QStringList{QStringLiteral("INV 1"), QStringLiteral("INV 2")}));
        // After the last row, eof holds and value returns an invalid variant until first() starts
        // over.
        QVERIFY(set.eof());
        QVERIFY(!set.value(QStringLiteral("ARTNR")).isValid());
    }
    // The data set leaves the query open.
    QVERIFY(query.isActive());
}

void TestReportDataSets::queryThatIsNotOpenIsEmpty()
{
    // A query that was never executed gives a set with no rows: first and next fail, and eof is
    // true at once.
    QSqlQuery query(m_db);
    auto set = StandardDataSets::article(query);
    QVERIFY(!set->first());
    QVERIFY(set->eof());
    QVERIFY(!set->value(QStringLiteral("InventarNr")).isValid());
    QVERIFY(!set->next());
}

void TestReportDataSets::memoryDataSetCursor()
{
    // Arguments are name, field names, rows and hidden fields. The second row gives only A; Geheim
    // is hidden, so it is left out of fieldNames and its value is invalid.
    MemoryDataSet set(QStringLiteral("M"), {QStringLiteral("A"), QStringLiteral("Geheim")},
                      {{1, QStringLiteral("x")}, {2}}, {QStringLiteral("Geheim")});
    QCOMPARE(set.fieldNames(), QStringList{QStringLiteral("A")});
    QVERIFY(set.first());
    QCOMPARE(set.value(QStringLiteral("a")).toInt(), 1);
    QVERIFY(!set.value(QStringLiteral("Geheim")).isValid());
    QVERIFY(set.next());
    QCOMPARE(set.value(QStringLiteral("A")).toInt(), 2);
    QVERIFY(!set.next());
    QVERIFY(set.eof());
    // next stays false once the cursor has passed the end.
    QVERIFY(!set.next());
}

QTEST_MAIN(TestReportDataSets)
#include "TestReportDataSets.moc"
