/*
 * Tests the reading and writing of .fr3 report templates through Fr3Reader, Fr3Writer and Report.
 * Every fixture and project template must load, give the same bytes on write→read→write, and
 * render a page with ink from sample data. Files read unchanged must be written back byte for
 * byte, and a template built in code must keep its values. Unknown names must be kept and logged
 * once per name, and files that are not templates must fail with a message naming the path. The
 * number format and line ends must follow the source file, and picture decoding must finish on
 * streams full of false signatures.
 */
#include "ReportTestSupport.h"

#include "report/fr3/Fr3Reader.h"
#include "report/fr3/Fr3Writer.h"
#include "report/model/PictureData.h"
#include "report/Report.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest/QtTest>

using namespace ReportTestSupport;

namespace {

// An unreadable file gives an empty array, so the later byte comparison fails instead of the test
// stopping.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A template with one object of every kind, made in code as the designer would.
ReportTemplate templateFromCode()
{
    // A blank template starts with one page, and the reference below edits that page in place.
    ReportTemplate t = ReportTemplate::blank();
    ReportPage &page = t.pages.first();
    page.paperWidth = 100;
    page.paperHeight = 50;
    page.paperSizeCode = 256;
    page.leftMargin = page.rightMargin = page.topMargin = page.bottomMargin = 2;
    // The data set is registered under the same name the band uses as its dataSetName.
    t.dataSets.append({QString(), QStringLiteral("Einzelartikel"), {}});

    ReportBand band;
    band.kind = ReportBand::Kind::MasterData;
    band.name = QStringLiteral("MasterData1");
    band.dataSetName = QStringLiteral("Einzelartikel");
    band.top = 18.5;
    // The band width is taken from the page's printable width so that the band fits the page
    // exactly.
    band.width = page.printableWidthPixels();
    band.height = 170;

    ReportObject memo;
    memo.name = QStringLiteral("Memo1");
    memo.geometry = QRectF(0, 0, 200, 20.25);
    memo.parentFont = false;
    memo.font.name = QStringLiteral("Arial");
    memo.font.height = -16;
    memo.font.style = ReportFont::Bold;
    memo.hAlign = ReportObject::HAlign::Center;
    // Quotes, angle brackets, an ampersand, an apostrophe, CR LF and umlauts test escaping.
    // templateFromCodeRoundTrips checks both the reread text and its escaped form in the file.
    memo.text = QStringLiteral("Größe \"A\" <1> & 'B'\r\nZeile 2 [Einzelartikel.\"Bezeichnung\"]");
    memo.frame.sides = ReportFrame::All;
    memo.frame.style = ReportFrame::Style::Dash;
    memo.fillColor = ReportColor(0xE4E4E4);
    band.objects << memo;

    ReportObject barcode;
    barcode.kind = ReportObject::Kind::Barcode;
    barcode.name = QStringLiteral("Barcode1");
    barcode.geometry = QRectF(0, 30, 250, 60);
    barcode.barType = QStringLiteral("bcCodeEAN13");
    // The expression uses the alias."field" form, the same form collectAliases looks for.
    barcode.expression = QStringLiteral("<Einzelartikel.\"InventarNr\">");
    barcode.rotation = 90;
    barcode.zoom = 1.5;
    band.objects << barcode;

    ReportObject qr;
    qr.kind = ReportObject::Kind::Barcode2D;
    qr.name = QStringLiteral("QR1");
    qr.geometry = QRectF(260, 30, 84, 84);
    qr.barType = QStringLiteral("bcCodeQR");
    qr.text = QStringLiteral("Grüße");
    qr.errorLevel = QStringLiteral("ecM");
    band.objects << qr;

    // A 4×3 image is enough to check that the picture's size survives the file.
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    ReportObject picture;
    picture.kind = ReportObject::Kind::Picture;
    picture.name = QStringLiteral("Picture1");
    picture.geometry = QRectF(0, 120, 40, 30);
    picture.pictureData = PictureData::encodePng(image);
    band.objects << picture;

    ReportObject line;
    line.kind = ReportObject::Kind::Line;
    line.name = QStringLiteral("Line1");
    // A line has zero height and draws only its top frame side.
    line.geometry = QRectF(0, 160, 300, 0);
    line.frame.sides = ReportFrame::Top;
    band.objects << line;

    ReportObject shape;
    shape.kind = ReportObject::Kind::Shape;
    shape.name = QStringLiteral("Shape1");
    shape.geometry = QRectF(50, 120, 30, 30);
    shape.shape = ReportObject::ShapeKind::Ellipse;
    band.objects << shape;

    page.bands << band;
    return t;
}

// Glow appears on two memos, TfrxRichView twice (once with a child element), and HAlign has an
// unknown value. That makes three distinct unknown names.
const char *unknownThings = R"(<?xml version="1.0" encoding="utf-8" standalone="no"?>
<TfrxReport Version="6.0">
  <TfrxReportPage Name="Page1" PaperWidth="100" PaperHeight="50" PaperSize="256" LeftMargin="2" RightMargin="2" TopMargin="2" BottomMargin="2">
    <TfrxReportTitle Name="ReportTitle1" Height="40" Left="0" Top="10" Width="300">
      <TfrxMemoView Name="Memo1" Left="0" Top="0" Width="200" Height="20" Glow="7" Text="Hallo"/>
      <TfrxMemoView Name="Memo2" Left="0" Top="20" Width="200" Height="20" Glow="8" HAlign="haSideways" Text="Welt"/>
      <TfrxRichView Name="Rich1" Left="0" Top="0" Width="10" Height="10" RichEdit="{\rtf1}"><Inner A="1"/></TfrxRichView>
      <TfrxRichView Name="Rich2" Left="0" Top="0" Width="10" Height="10"/>
    </TfrxReportTitle>
  </TfrxReportPage>
</TfrxReport>
)";

} // namespace

