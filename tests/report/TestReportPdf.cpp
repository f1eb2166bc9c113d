/*
 * Checks that reports rendered from label templates come out as PDFs whose text, barcodes, page
 * counts and page images can be read back by external command-line tools. Each test builds an
 * in-memory article data set, loads a template or builds one in code, prepares the report and
 * exports it, then inspects the output file or image. initTestCase skips the whole test case when
 * a required tool is missing, and every output file goes into one temporary directory owned by the
 * test object. Two tests go further: one compares the single-line text path with QPainter's own
 * layout pixel for pixel, and one checks that codes too large for their box are drawn smaller
 * inside it.
 */
#include "ReportTestSupport.h"

#include "report/barcode/BarcodeEncoder.h"
#include "report/data/MemoryDataSet.h"
#include "report/Report.h"
#include "report/model/ReportUnits.h"
#include "report/data/StandardDataSets.h"
#include "report/paint/TextLayout.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest/QtTest>

using namespace ReportTestSupport;

namespace {

// Builds a data set with one row per entry of rows, filling cells by field name: values[0] goes to
// InventarNr, [1] to Bezeichnung and [2] to Typ. Two fields get fixed non-ASCII strings and every
// other field a null QVariant. QStringList::value returns an empty string for a missing index, so
// a row given only two strings leaves Typ empty. Cells are appended in articleFields() order, so
// they line up with the columns the set was created with.
std::unique_ptr<MemoryDataSet> articles(const QList<QStringList> &rows)
{
    auto set =
        std::make_unique<MemoryDataSet>(StandardDataSets::articleName(), StandardDataSets::articleFields());
    const QStringList fields = StandardDataSets::articleFields();
    for (const QStringList &values : rows) {
        QVariantList row;
        for (const QString &field : fields) {
            if (field == QLatin1String("InventarNr"))
                row << values.value(0);
            else if (field == QLatin1String("Bezeichnung"))
                row << values.value(1);
            else if (field == QLatin1String("Typ"))
                row << values.value(2);
            else if (field == QLatin1String("ArtikelHersteller"))
                row << QStringLiteral("Müller & Söhne");
            else if (field == QLatin1String("EinzelartikelLagerort"))
                row << QStringLiteral("R-04");
            else
                row << QVariant();
        }
        set->appendRow(row);
    }
    return set;
}

// Path of a label template under templatesDir()/Etiketten; whether the file exists is not checked
// here.
QString labelTemplate(const char *name)
{
    return templatesDir() + QStringLiteral("/Etiketten/") + QLatin1String(name);
}

} // namespace

class TestReportPdf : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void labelTextAndCodesReadBack_data();
    void labelTextAndCodesReadBack();
    void copiesRepeatThePages_data();
    void copiesRepeatThePages();
    void pdfThatCannotBeWrittenIsAnError();
    void previewImageShowsThePage();
    void singleLineTextSitsWhereALayoutPutsIt_data();
    void singleLineTextSitsWhereALayoutPutsIt();
    void codesStayInsideTheirBox_data();
    void codesStayInsideTheirBox();

private:
    // Receives every PDF and raster the tests write, and is removed together with the test object.
    QTemporaryDir m_dir;
};

void TestReportPdf::initTestCase()
{
    // A QSKIP in initTestCase skips every test function of the class, so a machine without these
    // tools reports skips rather than failures.
    for (const char *tool : {"pdftotext", "pdftoppm", "pdfimages", "pdfinfo", "zbarimg"})
        if (!haveTool(QLatin1String(tool)))
            QSKIP(qPrintable(QStringLiteral("%1 is not installed (poppler-utils, zbar-tools)").arg(tool)));
    QVERIFY(m_dir.isValid());
}

void TestReportPdf::labelTextAndCodesReadBack_data()
{
    QTest::addColumn<QString>("templateFile");
    QTest::addColumn<QString>("inventory");
    QTest::addColumn<QString>("expectedCode");
    // Each row gives the template, the inventory value placed in the first column, and the line
    // zbarimg prints for the decoded code: symbology, a colon, then the data.
    QTest::newRow("Code 128") << labelTemplate("Barcode-Etikett.fr3") << QStringLiteral("INV-004711")
                              << QStringLiteral("CODE-128:INV-004711");
    QTest::newRow("Code 128 with signs")
        << labelTemplate("Barcode-Etikett.fr3") << QStringLiteral("Inv/2024-07 #5")
        << QStringLiteral("CODE-128:Inv/2024-07 #5");
    QTest::newRow("QR code with umlauts") << labelTemplate("QR-Etikett.fr3") << QStringLiteral("Größe-Äß/7")
                                          << QStringLiteral("QR-Code:Größe-Äß/7");
}

