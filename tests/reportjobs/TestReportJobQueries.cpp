/*
 * Tests the queries behind the label and inspection-slip data sets, and the document link, once
 * for each backend row from the global data. init opens the fixture on that backend and loads
 * ArticleData. cleanup clears that data and closes the fixture, so each test starts from the same
 * rows even after one changes them. Each test takes a named SqlQuery from the fixture and opens it
 * through ReportQueries or DocumentLink. It then checks the field names and values, and the busy
 * calls and messages the fixture's dialogs record.
 */
#include "ArticleData.h"

#include "common/TestEnv.h"
#include "config/OperatorSettings.h"
#include "reportjobs/DocumentLink.h"
#include "reportjobs/ReportQueries.h"
#include "sql/SilentAbort.h"

#include <QTest>

// The queries behind the label and inspection-slip data sets and the document link, against the
// embedded SQLite file and the test MariaDB.
namespace {

// The fields existing templates use, as the data sets name them.
QStringList articleFields()
{
    // articleForLabel checks these names only through hasField, so their order here does not
    // matter.
    return {"EinzelLfdNr",
            "SerienNr",
            "InventarNr",
            "AltInventarNr",
            "Hersteller",
            "HerstellerBezeichnung",
            "LieferDatum",
            "Lieferant",
            "Eigentuemer",
            "ZusInfo1",
            "ZusInfo2",
            "EinzelartikelLagerort",
            "ArtNr",
            "Typ",
            "Bezeichnung",
            "Einheit",
            "ArtikelHersteller",
            "Artikelart",
            "Obergruppe",
            "Gruppe",
            "Untergruppe",
            "Einzelartikel",
            "UrsprungsLand",
            "ArtikelLagerOrt",
            "Kennz1",
            "Kennz2",
            "Kennz3",
            "Kennz4",
            "Kennz5",
            "SetBezeichnung"};
}

QStringList inspectionSlipFields()
{
    QStringList fields = {"ID", "ID_STRING", "ARTNR", "LFDNR", "INVENTARNR", "FILIALE"};
    // Pads each number to two digits, so i = 3 gives CHECK03_TEXT and CHECK03_AUSWAHL; the loop
    // adds 30 names.
    for (int i = 1; i <= 15; ++i)
        fields << QStringLiteral("CHECK%1_TEXT").arg(i, 2, 10, QLatin1Char('0'))
               << QStringLiteral("CHECK%1_AUSWAHL").arg(i, 2, 10, QLatin1Char('0'));
    // After the check pairs come the columns taken from the article (Artikel_) and from the single
    // article (Einzelartikel_).
    fields << QStringList{"ERFDAT",
                          "ERFUSER",
                          "Artikel_Typ",
                          "Artikel_Bezeichnung",
                          "Artikel_Hersteller",
                          "Artikel_Gruppe",
                          "Artikel_Untergruppe",
                          "Artikel_Einheit",
                          "Artikel_Kennz1",
                          "Artikel_Kennz2",
                          "Artikel_Kennz3",
                          "Artikel_Kennz4",
                          "Artikel_Kennz5",
                          "Artikel_Abmessungen",
                          "Artikel_NettoGewicht",
                          "Artikel_BruttoGewicht",
                          "Artikel_Volumen",
                          "Artikel_VerpEinheit",
                          "Artikel_AbmessungenVK",
                          "Artikel_NettoGewichtVK",
                          "Artikel_BruttoGewichtVK",
                          "Artikel_VolumenVK",
                          "Artikel_ArtikelArt",
                          "Artikel_Einzelartikel",
                          "Artikel_Dispoartikel",
                          "Artikel_Bestandsfuehrung",
                          "Artikel_MwstKennz",
                          "Artikel_KundArtNr",
                          "Einzelartikel_SerienNr",
                          "Einzelartikel_Lagerort"};
    return fields;
}

} // namespace

class TestReportJobQueries : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data();
    void init();
    void cleanup();

    void articleForLabel();
    void topGroupByFamily_data();
    void topGroupByFamily();
    void articleWithApostropheAndNoMatch();
    void inspectionSlip();
    void documentLinkRunningNumbers();
    void failingStatementRestoresCursor();

private:
    // Hands out the fixture's query of that name by reference, and the tests open and read it in
    // place.
    SqlQuery &query(const char *name) { return m_db.queries().query(QLatin1String(name)); }

    // Opened again for each test in init and closed in cleanup, on the backend of the current
    // global row.
    DatabaseFixture m_db;
};

// Every test function runs once per row here, and init reads the row's backend with QFETCH_GLOBAL.
void TestReportJobQueries::initTestCase_data()
{
    QTest::addColumn<QString>("backend");
    QTest::newRow("sqlite") << QStringLiteral("sqlite");
    QTest::newRow("mariadb") << QStringLiteral("mariadb");
}

