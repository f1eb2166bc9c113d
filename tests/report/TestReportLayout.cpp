/*
 * Layout tests that run a Report end to end: a template of bands and objects plus in-memory data
 * sets goes through prepare(), and the test checks the text items on the prepared pages, their
 * positions and the page count. Helpers build memo objects, bands, an A4 list template and a names
 * data set whose Gruppe changes every three rows. Each Report gets a template and, where needed,
 * data sets and limits before prepare. A callback passed to the constructor collects protocol
 * lines for problems that do not stop the report, while failing cases expect a message prefixed
 * with the template path and no pages.
 */
#include "report/data/MemoryDataSet.h"
#include "report/Report.h"
#include "report/model/ReportUnits.h"

#include <QtTest/QtTest>

namespace {

// Builds a text object 300 px wide at the given top within its band; top and height default to 0
// and 20.
ReportObject memo(const QString &name, const QString &text, double top = 0, double height = 20)
{
    ReportObject o;
    o.name = name;
    o.text = text;
    o.geometry = QRectF(0, top, 300, height);
    return o;
}

// An empty dataSet leaves the band unbound to any data set.
ReportBand band(ReportBand::Kind kind, const QString &name, double top, double height,
                QList<ReportObject> objects, const QString &dataSet = QString())
{
    ReportBand b;
    b.kind = kind;
    b.name = name;
    b.top = top;
    b.height = height;
    b.objects = std::move(objects);
    b.dataSetName = dataSet;
    return b;
}

// A4 list: title, page header and footer with page numbers, one data band per row.
ReportTemplate listTemplate()
{
    // The bands are appended in a different order from their tops, yet the tests expect the title
    // and then the header first, so list order does not decide output.
    ReportTemplate t = ReportTemplate::blank();
    ReportPage &page = t.pages.first();
    page.bands << band(ReportBand::Kind::PageFooter, QStringLiteral("Fuss"), 900, 20,
                       {memo(QStringLiteral("MemoSeite"), QStringLiteral("Seite [Page#]/[TotalPages#]"))})
               << band(ReportBand::Kind::MasterData, QStringLiteral("Daten"), 100, 40,
                       {memo(QStringLiteral("MemoZeile"), QStringLiteral("[Line#]: [Liste.\"Name\"]"))},
                       QStringLiteral("Liste"))
               << band(ReportBand::Kind::ReportTitle, QStringLiteral("Titel"), 10, 30,
                       {memo(QStringLiteral("MemoTitel"), QStringLiteral("Liste"))})
               << band(ReportBand::Kind::PageHeader, QStringLiteral("Kopf"), 50, 20,
                       {memo(QStringLiteral("MemoKopf"), QStringLiteral("Kopf"))});
    return t;
}

// Rows are 'Name i' for i from 1, and Gruppe is G((i-1)/3), so rows 1–3 are G0 and rows 4–6 are
// G1. A count of 0 gives an empty set that still has both fields.
std::unique_ptr<MemoryDataSet> names(int count, const QString &alias = QStringLiteral("Liste"))
{
    auto set =
        std::make_unique<MemoryDataSet>(alias, QStringList{QStringLiteral("Name"), QStringLiteral("Gruppe")});
    for (int i = 1; i <= count; ++i)
        set->appendRow({QStringLiteral("Name %1").arg(i), QStringLiteral("G%1").arg((i - 1) / 3)});
    return set;
}

// Collects only Text items, in the page's item order, which the tests compare as print order.
QStringList texts(const PreparedPage &page)
{
    QStringList list;
    for (const PreparedItem &item : page.items)
        if (item.type == PreparedItem::Type::Text)
            list << item.text;
    return list;
}

// Returns the first text item with exactly this text, or nullptr.
const PreparedItem *itemWithText(const PreparedPage &page, const QString &text)
{
    for (const PreparedItem &item : page.items)
        if (item.type == PreparedItem::Type::Text && item.text == text)
            return &item;
    return nullptr;
}

} // namespace