void TestReportPdf::labelTextAndCodesReadBack()
{
    QFETCH(QString, templateFile);
    QFETCH(QString, inventory);
    QFETCH(QString, expectedCode);
    auto data =
        articles({{inventory, QStringLiteral("Schweißgerät für Übungen"), QStringLiteral("Typ Ölpumpe")}});
    // Data tags contain spaces, which become underscores, so each row writes a file of its own.
    const QString pdf =
        m_dir.filePath(QStringLiteral("label-%1.pdf").arg(QTest::currentDataTag()).replace(' ', '_'));
    const ReportResult r = Report::renderToPdf(templateFile, {data.get()}, pdf);
    QVERIFY2(r.ok(), qPrintable(r.message()));

    const QString text = pdfText(pdf);
    QVERIFY2(text.contains(QStringLiteral("Schweißgerät für Übungen")), qPrintable(text));
    QVERIFY2(text.contains(inventory), qPrintable(text));
    // Exactly one code must be found, with the exact data, so umlauts and signs must survive
    // encoding into the code.
    QCOMPARE(decodedCodes(pdf), QStringList{expectedCode});
    // Barcodes are vector graphics, not images.
    QCOMPARE(pdfImageCount(pdf), 0);
    // One data row gives one label page.
    QCOMPARE(pdfPageCount(pdf), 1);
}

void TestReportPdf::copiesRepeatThePages_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("copies");
    QTest::addColumn<int>("pages");
    // Columns are data rows, requested copies and expected PDF pages. Copies below one print once,
    // so pages = rows × max(copies, 1); for example, 2 rows at 2 copies give 4 pages.
    QTest::newRow("one label") << 1 << 1 << 1;
    QTest::newRow("three copies") << 1 << 3 << 3;
    QTest::newRow("zero copies print one") << 1 << 0 << 1;
    QTest::newRow("negative copies print one") << 1 << -2 << 1;
    QTest::newRow("two labels twice") << 2 << 2 << 4;
}

void TestReportPdf::copiesRepeatThePages()
{
    QFETCH(int, rows);
    QFETCH(int, copies);
    QFETCH(int, pages);
    QList<QStringList> list;
    for (int i = 1; i <= rows; ++i)
        list << QStringList{QStringLiteral("INV-%1").arg(i), QStringLiteral("Artikel %1").arg(i)};
    auto data = articles(list);
    Report report;
    report.addDataSet(data.get());
    QVERIFY(report.loadFromFile(labelTemplate("Barcode-Etikett.fr3")).ok());
    QVERIFY(report.prepare().ok());
    // prepare gives one page per row; copies only multiply the pages at export.
    QCOMPARE(report.pageCount(), rows);
    const QString pdf = m_dir.filePath(QStringLiteral("copies-%1-%2.pdf").arg(rows).arg(copies));
    QVERIFY(report.exportPdf(pdf, copies).ok());
    QCOMPARE(pdfPageCount(pdf), pages);
    const QString text = pdfText(pdf);
    // The first label appears once per copy. With 2 rows and 2 copies, pages / rows = 4 / 2 = 2
    // matches; with 0 copies, 1 / 1 = 1.
    QCOMPARE(text.count(QStringLiteral("Artikel 1")), pages / rows);
}

void TestReportPdf::pdfThatCannotBeWrittenIsAnError()
{
    auto data = articles({{QStringLiteral("INV-1"), QStringLiteral("A")}});
    // The folder fehlt is never created, so the output cannot be opened. The error must name the
    // full path and leave no file behind.
    const QString missingFolder = m_dir.filePath(QStringLiteral("fehlt/label.pdf"));
    ReportResult r = Report::renderToPdf(labelTemplate("Barcode-Etikett.fr3"), {data.get()}, missingFolder);
    QVERIFY(!r.ok());
    QVERIFY2(r.message().contains(missingFolder), qPrintable(r.message()));
    QVERIFY(!QFile::exists(missingFolder));

    const QString missingTemplate = m_dir.filePath(QStringLiteral("Etiketten/gibtsnicht.fr3"));
    r = Report::renderToPdf(missingTemplate, {data.get()}, m_dir.filePath(QStringLiteral("x.pdf")));
    // A missing template gives exactly this message, and no output file is created.
    QCOMPARE(r.message(), QStringLiteral("Die Vorlage \"%1\" wurde nicht gefunden!").arg(missingTemplate));
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("x.pdf"))));

    // A device that takes no data (a full disk) must not pass for a written file.
    if (QFile::exists(QStringLiteral("/dev/full"))) {
        // Opening /dev/full succeeds but every write to it fails, so only a render that checks its
        // writes reports this. The check is left out where the device does not exist.
        r = Report::renderToPdf(labelTemplate("Barcode-Etikett.fr3"), {data.get()},
                                QStringLiteral("/dev/full"));
        QCOMPARE(r.message(), QStringLiteral("Die PDF-Datei \"/dev/full\" kann nicht geschrieben werden!"));
    }
}