void TestReportJobQueries::init()
{
    QFETCH_GLOBAL(QString, backend);
    if (backend == QLatin1String("mariadb")) {
        // Only the mariadb row needs the server; the sqlite row works on the embedded file.
        SPOOLEX_NEED_MARIADB();
    }
    QString why;
    // why receives the reason the open failed and becomes the failure message.
    QVERIFY2(m_db.open(backend, &why), qPrintable(why));
    // Each test gets the data freshly loaded, so the UPDATE in articleWithApostropheAndNoMatch
    // cannot leak into later tests.
    QVERIFY(ArticleData::load(m_db));
}

void TestReportJobQueries::cleanup()
{
    ArticleData::clear(m_db);
    m_db.close();
}

void TestReportJobQueries::articleForLabel()
{
    SqlQuery &qry = query("qryArtikel");
    ReportQueries::openArticleForLabel(m_db.gateway(), qry, QStringLiteral("INV 4711.2"),
                                       QStringLiteral("OBERGRUPPE"));
    QVERIFY(qry.isOpen());
    QVERIFY(!qry.eof());
    // One open records two busy calls, and a depth of 0 means none of them is still pending once
    // the data set is open.
    QCOMPARE(m_db.dialogs().busyCalls(), 2);
    QCOMPARE(m_db.dialogs().busyDepth(), 0);

    // Every field of the data set is there under its own name.
    for (const QString &field : articleFields())
        QVERIFY2(qry.hasField(field), qPrintable(field));
    // The inventory number INV 4711.2 leads to the single article with running number 1 and serial
    // SN-1.
    QCOMPARE(qry.value(QStringLiteral("EinzelLfdNr")).toInt(), 1);
    QCOMPARE(qry.value(QStringLiteral("SerienNr")).toString(), QStringLiteral("SN-1"));
    QCOMPARE(qry.value(QStringLiteral("Bezeichnung")).toString(), QStringLiteral("Scheinwerfer Größe M"));
    QCOMPARE(qry.value(QStringLiteral("Obergruppe")).toString(), QStringLiteral("Licht"));
    QCOMPARE(qry.value(QStringLiteral("ArtikelLagerOrt")).toString(), QStringLiteral("R1"));
    QCOMPARE(qry.value(QStringLiteral("EinzelartikelLagerort")).toString(), QStringLiteral("L1"));
    // trimmed() keeps the check from depending on blanks stored around the set name.
    QCOMPARE(qry.value(QStringLiteral("SetBezeichnung")).toString().trimmed(),
             QStringLiteral("Bühnenset klein"));
    // Exactly one row matches that inventory number.
    QVERIFY(!qry.next());
}

// The same article shows a different Obergruppe per family, because topGroupColumn decides which
// column fills that field.
void TestReportJobQueries::topGroupByFamily_data()
{
    QTest::addColumn<int>("family");
    QTest::addColumn<QString>("expected");
    QTest::newRow("KELVOR") << 0 << QStringLiteral("Licht");
    QTest::newRow("TARMO-Professional") << 1 << QStringLiteral("Bühne");
}

void TestReportJobQueries::topGroupByFamily()
{
    QFETCH(int, family);
    QFETCH(QString, expected);
    SqlQuery &qry = query("qryArtikel");
    OperatorSettings settings;
    settings.programFamily = family;
    // The column name comes from the settings, not from a literal as in articleForLabel.
    ReportQueries::openArticleForLabel(m_db.gateway(), qry, QStringLiteral("INV 4711.2"),
                                       settings.topGroupColumn());
    QCOMPARE(qry.value(QStringLiteral("Obergruppe")).toString(), expected);
}

void TestReportJobQueries::articleWithApostropheAndNoMatch()
{
    // No article has the number: nothing breaks the statement, the data set is simply empty.
    SqlQuery &qry = query("qryArtikel");
    ReportQueries::openArticleForLabel(m_db.gateway(), qry, QStringLiteral("INV 9999"),
                                       QStringLiteral("OBERGRUPPE"));
    QVERIFY(qry.isOpen());
    QVERIFY(qry.eof());
    // No messages were raised, so an empty result is not treated as an error.
    QVERIFY(m_db.dialogs().messages().isEmpty());
    // The apostrophe reaches the database as it is, so the article stored as O'Brien is found and
    // one stored as O´Brien is not.
    QVERIFY(m_db.exec(QStringLiteral("UPDATE ~MARTEINZ SET INVENTARNR='O´Brien' WHERE LFDNR=1")));
    ReportQueries::openArticleForLabel(m_db.gateway(), qry, QStringLiteral("O'Brien"),
                                       QStringLiteral("OBERGRUPPE"));
    QVERIFY(!qry.eof());
    QCOMPARE(qry.value(QStringLiteral("SerienNr")).toString(), QStringLiteral("SN-2"));
    // This article belongs to no set, so the set name comes back null.
    QVERIFY(qry.isNull(QStringLiteral("SetBezeichnung")));
    QVERIFY(!qry.next());
}