// Slots run in declaration order. Each _data slot supplies the rows for the slot of the same name
// without that suffix.
class TestFr3Format : public QObject
{
    Q_OBJECT

private slots:
    void everyTemplateLoadsRendersAndRoundTrips_data();
    void everyTemplateLoadsRendersAndRoundTrips();
    void foreignFilesAreWrittenBackUnchanged_data();
    void foreignFilesAreWrittenBackUnchanged();
    void templateFromCodeRoundTrips();
    void unknownElementsAndAttributesAreKeptAndReportedOnce();
    void filesThatAreNotTemplatesFail_data();
    void filesThatAreNotTemplatesFail();
    void decimalSeparatorAndLineEndsFollowTheFile();
    void pictureStreamsAreSearchedInLinearTime_data();
    void pictureStreamsAreSearchedInLinearTime();
};

void TestFr3Format::everyTemplateLoadsRendersAndRoundTrips_data()
{
    QTest::addColumn<QString>("path");
    const QStringList files = allTemplateFiles();
    // At least nine files are expected. On failure the message lists those found, which shows
    // whether the source folder was found at all.
    QVERIFY2(files.size() >= 9, qPrintable(files.join(QLatin1Char(','))));
    for (const QString &file : files)
        QTest::newRow(qPrintable(QFileInfo(file).fileName())) << file;
}

void TestFr3Format::everyTemplateLoadsRendersAndRoundTrips()
{
    QFETCH(QString, path);
    QStringList protocol;
    // The report's log lines are collected here but not checked.
    Report report([&](const QString &line) { protocol << line; });
    const ReportResult loaded = report.loadFromFile(path);
    QVERIFY2(loaded.ok(), qPrintable(loaded.message()));
    QVERIFY(!report.reportTemplate().pages.isEmpty());

    // write → read → write gives the same bytes and the same model.
    const Fr3Writer writer;
    const QByteArray first = writer.write(report.reportTemplate());
    ReportTemplate reread;
    // The path is passed only as the file name that messages refer to.
    QVERIFY(Fr3Reader().readData(first, path, reread).ok());
    const QByteArray second = writer.write(reread);
    QCOMPARE(second, first);
    ReportTemplate rereadAgain;
    QVERIFY(Fr3Reader().readData(second, path, rereadAgain).ok());
    // Beyond equal bytes, the models from both reads must compare equal.
    QVERIFY(rereadAgain == reread);

    // The vector keeps ownership of the data sets, and the report receives plain pointers to them
    // for the rest of the test.
    auto data = sampleDataFor(report.reportTemplate());
    for (auto &set : data)
        report.addDataSet(set.get());
    const ReportResult prepared = report.prepare();
    QVERIFY2(prepared.ok(), qPrintable(prepared.message()));
    QVERIFY(report.pageCount() >= 1);
    const QImage page = report.pageImage(0, 48);
    QVERIFY(!page.isNull());
    // More than 0.1 % dark pixels is required, otherwise the page counts as blank. The message
    // shows the measured share.
    QVERIFY2(inkCoverage(page) > 0.001, qPrintable(QStringLiteral("blank page: %1").arg(inkCoverage(page))));
}

