/*
 * Tests DesignerSampleData::read on the SQLite and MariaDB backends, each test running once per
 * backend with freshly loaded article data that cleanup empties again. For labels the sample is
 * the smallest inventory number, and a job query already open is left alone. For inspection slips
 * it is the highest slip id, with the id fields hidden. Empty tables give enabled but empty data
 * sets without messages. A failing statement throws SilentAbort after exactly one message naming
 * it, with the busy depth back at zero.
 */
#include "ArticleData.h"

#include "common/TestEnv.h"
#include "jobs/JobKind.h"
#include "report/data/StandardDataSets.h"
#include "reportjobs/DesignerSampleData.h"
#include "reportjobs/ReportQueries.h"
#include "sql/SilentAbort.h"

#include <QTest>

// The designer's sample row, read from the embedded SQLite file and the test MariaDB.
class TestDesignerSampleData : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data();
    void init();
    void cleanup();

    void labelSampleIsSmallestInventoryNumber();
    void slipSampleIsHighestId();
    void emptyTablesGiveEmptyDataSets_data();
    void emptyTablesGiveEmptyDataSets();
    void failingStatementEndsTheLaunch_data();
    void failingStatementEndsTheLaunch();

private:
    // Opened in init() and closed in cleanup() for each test function and backend.
    DatabaseFixture m_db;
};

void TestDesignerSampleData::initTestCase_data()
{
    // Global data: every test function runs once per backend row.
    QTest::addColumn<QString>("backend");
    QTest::newRow("sqlite") << QStringLiteral("sqlite");
    QTest::newRow("mariadb") << QStringLiteral("mariadb");
}

void TestDesignerSampleData::init()
{
    QFETCH_GLOBAL(QString, backend);
    if (backend == QLatin1String("mariadb")) {
        SPOOLEX_NEED_MARIADB();
    }
    QString why;
    QVERIFY2(m_db.open(backend, &why), qPrintable(why));
    // Reloaded for each test, since tests add or delete rows.
    QVERIFY(ArticleData::load(m_db));
}

void TestDesignerSampleData::cleanup()
{
    ArticleData::clear(m_db);
    m_db.close();
}

void TestDesignerSampleData::labelSampleIsSmallestInventoryNumber()
{
    // Added last, so the first row of the table is not the smallest number.
    QVERIFY(m_db.exec(QStringLiteral("INSERT INTO ~MARTEINZ (ARTNR, LFDNR, INVENTARNR, IDENTNR) VALUES "
                                     "('A-100', 3, 'AAA-1', 'SN-3')")));
    // A label job's article query, open while the designer is launched, is left as it is.
    SqlQuery &jobArticle = m_db.queries().query(ReportQueries::articleQueryName());
    // The job's query stands on INV 4711.2 (serial SN-1) before the sample is read; it is checked
    // again after the read.
    ReportQueries::openArticleForLabel(m_db.gateway(), jobArticle, QStringLiteral("INV 4711.2"),
                                       QStringLiteral("OBERGRUPPE"));

    const DesignerSampleData sample =
        DesignerSampleData::read(m_db.gateway(), JobKind::BarcodeLabel, QStringLiteral("OBERGRUPPE"));
    // As strings, 'AAA-1' sorts before 'INV 4711.2' and 'O''Brien', so it is the smallest.
    QCOMPARE(sample.inventoryNumber(), QStringLiteral("AAA-1"));
    MemoryDataSet &article = sample.article();
    QCOMPARE(article.rowCount(), 1);
    QVERIFY(article.first());
    QCOMPARE(article.value(QStringLiteral("InventarNr")).toString(), QStringLiteral("AAA-1"));
    QCOMPARE(article.value(QStringLiteral("SerienNr")).toString(), QStringLiteral("SN-3"));
    QCOMPARE(article.value(QStringLiteral("Bezeichnung")).toString(), QStringLiteral("Scheinwerfer Größe M"));
    QCOMPARE(article.value(QStringLiteral("Obergruppe")).toString(), QStringLiteral("Licht"));
    QCOMPARE(article.fieldNames(), StandardDataSets::articleFields());

    // Both data sets are offered to the template; only the label's one is switched on.
    const QList<ReportDataSet *> sets = sample.dataSets();
    QCOMPARE(sets.size(), 2);
    QCOMPARE(sets.at(0)->name(), QStringLiteral("Einzelartikel"));
    QCOMPARE(sets.at(1)->name(), QStringLiteral("Prüfzettel"));
    QVERIFY(sets.at(0)->isEnabled());
    QVERIFY(!sets.at(1)->isEnabled());
    // The disabled slip set has no first row.
    QVERIFY(!sets.at(1)->first());

    QVERIFY(jobArticle.isOpen());
    QCOMPARE(jobArticle.value(QStringLiteral("SerienNr")).toString(), QStringLiteral("SN-1"));
    QVERIFY(m_db.dialogs().messages().isEmpty());
    // Any busy state read() entered has been left again.
    QCOMPARE(m_db.dialogs().busyDepth(), 0);
}