class TestReportLayout : public QObject
{
    Q_OBJECT

private slots:
    void dataBandRepeatsPerRowAndBreaksPages();
    void emptyDataSetPrintsTheFrame();
    void rowCountFilterAndChildBands();
    void groupsHeadersAndFooters();
    void endlessPageGrowsWithItsContent();
    void objectsOnThePageAndMultiColumnSheets();
    void unknownFieldsAreReportedOnce();
    void badBarcodeValueStopsTheReport();
    void codesThatCannotFitTheirBoxStopTheReport_data();
    void codesThatCannotFitTheirBoxStopTheReport();
    void runawayTemplatesStopWithAnError();
    void variablesAreComputedOncePerRow();
    void hostileTemplatesStopWithAMessage_data();
    void hostileTemplatesStopWithAMessage();
};

void TestReportLayout::dataBandRepeatsPerRowAndBreaksPages()
{
    auto data = names(40);
    Report report;
    report.setTemplate(listTemplate());
    report.addDataSet(data.get());
    const ReportResult r = report.prepare();
    QVERIFY2(r.ok(), qPrintable(r.message()));

    // A4 with 10 mm margins: 277 mm = 1047 px; title 30 + header 20 on page 1, footer 20:
    // 24 rows of 40 px fit on page 1, 25 on the next pages.
    const auto &pages = report.prepared().pages;
    // 40 rows take 24 on the first page and the remaining 16 on the second.
    QCOMPARE(pages.size(), 2);
    const QStringList first = texts(pages.at(0));
    const QStringList second = texts(pages.at(1));
    QCOMPARE(first.mid(0, 2), (QStringList{QStringLiteral("Liste"), QStringLiteral("Kopf")}));
    QCOMPARE(first.filter(QStringLiteral(": Name ")).size(), 24);
    QCOMPARE(second.filter(QStringLiteral(": Name ")).size(), 16);
    // The title prints only on the first page, while the page header repeats and comes first on
    // page 2.
    QVERIFY(!second.contains(QStringLiteral("Liste")));
    QCOMPARE(second.first(), QStringLiteral("Kopf"));
    QVERIFY(first.contains(QStringLiteral("1: Name 1")));
    QVERIFY(second.contains(QStringLiteral("40: Name 40")));
    // TotalPages# already shows 2 on the first page.
    QVERIFY(first.contains(QStringLiteral("Seite 1/2")));
    QVERIFY(second.contains(QStringLiteral("Seite 2/2")));

    // Positions: margins included, rows stacked, footer at the bottom of the printable area.
    const double margin = ReportUnits::mmToPixels(10);
    // The title sits at the top-left margin. The first row follows title 30 + header 20 = 50 px
    // below it, and the second row is 40 px further, at 90.
    QCOMPARE(itemWithText(pages.at(0), QStringLiteral("Liste"))->rect.topLeft(), QPointF(margin, margin));
    QCOMPARE(itemWithText(pages.at(0), QStringLiteral("1: Name 1"))->rect.top(), margin + 50);
    QCOMPARE(itemWithText(pages.at(0), QStringLiteral("2: Name 2"))->rect.top(), margin + 90);
    // The footer's bottom meets the printable bottom: margin + 277 mm minus its 20 px height. A
    // tolerance is used because the mm conversion is fractional.
    QVERIFY(qAbs(itemWithText(pages.at(1), QStringLiteral("Seite 2/2"))->rect.top() -
                 (margin + ReportUnits::mmToPixels(277) - 20)) < 1e-6);
}

void TestReportLayout::emptyDataSetPrintsTheFrame()
{
    // With zero rows the data band prints nothing, but title, header and footer still make one
    // page.
    auto data = names(0);
    Report report;
    report.setTemplate(listTemplate());
    report.addDataSet(data.get());
    QVERIFY(report.prepare().ok());
    QCOMPARE(report.pageCount(), 1);
    QCOMPARE(texts(report.prepared().pages.at(0)),
             (QStringList{QStringLiteral("Liste"), QStringLiteral("Kopf"), QStringLiteral("Seite 1/1")}));

    // Without the data set the band is left out as well, and the protocol says why.
    QStringList protocol;
    // The callback receives each protocol line. No data set is added, so the band is skipped with
    // one line naming the band and the set, while prepare still succeeds.
    Report missing([&](const QString &line) { protocol << line; });
    missing.setTemplate(listTemplate());
    QVERIFY(missing.prepare().ok());
    QCOMPARE(texts(missing.prepared().pages.at(0)).size(), 3);
    QCOMPARE(protocol,
             QStringList{QStringLiteral("Bericht: \"Daten\": Datenmenge \"Liste\" ist nicht vorhanden")});
}