void TestFr3Format::foreignFilesAreWrittenBackUnchanged_data()
{
    QTest::addColumn<QString>("path");
    // Files of other programs and our own templates come back byte for byte when nothing changed.
    for (const char *name :
         {"form-a4-inutilizacao-acbr.fr3", "label-code128c-danfe-etiqueta-acbr.fr3",
          "list-dataset-simple-mars.fr3", "list-master-detail-mars.fr3",
          "receipt-80mm-extrato-sat-code128c-acbr.fr3", "slip-a5-boleto-carne-i2of5-acbr.fr3"})
        QTest::newRow(name) << fixturesDir() + QLatin1Char('/') + QLatin1String(name);
    // Project templates are added to the fixed fixture list, so every one of them must also come
    // back unchanged.
    QDirIterator it(templatesDir(), {QStringLiteral("*.fr3")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        QTest::newRow(qPrintable(QFileInfo(file).fileName())) << file;
    }
}

void TestFr3Format::foreignFilesAreWrittenBackUnchanged()
{
    QFETCH(QString, path);
    ReportTemplate t;
    QVERIFY(Fr3Reader().readFile(path, t).ok());
    const QByteArray original = readAll(path);
    const QByteArray written = Fr3Writer().write(t);
    // On a mismatch, the lines are compared in turn so that the first differing line is reported
    // with both versions.
    if (written != original) {
        const QList<QByteArray> a = original.split('\n'), b = written.split('\n');
        for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i)
            QVERIFY2(a.at(i) == b.at(i),
                     qPrintable(QStringLiteral("line %1:\n%2\n%3")
                                    .arg(i + 1)
                                    .arg(QString::fromUtf8(a.at(i)), QString::fromUtf8(b.at(i)))));
        // Reached only when all shared lines match; a size difference then points to extra or
        // missing trailing content.
        QCOMPARE(written.size(), original.size());
    }
}

void TestFr3Format::templateFromCodeRoundTrips()
{
    const ReportTemplate made = templateFromCode();
    const QByteArray first = Fr3Writer().write(made);
    ReportTemplate reread;
    const ReportResult r = Fr3Reader().readData(first, QStringLiteral("code"), reread);
    QVERIFY2(r.ok(), qPrintable(r.message()));
    // Writing the reread model again must give exactly the first bytes.
    QCOMPARE(Fr3Writer().write(reread), first);

    // Every value survives the file, umlauts and quotes in texts included.
    const ReportObject &memo = reread.pages.at(0).bands.at(0).objects.at(0);
    const ReportObject &made0 = made.pages.at(0).bands.at(0).objects.at(0);
    QCOMPARE(memo.text, made0.text);
    QCOMPARE(memo.font, made0.font);
    QCOMPARE(memo.frame, made0.frame);
    QCOMPARE(memo.fillColor, made0.fillColor);
    QVERIFY(memo.hAlign == ReportObject::HAlign::Center);
    const ReportObject &barcode = reread.pages.at(0).bands.at(0).objects.at(1);
    QCOMPARE(barcode.barType, QStringLiteral("bcCodeEAN13"));
    QCOMPARE(barcode.expression, QStringLiteral("<Einzelartikel.\"InventarNr\">"));
    QCOMPARE(barcode.rotation, 90);
    QCOMPARE(barcode.zoom, 1.5);
    const ReportObject &qr = reread.pages.at(0).bands.at(0).objects.at(2);
    QVERIFY(qr.kind == ReportObject::Kind::Barcode2D);
    QCOMPARE(qr.text, QStringLiteral("Grüße"));
    QCOMPARE(qr.errorLevel, QStringLiteral("ecM"));
    const ReportObject &picture = reread.pages.at(0).bands.at(0).objects.at(3);
    QCOMPARE(PictureData::decode(picture.pictureData).size(), QSize(4, 3));
    // Index 5 is the shape, because the line was added at index 4.
    QVERIFY(reread.pages.at(0).bands.at(0).objects.at(5).shape == ReportObject::ShapeKind::Ellipse);
    QCOMPARE(reread.pages.at(0).paperWidth, 100.0);

    // Texts are written with character references, as other writers of the format do.
    QVERIFY(first.contains("Text=\"Größe &#34;A&#34; &#60;1&#62; &#38; 'B'&#13;&#10;Zeile 2"));
}