void TestDesignerSampleData::slipSampleIsHighestId()
{
    const DesignerSampleData sample =
        DesignerSampleData::read(m_db.gateway(), JobKind::InspectionSlip, QStringLiteral("OBERGRUPPE"));
    // Slip 8 has the higher ID of the two, even though it has no single article.
    QCOMPARE(sample.inspectionSlipId(), ArticleData::kSlipWithoutSingle);
    MemoryDataSet &slip = sample.inspectionSlip();
    QVERIFY(slip.isEnabled());
    // For a slip job the article set is switched off and holds no row.
    QVERIFY(!sample.article().isEnabled());
    QCOMPARE(sample.article().rowCount(), 0);
    QCOMPARE(slip.rowCount(), 1);
    QVERIFY(slip.first());
    QCOMPARE(slip.value(QStringLiteral("INVENTARNR")).toString(), QStringLiteral("X1"));
    // Artikel_Typ carries A-100's Typ from the MART row.
    QCOMPARE(slip.value(QStringLiteral("Artikel_Typ")).toString(), QStringLiteral("PAR 64"));
    // ID and ID_STRING are in the row but not offered to templates.
    QCOMPARE(slip.hiddenFields(), StandardDataSets::inspectionSlipHiddenFields());
    QVERIFY(!slip.fieldNames().contains(QStringLiteral("ID")));
    QVERIFY(!slip.value(QStringLiteral("ID_STRING")).isValid());
    QVERIFY(m_db.dialogs().messages().isEmpty());
}

void TestDesignerSampleData::emptyTablesGiveEmptyDataSets_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("label") << int(JobKind::BarcodeLabel);
    QTest::newRow("inspection slip") << int(JobKind::InspectionSlip);
}

void TestDesignerSampleData::emptyTablesGiveEmptyDataSets()
{
    QFETCH(int, kind);
    // Both tables are emptied, so neither sample statement finds a row.
    QVERIFY(m_db.exec(QStringLiteral("DELETE FROM ~MARTEINZ WHERE 1=1")));
    QVERIFY(m_db.exec(QStringLiteral("DELETE FROM ~PRUEFZETTEL WHERE 1=1")));
    const DesignerSampleData sample =
        DesignerSampleData::read(m_db.gateway(), kind, QStringLiteral("OBERGRUPPE"));
    QCOMPARE(sample.inventoryNumber(), QString());
    // 0 stands for no slip found.
    QCOMPARE(sample.inspectionSlipId(), 0);
    const MemoryDataSet &shown = kind == JobKind::InspectionSlip ? sample.inspectionSlip() : sample.article();
    // The data set of the job's kind stays switched on even when it has no row.
    QVERIFY(shown.isEnabled());
    QCOMPARE(shown.rowCount(), 0);
    QVERIFY(m_db.dialogs().messages().isEmpty());
}

void TestDesignerSampleData::failingStatementEndsTheLaunch_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("statement");
    // Only the text up to "from" is expected, since the table name after it carries the prefix.
    QTest::newRow("label") << int(JobKind::BarcodeLabel)
                           << QStringLiteral("select min(INVENTARNR) as I from");
    QTest::newRow("inspection slip") << int(JobKind::InspectionSlip)
                                     << QStringLiteral("select max(ID) as ID from");
}

void TestDesignerSampleData::failingStatementEndsTheLaunch()
{
    QFETCH(int, kind);
    QFETCH(QString, statement);
    // No table has this prefix: the sample statement fails, and the gateway shows why.
    m_db.setTablePrefix(QStringLiteral("NIX_"));
    // read() shows the error and then throws SilentAbort rather than returning.
    QVERIFY_THROWS_EXCEPTION(SilentAbort,
                             DesignerSampleData::read(m_db.gateway(), kind, QStringLiteral("OBERGRUPPE")));
    // Exactly one message for the failed statement.
    QCOMPARE(m_db.dialogs().messages().size(), 1);
    const QString shown = m_db.dialogs().messageTexts().join(u'|');
    QVERIFY2(shown.contains(statement), qPrintable(shown));
    // The busy state is left even though read() threw.
    QCOMPARE(m_db.dialogs().busyDepth(), 0);
}

QTEST_MAIN(TestDesignerSampleData)
#include "TestDesignerSampleData.moc"