void TestReportPdf::previewImageShowsThePage()
{
    auto data = articles({{QStringLiteral("INV-1"), QStringLiteral("A")}});
    Report report;
    report.addDataSet(data.get());
    QVERIFY(report.loadFromFile(labelTemplate("Barcode-Etikett.fr3")).ok());
    QVERIFY(report.prepare().ok());
    // 100 x 50 mm at 254 dpi
    const QImage image = report.pageImage(0, 254);
    // 254 dpi is exactly 10 dots per mm, so the image size is exact: 1000 × 500.
    QCOMPARE(image.size(), QSize(1000, 500));
    // The page must not come out blank: inkCoverage must exceed 0.02.
    QVERIFY(inkCoverage(image) > 0.02);
    // Only page 0 was prepared, so index 1 is out of range and must give a null image; this call
    // uses the default resolution.
    QVERIFY(report.pageImage(1).isNull());
}

void TestReportPdf::singleLineTextSitsWhereALayoutPutsIt_data()
{
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QString>("text");
    // Rows cover opposite corners and the centre, a trailing space, a line wider than the area
    // (TextDontClip lets it run past), and a line break. Each must give the same pixels as the
    // full layout.
    QTest::newRow("left top") << int(Qt::AlignLeft | Qt::AlignTop) << QStringLiteral("Hubwagen grün 12");
    QTest::newRow("centre") << int(Qt::AlignHCenter | Qt::AlignVCenter)
                            << QStringLiteral("Inventar-Nr. INV-000012  Lagerort R-12");
    QTest::newRow("right bottom") << int(Qt::AlignRight | Qt::AlignBottom) << QStringLiteral("Typ: Ölpumpe ");
    QTest::newRow("wider than the box") << int(Qt::AlignHCenter | Qt::AlignTop)
                                        << QStringLiteral("Müller & Söhne Müller & Söhne Müller & Söhne");
    QTest::newRow("line break falls back") << int(Qt::AlignRight | Qt::AlignVCenter)
                                           << QStringLiteral("zwei\nZeilen");
}

// The short way for one line must put every glyph where QPainter's own text layout puts it.
void TestReportPdf::singleLineTextSitsWhereALayoutPutsIt()
{
    QFETCH(int, alignment);
    QFETCH(QString, text);
    // Hinting and shaping are turned off so the two paths cannot differ through them. The
    // fractional area origin and the 2.5 scale put glyphs at subpixel positions.
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(15);
    font.setBold(true);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferNoShaping);
    const QRectF area(3.5, 4.25, 180.0, 40.0);
    // Paints the text into a fresh white image with the same transform and font, through
    // TextLayout::drawLine or through QPainter::drawText, so the only difference is the drawing
    // path.
    const auto paint = [&](bool shortWay) {
        QImage image(500, 150, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setWorldTransform(QTransform::fromScale(2.5, 2.5));
        painter.setFont(font);
        if (shortWay)
            TextLayout::drawLine(painter, area, alignment, text);
        else
            painter.drawText(area, alignment | Qt::TextDontClip, text);
        return image;
    };
    const QImage expected = paint(false);
    // Guards against both paths drawing nothing, which would also compare equal.
    QVERIFY(inkCoverage(expected) > 0.005);
    // QImage equality compares every pixel, so a single glyph shifted by one pixel fails.
    QVERIFY(paint(true) == expected);
}

void TestReportPdf::codesStayInsideTheirBox_data()
{
    QTest::addColumn<QString>("barType");
    QTest::addColumn<int>("rotation");
    QTest::addColumn<bool>("showText");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QRectF>("box");       // template pixels on a 100 x 50 mm page without margins
    QTest::addColumn<QString>("expected"); // what zbarimg reads; empty: a code it cannot read
    // At its template module size (4 px) this QR code needs about 45 modules = 180 px.
    const QString url = QStringLiteral("https://lager.example/artikel/INV-0047110815?ort=Regal-12&fach=7"
                                       "&pruefung=2024-12-10&zustand=gut&hinweis=Kabel-geprueft");
    // This 100 × 100 px square holds little more than half of the 180 px the QR code needs at
    // module size 4, so the code must be scaled down to fit.
    const QRectF square(60, 40, 100, 100);
    QTest::newRow("QR code larger than its box")
        << "bcCodeQR" << 0 << false << url << square << "QR-Code:" + url;
    QTest::newRow("QR code turned") << "bcCodeQR" << 90 << false << url << square << "QR-Code:" + url;
    QTest::newRow("QR code with its text line")
        << "bcCodeQR" << 0 << true << url << square << "QR-Code:" + url;
    // An empty expected value skips the decode check, so this row tests only that the ink stays in
    // the box and that there is enough of it.
    QTest::newRow("DataMatrix larger than its box")
        << "bcCodeDataMatrix" << 0 << false << url << square << "";
    // Code 128 at zoom 2: 266 modules = 532 px.
    const QString inventory = QStringLiteral("INV-2024-000471108150");
    // 532 px of bars against a 300 px wide box.
    QTest::newRow("Code 128 wider than its box")
        << "bcCode128" << 0 << true << inventory << QRectF(20, 40, 300, 80) << "CODE-128:" + inventory;
    // Turned by 270 degrees, the bars run along the 170 px height, while the box is only 80 px
    // wide.
    QTest::newRow("Code 128 turned, longer than its box")
        << "bcCode128" << 270 << false << QStringLiteral("INV-47110815") << QRectF(20, 10, 80, 170)
        << "CODE-128:INV-47110815";
}