void TestReportLayout::rowCountFilterAndChildBands()
{
    ReportTemplate t = ReportTemplate::blank();
    ReportBand fixed = band(ReportBand::Kind::MasterData, QStringLiteral("Fest"), 10, 20,
                            {memo(QStringLiteral("M1"), QStringLiteral("Kopie [Line#]"))});
    // A band without a data set prints rowCount times, with Line# counting 1 and 2.
    fixed.rowCount = 2;
    ReportBand filtered =
        band(ReportBand::Kind::MasterData, QStringLiteral("Gefiltert"), 50, 20,
             {memo(QStringLiteral("M2"), QStringLiteral("[Liste.\"Name\"]"))}, QStringLiteral("Liste"));
    // Rows whose filter is false are skipped together with their child band, so Name 2 and its '-
    // danach' are missing.
    filtered.filter = QStringLiteral("<Liste.\"Name\"> <> 'Name 2'");
    // childName links the child by band name; the Kind band prints after every printed row of
    // Gefiltert and never on its own.
    filtered.childName = QStringLiteral("Kind");
    ReportBand child = band(ReportBand::Kind::Child, QStringLiteral("Kind"), 80, 10,
                            {memo(QStringLiteral("M3"), QStringLiteral("- danach"), 0, 10)});
    // The bands are appended in reverse order, yet Fest at top 10 prints before Gefiltert at top
    // 50.
    t.pages.first().bands << child << filtered << fixed;
    auto data = names(3);
    Report report;
    report.setTemplate(t);
    report.addDataSet(data.get());
    QVERIFY(report.prepare().ok());
    QCOMPARE(texts(report.prepared().pages.at(0)),
             (QStringList{QStringLiteral("Kopie 1"), QStringLiteral("Kopie 2"), QStringLiteral("Name 1"),
                          QStringLiteral("- danach"), QStringLiteral("Name 3"), QStringLiteral("- danach")}));
}

void TestReportLayout::groupsHeadersAndFooters()
{
    ReportTemplate t = ReportTemplate::blank();
    ReportBand group = band(ReportBand::Kind::GroupHeader, QStringLiteral("Gruppe"), 20, 20,
                            {memo(QStringLiteral("MG"), QStringLiteral("Gruppe [Liste.\"Gruppe\"]"))});
    // condition is the group key: a new group header prints whenever Gruppe changes between rows.
    group.condition = QStringLiteral("Liste.\"Gruppe\"");
    t.pages.first().bands << band(ReportBand::Kind::Header, QStringLiteral("Kopf"), 10, 10,
                                  {memo(QStringLiteral("MH"), QStringLiteral("Kopf"))})
                          << group
                          << band(ReportBand::Kind::MasterData, QStringLiteral("Daten"), 40, 20,
                                  {memo(QStringLiteral("MD"), QStringLiteral("[Liste.\"Name\"]"))},
                                  QStringLiteral("Liste"))
                          << band(ReportBand::Kind::GroupFooter, QStringLiteral("GFuss"), 60, 10,
                                  {memo(QStringLiteral("MGF"), QStringLiteral("Ende [Liste.\"Gruppe\"]"))})
                          << band(ReportBand::Kind::Footer, QStringLiteral("Fuss"), 80, 10,
                                  {memo(QStringLiteral("MF"), QStringLiteral("Summe"))});
    // Four names: rows 1–3 are in G0 and row 4 in G1.
    auto data = names(4);
    Report report;
    report.setTemplate(t);
    report.addDataSet(data.get());
    QVERIFY(report.prepare().ok());
    // Group footers and the footer show the last row of their group, not the row that ended it.
    QCOMPARE(texts(report.prepared().pages.at(0)),
             (QStringList{QStringLiteral("Kopf"), QStringLiteral("Gruppe G0"), QStringLiteral("Name 1"),
                          QStringLiteral("Name 2"), QStringLiteral("Name 3"), QStringLiteral("Ende G0"),
                          QStringLiteral("Gruppe G1"), QStringLiteral("Name 4"), QStringLiteral("Ende G1"),
                          QStringLiteral("Summe")}));
}