void TestFr3Format::unknownElementsAndAttributesAreKeptAndReportedOnce()
{
    QStringList protocol;
    ReportTemplate t;
    const ReportResult r = Fr3Reader([&](const QString &line) {
                               protocol << line;
                           }).readData(unknownThings, QStringLiteral("fremd.fr3"), t);
    QVERIFY2(r.ok(), qPrintable(r.message()));
    // One line per unknown name, not per occurrence; an unknown value of a known attribute too.
    QCOMPARE(protocol.size(), 3);
    QVERIFY(protocol.filter(QStringLiteral("\"Glow\"")).size() == 1);
    QVERIFY(protocol.filter(QStringLiteral("\"TfrxRichView\"")).size() == 1);
    QVERIFY(protocol.filter(QStringLiteral("haSideways")).size() == 1);
    // Each line names the file given to readData, here "fremd.fr3".
    for (const QString &line : protocol)
        QVERIFY2(line.startsWith(QStringLiteral("Vorlage \"fremd.fr3\": ")), qPrintable(line));

    // Kept for writing back, and harmless for printing.
    const QByteArray written = Fr3Writer().write(t);
    QVERIFY(written.contains("Glow=\"7\""));
    QVERIFY(written.contains("HAlign=\"haSideways\""));
    // The unknown element is written back with its attributes in their original order and its
    // child element.
    QVERIFY(written.contains("<TfrxRichView Name=\"Rich1\" Left=\"0\" Top=\"0\" Width=\"10\" Height=\"10\" "
                             "RichEdit=\"{\\rtf1}\">"));
    QVERIFY(written.contains("<Inner A=\"1\"/>"));
    Report report;
    report.setTemplate(t);
    // Unknown content must not stop printing: prepare succeeds and gives one page.
    QVERIFY(report.prepare().ok());
    QCOMPARE(report.pageCount(), 1);
}

void TestFr3Format::filesThatAreNotTemplatesFail_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("expected");
    // A file with no content and one with only blank lines give the same "empty" message.
    QTest::newRow("empty") << QByteArray() << QStringLiteral("ist leer und keine Berichtsvorlage");
    QTest::newRow("blank lines") << QByteArray("\r\n\r\n")
                                 << QStringLiteral("ist leer und keine Berichtsvorlage");
    // The length is given explicitly because the bytes contain NUL characters.
    QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)
                            << QStringLiteral("keine lesbare Berichtsvorlage");
    QTest::newRow("other xml") << QByteArray("<?xml version=\"1.0\"?><Glabels-document/>")
                               << QStringLiteral("Wurzelelement \"Glabels-document\"");
    QTest::newRow("truncated") << QByteArray("<?xml version=\"1.0\"?><TfrxReport><TfrxReportPage Name=\"P\">")
                               << QStringLiteral("keine lesbare Berichtsvorlage");
    QTest::newRow("plain text") << QByteArray("Etikett für Regal 4")
                                << QStringLiteral("keine lesbare Berichtsvorlage");
    // Crafted files: the tree is copied and destroyed recursively, so its depth is limited.
    QTest::newRow("nested 50000 deep") << QByteArray("<TfrxReport>") + QByteArray("<a>").repeated(50000) +
                                              QByteArray("</a>").repeated(50000) + QByteArray("</TfrxReport>")
                                       << QStringLiteral("tiefer als 64 Ebenen verschachtelt");
    // 300000 flat elements exceed the limit of 200000 named in the expected message.
    QTest::newRow("300000 elements") << QByteArray("<TfrxReport>") + QByteArray("<a/>").repeated(300000) +
                                            QByteArray("</TfrxReport>")
                                     << QStringLiteral("mehr als 200000 Elemente");
}