void TestReportJobQueries::inspectionSlip()
{
    SqlQuery &qry = query("qryPRUEFZETTEL");
    ReportQueries::openInspectionSlip(m_db.gateway(), qry, ArticleData::kSlipId);
    QVERIFY(!qry.eof());
    for (const QString &field : inspectionSlipFields())
        QVERIFY2(qry.hasField(field), qPrintable(field));
    // kSlipId finds the slip together with its article and single article, as the Artikel_ and
    // Einzelartikel_ values show.
    QCOMPARE(qry.value(QStringLiteral("ID")).toInt(), ArticleData::kSlipId);
    QCOMPARE(qry.value(QStringLiteral("CHECK01_TEXT")).toString(), QStringLiteral("Kabel geprüft"));
    QCOMPARE(qry.value(QStringLiteral("Artikel_Typ")).toString(), QStringLiteral("PAR 64"));
    QCOMPARE(qry.value(QStringLiteral("Artikel_NettoGewicht")).toDouble(), 2.5);
    QCOMPARE(qry.value(QStringLiteral("Artikel_KundArtNr")).toString(), QStringLiteral("KA-1"));
    QCOMPARE(qry.value(QStringLiteral("Einzelartikel_SerienNr")).toString(), QStringLiteral("SN-1"));

    // A slip without single article still finds its article.
    ReportQueries::openInspectionSlip(m_db.gateway(), qry, ArticleData::kSlipWithoutSingle);
    QCOMPARE(qry.value(QStringLiteral("Artikel_Typ")).toString(), QStringLiteral("PAR 64"));
    QVERIFY(qry.isNull(QStringLiteral("Einzelartikel_SerienNr")));
    // Two opens of the slip query leave no busy call pending.
    QCOMPARE(m_db.dialogs().busyDepth(), 0);
}

void TestReportJobQueries::documentLinkRunningNumbers()
{
    SqlQuery &qry1 = query("qry1");
    SqlQuery &qryInsert = query("qryInsert");
    const QString article = QStringLiteral("A-100");
    // add returns the running number given to the link: 1 for the first link of A-100, then 2, and
    // 1 again for B'7. The first link is added with 1 as its last argument, and ZU_LFDNR reads
    // back as 1 below.
    QCOMPARE(DocumentLink::add(m_db.gateway(), qry1, qryInsert, article, QStringLiteral("a.pdf"), 1), 1);
    QCOMPARE(DocumentLink::add(m_db.gateway(), qry1, qryInsert, article, QStringLiteral("b.pdf"), 0), 2);
    // Another article starts at 1 again.
    QCOMPARE(
        DocumentLink::add(m_db.gateway(), qry1, qryInsert, QStringLiteral("B'7"), QStringLiteral("c.pdf"), 0),
        1);
    // After the adds, qry1 is closed and holds no statement lines.
    QVERIFY(!qry1.isOpen());
    QVERIFY(qry1.lines().isEmpty());

    QCOMPARE(m_db.scalar(QStringLiteral("SELECT DATEINAME FROM ~MARTBILD WHERE ARTNR='A-100' AND LFDNR=2"))
                 .toString(),
             QStringLiteral("b.pdf"));
    // The C++ literal is one backslash, which is what PFADNAME holds.
    QCOMPARE(m_db.scalar(QStringLiteral("SELECT PFADNAME FROM ~MARTBILD WHERE ARTNR='A-100' AND LFDNR=1"))
                 .toString(),
             QStringLiteral("\\"));
    QCOMPARE(
        m_db.scalar(QStringLiteral("SELECT ZU_LFDNR FROM ~MARTBILD WHERE ARTNR='A-100' AND LFDNR=1")).toInt(),
        1);
    QCOMPARE(m_db.scalar(QStringLiteral("SELECT BILDKENNZ FROM ~MARTBILD WHERE ARTNR='A-100' AND LFDNR=1"))
                 .toInt(),
             0);
    // The article number is stored as it is, apostrophe included, so other programs find it.
    QCOMPARE(m_db.count(QStringLiteral("~MARTBILD WHERE ARTNR='B''7'")), 1);
}

// NIXDA is not a column, so the statement fails. openArticleForLabel throws SilentAbort after
// exactly one message, and the busy depth still returns to 0.
void TestReportJobQueries::failingStatementRestoresCursor()
{
    SqlQuery &qry = query("qryArtikel");
    QVERIFY_THROWS_EXCEPTION(SilentAbort,
                             ReportQueries::openArticleForLabel(m_db.gateway(), qry, QStringLiteral("X"),
                                                                QStringLiteral("NIXDA")));
    QCOMPARE(m_db.dialogs().busyDepth(), 0);
    QCOMPARE(m_db.dialogs().messages().size(), 1);
}

// The tests need no GUI, so QTEST_GUILESS_MAIN provides main.
QTEST_GUILESS_MAIN(TestReportJobQueries)
#include "TestReportJobQueries.moc"