void TestReportLayout::endlessPageGrowsWithItsContent()
{
    ReportTemplate t = listTemplate();
    ReportPage &page = t.pages.first();
    // endlessHeight makes one page as tall as its content; the paper is 80 wide with zero margins.
    page.endlessHeight = true;
    page.paperWidth = 80;
    page.leftMargin = page.rightMargin = page.topMargin = page.bottomMargin = 0;
    auto data = names(100);
    Report report;
    report.setTemplate(t);
    report.addDataSet(data.get());
    QVERIFY(report.prepare().ok());
    QCOMPARE(report.pageCount(), 1);
    // title 30 + header 20 + 100 rows of 40 + footer 20 px
    QVERIFY(qAbs(report.prepared().pages.at(0).heightMm - ReportUnits::pixelsToMm(30 + 20 + 4000 + 20)) <
            1e-6);
}

void TestReportLayout::objectsOnThePageAndMultiColumnSheets()
{
    ReportTemplate t = ReportTemplate::blank();
    ReportPage &page = t.pages.first();
    // Three columns of 63.3 mm. The data band is 92 mm high, and the page object at top 500 is
    // printed once on every page.
    page.columns = 3;
    page.columnWidth = 63.3;
    page.objects << memo(QStringLiteral("Wasserzeichen"), QStringLiteral("Muster"), 500);
    ReportBand data =
        band(ReportBand::Kind::MasterData, QStringLiteral("Etikett"), 10, ReportUnits::mmToPixels(92),
             {memo(QStringLiteral("M"), QStringLiteral("[Liste.\"Name\"]"))}, QStringLiteral("Liste"));
    page.bands << data;
    auto rows = names(10);
    Report report;
    report.setTemplate(t);
    report.addDataSet(rows.get());
    QVERIFY(report.prepare().ok());
    // Three labels of 92 mm per column (277 mm), three columns: nine per page.
    QCOMPARE(report.pageCount(), 2);
    const PreparedPage &first = report.prepared().pages.at(0);
    QCOMPARE(texts(first).filter(QStringLiteral("Name")).size(), 9);
    QCOMPARE(texts(first).count(QStringLiteral("Muster")), 1);
    QCOMPARE(texts(report.prepared().pages.at(1)).count(QStringLiteral("Muster")), 1);
    const double margin = ReportUnits::mmToPixels(10);
    // Columns fill top to bottom first: Name 4 opens column 2 at the top margin, and Name 9 falls
    // in column 3.
    QCOMPARE(itemWithText(first, QStringLiteral("Name 4"))->rect.topLeft(),
             QPointF(margin + ReportUnits::mmToPixels(63.3), margin));
    QCOMPARE(itemWithText(first, QStringLiteral("Name 9"))->rect.left(),
             margin + ReportUnits::mmToPixels(2 * 63.3));
}

void TestReportLayout::unknownFieldsAreReportedOnce()
{
    ReportTemplate t = listTemplate();
    // bands[1] is the Daten band of listTemplate, and the extra memo reads a field that Liste
    // lacks.
    t.pages.first().bands[1].objects << memo(QStringLiteral("MemoPreis"), QStringLiteral("[Liste.\"Preis\"]"),
                                             20);
    auto data = names(5);
    QStringList protocol;
    Report report([&](const QString &line) { protocol << line; });
    report.setTemplate(t);
    report.addDataSet(data.get());
    QVERIFY(report.prepare().ok());
    // Five rows evaluate the memo five times, but the protocol gets only one line, naming the
    // object and the missing field.
    QCOMPARE(protocol.size(), 1);
    QVERIFY2(protocol.first().contains(QStringLiteral("\"MemoPreis\"")), qPrintable(protocol.first()));
    QVERIFY2(protocol.first().contains(QStringLiteral("Liste.\"Preis\" ist nicht vorhanden")),
             qPrintable(protocol.first()));
}