// A code whose data needs more room than its box holds at the template's module size is drawn
// smaller, still readable, and nothing of it lies outside the box.
void TestReportPdf::codesStayInsideTheirBox()
{
    QFETCH(QString, barType);
    QFETCH(int, rotation);
    QFETCH(bool, showText);
    QFETCH(QString, value);
    QFETCH(QRectF, box);
    QFETCH(QString, expected);
    // A blank template whose first page is set to 100 × 50 mm with no margins, so the box
    // coordinates are taken directly as page coordinates.
    ReportTemplate t = ReportTemplate::blank();
    ReportPage &page = t.pages.first();
    page.paperWidth = 100;
    page.paperHeight = 50;
    page.leftMargin = page.rightMargin = page.topMargin = page.bottomMargin = 0;
    ReportObject code;
    // The kind follows the encoder's classification of barType. 1D codes get zoom 2 and 2D codes
    // zoom 1, both with module size 4.
    code.kind = BarcodeEncoder::isTwoDimensional(barType) ? ReportObject::Kind::Barcode2D
                                                          : ReportObject::Kind::Barcode;
    code.name = QStringLiteral("Code");
    code.barType = barType;
    code.text = value;
    code.geometry = box;
    code.rotation = rotation;
    code.showText = showText;
    code.pixelSize = 4;
    code.zoom = code.kind == ReportObject::Kind::Barcode ? 2.0 : 1.0;
    page.objects << code;
    Report report;
    report.setTemplate(t);
    const ReportResult prepared = report.prepare();
    QVERIFY2(prepared.ok(), qPrintable(prepared.message()));
    const QString pdf =
        m_dir.filePath(QStringLiteral("box-%1.pdf").arg(QTest::currentDataTag()).replace(' ', '_'));
    QVERIFY(report.exportPdf(pdf).ok());

    // The decode check runs only for codes zbarimg can read.
    if (!expected.isEmpty())
        QCOMPARE(decodedCodes(pdf), QStringList{expected});

    const QString prefix = m_dir.filePath(QStringLiteral("box-raster"));
    bool ok = false;
    // Rasterises the PDF at 300 dpi into one PNG; -singlefile drops the page number, so the file
    // is prefix.png.
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
         pdf, prefix},
        &ok);
    QVERIFY(ok);
    const QImage raster = QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
    QVERIFY(!raster.isNull());
    // The box in raster pixels, one pixel wider on each side for edge smoothing.
    const double scale = 300.0 / ReportUnits::pixelsPerInch;
    const QRect inside =
        QRectF(box.topLeft() * scale, box.size() * scale).toAlignedRect().adjusted(-1, -1, 1, 1);
    qint64 inkInside = 0;
    for (int y = 0; y < raster.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(raster.constScanLine(y));
        for (int x = 0; x < raster.width(); ++x) {
            // Pixels with gray 250 or above count as paper. Any darker pixel is ink and must lie
            // in the widened box; the first one outside ends the test with its position.
            if (qGray(line[x]) >= 250)
                continue;
            QVERIFY2(inside.contains(x, y), qPrintable(QStringLiteral("ink at %1,%2 outside %3,%4 %5x%6")
                                                           .arg(x)
                                                           .arg(y)
                                                           .arg(inside.x())
                                                           .arg(inside.y())
                                                           .arg(inside.width())
                                                           .arg(inside.height())));
            ++inkInside;
        }
    }
    // Ink must cover more than a tenth of the box area, so a code shrunk to a speck or not drawn
    // at all fails.
    QVERIFY(inkInside > inside.width() * inside.height() / 10);
}

QTEST_MAIN(TestReportPdf)
#include "TestReportPdf.moc"