void TestFr3Format::filesThatAreNotTemplatesFail()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Etikett.fr3"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();

    Report report;
    const ReportResult r = report.loadFromFile(path);
    QVERIFY(!r.ok());
    // The message must contain the full path as well as the text expected for the case.
    QVERIFY2(r.message().contains(path), qPrintable(r.message()));
    QVERIFY2(r.message().contains(expected), qPrintable(r.message()));
    // Nothing half-loaded is left to print.
    QVERIFY(report.reportTemplate().pages.isEmpty());
    QVERIFY(!report.prepare().ok());
}

void TestFr3Format::decimalSeparatorAndLineEndsFollowTheFile()
{
    // This file uses dots as decimal separators and LF line ends.
    const QByteArray dotted =
        "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>\n<TfrxReport Version=\"4.15\">\n"
        "  <TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\" PaperSize=\"9\" "
        "LeftMargin=\"20\" RightMargin=\"20\" TopMargin=\"20\" BottomMargin=\"5\">\n"
        "    <TfrxReportTitle Name=\"T\" Height=\"49.13389\" Left=\"0\" Top=\"18.89765\" Width=\"642.52\"/>\n"
        "  </TfrxReportPage>\n</TfrxReport>\n";
    ReportTemplate t;
    QVERIFY(Fr3Reader().readData(dotted, QStringLiteral("x"), t).ok());
    // "49.13389" is read with the dot as decimal separator.
    QCOMPARE(t.pages.at(0).bands.at(0).height, 49.13389);
    // Writing it back keeps the dots and the LF line ends, so the bytes are identical.
    QCOMPARE(Fr3Writer().write(t), dotted);

    // A new template, with no source file, is written with comma decimals and CR LF line ends:
    // 12.5 becomes "12,5".
    ReportTemplate fresh = ReportTemplate::blank();
    fresh.pages.first().leftMargin = 12.5;
    const QByteArray written = Fr3Writer().write(fresh);
    QVERIFY(written.contains("LeftMargin=\"12,5\""));
    QVERIFY(written.contains("\r\n"));
}

void TestFr3Format::pictureStreamsAreSearchedInLinearTime_data()
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QByteArray png = PictureData::encodePng(image);
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QSize>("size");
    // Trying every place a signature occurs, each with a copy of the rest, took hours for these.
    QTest::newRow("PNG signatures only") << QByteArray("\x89PNG").repeated(1000000) << QSize();
    QTest::newRow("every signature") << QByteArray("\x89PNG\xFF\xD8\xFFGIF8BM").repeated(300000) << QSize();
    // A real 4×3 PNG placed after 1,000,000 copies of "BM" must still be found and decoded.
    QTest::newRow("picture behind false signatures")
        << QByteArray("BM").repeated(1000000) + png << QSize(4, 3);
}

void TestFr3Format::pictureStreamsAreSearchedInLinearTime()
{
    QFETCH(QByteArray, stream);
    QFETCH(QSize, size);
    const QImage decoded = PictureData::decode(stream);
    // A null image is mapped to an invalid QSize, so one comparison covers both the found and the
    // not-found rows.
    QCOMPARE(decoded.isNull() ? QSize() : decoded.size(), size);
}

// Unlike the platform tests, this test starts with a full application object, created by
// QTEST_MAIN.
QTEST_MAIN(TestFr3Format)
#include "TestFr3Format.moc"