void TestReportLayout::badBarcodeValueStopsTheReport()
{
    ReportTemplate t = ReportTemplate::blank();
    ReportObject ean;
    ean.kind = ReportObject::Kind::Barcode;
    ean.name = QStringLiteral("EAN");
    // An EAN-13 code fed the text 'Name 1', which must be rejected.
    ean.barType = QStringLiteral("bcCodeEAN13");
    ean.expression = QStringLiteral("<Liste.\"Name\">");
    ean.geometry = QRectF(0, 0, 200, 60);
    t.pages.first().bands << band(ReportBand::Kind::MasterData, QStringLiteral("Daten"), 10, 80, {ean},
                                  QStringLiteral("Liste"));
    auto data = names(1);
    Report report;
    // The path given to setTemplate prefixes the failure message.
    report.setTemplate(t, QStringLiteral("/vorlagen/ean.fr3"));
    report.addDataSet(data.get());
    const ReportResult r = report.prepare();
    QVERIFY(!r.ok());
    QVERIFY2(r.message().startsWith(
                 QStringLiteral("Vorlage \"/vorlagen/ean.fr3\": Barcode \"EAN\": Der Wert \"Name 1\"")),
             qPrintable(r.message()));
    // A failed prepare leaves no pages, and exporting afterwards fails as well.
    QCOMPARE(report.pageCount(), 0);
    QVERIFY(!report.exportPdf(QStringLiteral("/tmp/nie.pdf")).ok());
}

void TestReportLayout::codesThatCannotFitTheirBoxStopTheReport_data()
{
    QTest::addColumn<QString>("barType");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QRectF>("box");
    QTest::addColumn<QString>("expected");
    QTest::newRow("QR code of 1000 characters in 2 cm")
        << "bcCodeQR" << QString(1000, QLatin1Char('x')) << QRectF(0, 0, 76, 76)
        << "Barcode \"Code\": Der Code für \"xxx";
    // A 12 px high box leaves QR modules below the 0,25 mm minimum named in the message.
    QTest::newRow("QR code below its text line")
        << "bcCodeQR" << QStringLiteral("INV-1") << QRectF(0, 0, 200, 12)
        << "seine Module wären kleiner als 0,25 mm.";
    // The message gives the 113 × 40 px box as 29,9 × 10,6 mm and names a 0,19 mm module minimum
    // for Code 128.
    QTest::newRow("Code 128 of 60 characters in 3 cm")
        << "bcCode128" << QString(60, QLatin1Char('A')) << QRectF(0, 0, 113, 40)
        << "passt nicht in sein Feld von 29,9 × 10,6 mm; seine Module wären kleiner als 0,19 mm.";
    // A box of zero width fails with the same 0,19 mm minimum.
    QTest::newRow("box without width")
        << "bcCode128" << QStringLiteral("A") << QRectF(0, 0, 0, 40) << "0,19 mm";
}

void TestReportLayout::codesThatCannotFitTheirBoxStopTheReport()
{
    QFETCH(QString, barType);
    QFETCH(QString, value);
    QFETCH(QRectF, box);
    QFETCH(QString, expected);
    ReportTemplate t = ReportTemplate::blank();
    ReportObject code;
    // QR codes are 2D objects and the others linear. The value goes in text, and the object sits
    // on the page outside any band, so no data set is needed.
    code.kind =
        barType == QLatin1String("bcCodeQR") ? ReportObject::Kind::Barcode2D : ReportObject::Kind::Barcode;
    code.name = QStringLiteral("Code");
    code.barType = barType;
    code.text = value;
    code.geometry = box;
    t.pages.first().objects << code;
    Report report;
    report.setTemplate(t);
    const ReportResult r = report.prepare();
    QVERIFY(!r.ok());
    QVERIFY2(r.message().contains(expected), qPrintable(r.message()));
    QCOMPARE(report.pageCount(), 0);
}

void TestReportLayout::runawayTemplatesStopWithAnError()
{
    // A corrupt row count would otherwise fill the memory; the report stops with a message.
    ReportTemplate t = ReportTemplate::blank();
    ReportBand endless = band(ReportBand::Kind::MasterData, QStringLiteral("Daten"), 10, 20,
                              {memo(QStringLiteral("M"), QStringLiteral("[Line#]"))});
    // INT_MAX copies of a band without a data set must stop the report with 'zu groß' and leave no
    // pages.
    endless.rowCount = 2147483647;
    t.pages.first().bands << endless;
    Report report;
    report.setTemplate(t);
    const ReportResult r = report.prepare();
    QVERIFY(!r.ok());
    QVERIFY2(r.message().contains(QStringLiteral("zu groß")), qPrintable(r.message()));
    QCOMPARE(report.pageCount(), 0);

    // Expressions nested beyond reason are a problem of that text, not a crash.
    QStringList protocol;
    ReportTemplate deep = ReportTemplate::blank();
    // 5000 nested parentheses in a title memo: prepare still succeeds, and one protocol line names
    // the nesting depth.
    const QString nested =
        QString(5000, QLatin1Char('(')) + QLatin1Char('1') + QString(5000, QLatin1Char(')'));
    deep.pages.first().bands << band(
        ReportBand::Kind::ReportTitle, QStringLiteral("Titel"), 10, 20,
        {memo(QStringLiteral("Tief"), QLatin1Char('[') + nested + QLatin1Char(']'))});
    Report deepReport([&](const QString &line) { protocol << line; });
    deepReport.setTemplate(deep);
    QVERIFY(deepReport.prepare().ok());
    QCOMPARE(protocol.size(), 1);
    QVERIFY2(protocol.first().contains(QStringLiteral("zu tief verschachtelt")),
             qPrintable(protocol.first()));
}

namespace {

// "Name=Expression" pairs as template variables.
QList<ReportVariable> variables(const QStringList &definitions)
{
    QList<ReportVariable> list;
    for (const QString &definition : definitions) {
        // Splits at the first '=', so the expression may itself contain '='. Without any '=',
        // equals is -1, and left(-1) and mid(0) both return the whole definition.
        const qsizetype equals = definition.indexOf(QLatin1Char('='));
        ReportVariable v;
        v.name = definition.left(equals);
        v.value = definition.mid(equals + 1);
        list << v;
    }
    return list;
}

// A list whose data band prints `memoText` once per row of `rows` names.
ReportTemplate memoList(const QString &memoText)
{
    // Builds one MasterData band bound to Liste with a single memo named Wert.
    ReportTemplate t = ReportTemplate::blank();
    t.pages.first().bands << band(ReportBand::Kind::MasterData, QStringLiteral("Daten"), 10, 20,
                                  {memo(QStringLiteral("Wert"), memoText)}, QStringLiteral("Liste"));
    return t;
}

} // namespace

void TestReportLayout::variablesAreComputedOncePerRow()
{
    // Each variable uses the next one three times: evaluated per use, V1 would take 3^19
    // evaluations per row; computed once per row it takes a few dozen steps.
    QStringList definitions;
    // V1 to V19 each reduce to the next one (x + x - x = x), so V1 equals V20 = Line# * 10.
    for (int i = 1; i < 20; ++i)
        definitions << QStringLiteral("V%1=V%2 + V%2 - V%2").arg(i).arg(i + 1);
    definitions << QStringLiteral("V20=<Line#> * 10");
    ReportTemplate t = memoList(QStringLiteral("[V1]"));
    t.variables = variables(definitions);
    auto data = names(3);
    ReportLayout::Limits limits;
    // 2000 steps is far below 3^19, but enough once each variable is computed once per row.
    limits.evaluation.steps = 2000;
    Report report;
    report.setLimits(limits);
    report.setTemplate(t);
    report.addDataSet(data.get());
    const ReportResult r = report.prepare();
    QVERIFY2(r.ok(), qPrintable(r.message()));
    // ... and afresh for every row.
    QCOMPARE(texts(report.prepared().pages.first()),
             (QStringList{QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("30")}));
}

void TestReportLayout::hostileTemplatesStopWithAMessage_data()
{
    // Each row gives variable definitions, the memo text, the number of rows, optional lowered
    // limits and the expected message fragment.
    QTest::addColumn<QStringList>("definitions");
    QTest::addColumn<QString>("memoText");
    QTest::addColumn<int>("rows");
    // Limits lowered for the row; 0 (or -1 for the time) keeps the default.
    QTest::addColumn<qint64>("steps");
    QTest::addColumn<int>("perPageMs");
    QTest::addColumn<int>("items");
    QTest::addColumn<QString>("expected");

    // Cycles are reported with their path. Lookup ignores case, so the 'a' in C closes the loop
    // back to A.
    QTest::newRow("variable refers to itself") << QStringList{"A=A + 1"} << "[A]" << 1 << qint64(0) << -1 << 0
                                               << "Die Variable \"A\" bezieht sich auf sich selbst (A → A).";
    QTest::newRow("variables refer to each other")
        << QStringList{"A=B", "B=C + 1", "C=IIF(True, a, 0)"} << "x[A]" << 1 << qint64(0) << -1 << 0
        << "Die Variable \"A\" bezieht sich auf sich selbst (A → B → C → A).";
    // V0 through V1000 nest 1000 levels deep, and the expected message names a limit of 400
    // levels.
    QStringList chain;
    for (int i = 0; i < 1000; ++i)
        chain << QStringLiteral("V%1=V%2").arg(i).arg(i + 1);
    chain << QStringLiteral("V1000='x'");
    QTest::newRow("variables nested 1000 deep")
        << chain << "[V0]" << 1 << qint64(0) << -1 << 0 << "tiefer als 400 Ebenen verschachtelt";
    // 200 ones per memo, evaluated for 100 rows, with the step limit lowered to 5000.
    QStringList additions(200, QStringLiteral("1"));
    QTest::newRow("evaluation steps") << QStringList() << "[" + additions.join(QLatin1Char('+')) + "]" << 100
                                      << qint64(5000) << -1 << 0 << "mehr als 5000 Rechenschritte";
    // A perPage limit of 0 ms is already exceeded by the first page.
    QTest::newRow("page takes too long")
        << QStringList() << "[Line#]" << 3 << qint64(0) << 0 << 0 << "Seite 1 braucht mehr als 0 s.";
    // 50 rows against an item limit of 10.
    QTest::newRow("too many objects")
        << QStringList() << "[Line#]" << 50 << qint64(0) << -1 << 10 << "mehr als 10 Objekte";
    // A 200000-character literal exceeds 100000 characters, and so do three copies of a
    // 40000-letter variable (120000 characters), although each part alone fits.
    QTest::newRow("text too long") << QStringList() << QString(200000, QLatin1Char('x')) << 1 << qint64(0)
                                   << -1 << 0 << "Ein Text wird länger als 100000 Zeichen.";
    QStringList letters(40000, QStringLiteral("'a'"));
    QTest::newRow("memo of long parts")
        << QStringList{"X=" + letters.join(QLatin1Char('+'))} << "[X][X][X]" << 1 << qint64(0) << -1 << 0
        << "Ein Text wird länger als 100000 Zeichen.";
}

void TestReportLayout::hostileTemplatesStopWithAMessage()
{
    QFETCH(QStringList, definitions);
    QFETCH(QString, memoText);
    QFETCH(int, rows);
    QFETCH(qint64, steps);
    QFETCH(int, perPageMs);
    QFETCH(int, items);
    QFETCH(QString, expected);
    ReportTemplate t = memoList(memoText);
    t.variables = variables(definitions);
    ReportLayout::Limits limits;
    // Zero steps, zero items and a negative time keep the default Limits values.
    if (steps > 0)
        limits.evaluation.steps = steps;
    if (perPageMs >= 0)
        limits.perPage = std::chrono::milliseconds(perPageMs);
    if (items > 0)
        limits.items = items;
    auto data = names(rows);
    QStringList protocol;
    Report report([&](const QString &line) { protocol << line; });
    report.setLimits(limits);
    report.setTemplate(t, QStringLiteral("/vorlagen/boese.fr3"));
    report.addDataSet(data.get());
    const ReportResult r = report.prepare();
    // A limit stops the whole report, whereas a failing expression only writes a protocol line.
    QVERIFY(!r.ok());
    QVERIFY2(r.message().startsWith(QStringLiteral("Vorlage \"/vorlagen/boese.fr3\": ")),
             qPrintable(r.message()));
    QVERIFY2(r.message().contains(expected), qPrintable(r.message()));
    QCOMPARE(report.pageCount(), 0);
    // The reason is the job's note, not a protocol line per expression.
    QVERIFY2(protocol.isEmpty(), qPrintable(protocol.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestReportLayout)
#include "TestReportLayout.moc"
