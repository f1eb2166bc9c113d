/*
 * Paints each numbered scene twice, once through PdfCanvas and once through QPdfWriter, with the
 * same page layout and scale. Both files are rasterised with pdftoppm and compared in blocks of
 * grey values, and their word boxes and text are read back with pdftotext. Data flows from
 * writeCanvas or writeQt through paintAtPageScale into paintScene, then raster and words read the
 * files back from m_dir. Two more tests check that a canvas's bytes do not depend on earlier
 * documents and that the page size can change between pages. initTestCase skips everything when
 * pdftotext or pdftoppm is missing.
 */
#include "ReportTestSupport.h"

#include "report/model/ReportFont.h"
#include "report/output/PdfCanvas.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest/QtTest>

#include <functional>

using namespace ReportTestSupport;

// The PDF canvas against Qt's own PDF writer as the reference: the same painting through both,
// both rendered by poppler, must look the same; text must stay text; the glyph cache shared by
// documents must not change what a document holds.
class TestPdfCanvas : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void looksLikeQtsWriter_data();
    void looksLikeQtsWriter();
    void documentDoesNotDependOnEarlierOnes();
    void severalPagesOfOtherSizes();

private:
    // Values select a case of paintScene and are stored as int in the data rows of
    // looksLikeQtsWriter.
    enum Scene
    {
        KernedText,
        TextInAllColours,
        RotatedAndClippedText,
        GlyphsTheFontLacks,
        RightToLeftText,
        MoreThan255Glyphs,
        LinesAndShapes,
        TranslucentFills,
        PictureWithAlpha,
        UnderlinedText,
    };

    static void paintScene(QPainter &painter, int scene);
    QString writeCanvas(const QString &name, int scene);
    QString writeQt(const QString &name, int scene);
    QImage raster(const QString &pdf, const QString &name);
    // One word box from pdftotext -bbox. Only the horizontal extent is kept, since positions are
    // compared along the line.
    struct Word
    {
        QString text;
        double left = 0;  // points
        double right = 0; // points
    };
    static QList<Word> words(const QString &pdf);

    // Receives every PDF and PNG the tests write.
    QTemporaryDir m_dir;
};

namespace {

// 100 x 50 mm without margins; painted in template pixels (96 per inch) like the page painter.
QPageLayout labelLayout()
{
    // 100 mm is 283.46 pt and 50 mm is 141.73 pt, which pdfinfo reports rounded as 283 x 142. At
    // 96 template pixels per inch, the page is about 378 x 189 pixels (100 / 25.4 × 96 ≈ 378).
    return QPageLayout(QPageSize(QSizeF(100, 50), QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                       QPageLayout::Portrait, QMarginsF());
}

QFont reportFont(int pixels, bool bold = false)
{
    ReportFont font;
    font.name = QStringLiteral("Arial");
    font.height = -pixels;
    font.style = bold ? ReportFont::Bold : 0;
    return font.toQFont();
}

// Yields 94 ASCII, 192 Latin and 64 Cyrillic characters, 350 distinct ones in all, which is more
// than 255 glyphs from one font. None of them is a space.
QString manyDistinctCharacters()
{
    QString text;
    for (char16_t c = 0x21; c < 0x7F; ++c)
        text.append(QChar(c));
    for (char16_t c = 0xC0; c < 0x180; ++c) // Latin-1 letters and Latin Extended-A
        text.append(QChar(c));
    for (char16_t c = 0x410; c < 0x450; ++c) // Cyrillic
        text.append(QChar(c));
    return text;
}

} // namespace

void TestPdfCanvas::initTestCase()
{
    QVERIFY(m_dir.isValid());
    for (const char *tool : {"pdftotext", "pdftoppm"})
        if (!haveTool(QLatin1String(tool)))
            QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QLatin1String(tool))));
}

void TestPdfCanvas::paintScene(QPainter &painter, int scene)
{
    // Set identically for both devices, so any difference comes from the device and not from the
    // painter state.
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    switch (scene) {
    case KernedText:
        painter.setFont(reportFont(24, true));
        painter.drawText(QPointF(10, 40), QStringLiteral("AVATAR Tee WAVE LT"));
        painter.setFont(reportFont(13));
        painter.drawText(QRectF(10, 60, 340, 40), Qt::AlignHCenter | Qt::AlignVCenter,
                         QStringLiteral("Müller & Söhne – Typ: Ölpumpe, Größe 12"));
        painter.drawText(QRectF(10, 100, 340, 80), Qt::AlignRight | Qt::TextWordWrap,
                         QStringLiteral("Ein längerer Text, der umbrochen wird und rechts bündig steht."));
        break;
    case TextInAllColours:
        painter.setFont(reportFont(20, true));
        painter.setPen(QColor(200, 30, 30));
        painter.drawText(QPointF(10, 40), QStringLiteral("Rot"));
        painter.setPen(QColor(20, 120, 40));
        painter.drawText(QPointF(120, 40), QStringLiteral("Grün"));
        painter.setPen(QColor(30, 60, 220));
        painter.drawText(QPointF(240, 40), QStringLiteral("Blau"));
        painter.fillRect(QRectF(10, 80, 340, 60), QColor(0, 0, 0));
        painter.setPen(Qt::white);
        painter.drawText(QRectF(10, 80, 340, 60), Qt::AlignCenter, QStringLiteral("weiß auf schwarz"));
        break;
    case RotatedAndClippedText:
        painter.setFont(reportFont(18));
        // save and restore confine the rotation and then the clip, so the last line is drawn
        // upright and unclipped.
        painter.save();
        painter.translate(60, 100);
        painter.rotate(-90);
        painter.drawText(QPointF(-80, 0), QStringLiteral("hochkant 90°"));
        painter.restore();
        painter.save();
        painter.setClipRect(QRectF(120, 40, 120, 30));
        painter.drawText(QPointF(100, 62), QStringLiteral("abgeschnittener Text hier"));
        painter.restore();
        painter.drawText(QPointF(120, 150), QStringLiteral("nach dem Clip"));
        break;
    case GlyphsTheFontLacks:
        painter.setFont(reportFont(22));
        painter.drawText(QPointF(10, 60), QStringLiteral("Prüfung ✓ 漢字 ★ ok"));
        // Characters without an outline of their own in the font.
        painter.drawText(QPointF(10, 120), QStringLiteral("Lager\u200B12 Fach\u00AD3"));
        break;
    case RightToLeftText:
        painter.setFont(reportFont(22));
        painter.drawText(QPointF(10, 60), QStringLiteral("שלום עולם"));
        painter.drawText(QPointF(10, 120), QStringLiteral("Lager 12"));
        break;
    case MoreThan255Glyphs: {
        painter.setFont(reportFont(7));
        // The string has no spaces, so TextWrapAnywhere breaks it wherever the rectangle's width
        // is reached.
        painter.drawText(QRectF(4, 4, 370, 180), Qt::TextWrapAnywhere, manyDistinctCharacters());
        break;
    }
    case LinesAndShapes:
        painter.setPen(QPen(Qt::black, 2, Qt::DashLine, Qt::FlatCap));
        painter.drawLine(QPointF(10, 20), QPointF(360, 20));
        painter.setPen(QPen(QColor(0, 0, 160), 3, Qt::DotLine, Qt::RoundCap));
        painter.drawRect(QRectF(20, 40, 100, 60));
        painter.setPen(QPen(Qt::black, 1.5));
        painter.setBrush(QColor(240, 200, 0));
        painter.drawEllipse(QRectF(150, 40, 90, 60));
        painter.drawRoundedRect(QRectF(260, 40, 90, 60), 12, 12);
        painter.drawPolygon(QPolygonF({QPointF(30, 180), QPointF(80, 120), QPointF(130, 180)}));
        painter.setBrush(Qt::NoBrush);
        painter.drawPolyline(
            QPolygonF({QPointF(160, 170), QPointF(200, 120), QPointF(240, 170), QPointF(280, 120)}));
        break;
    case TranslucentFills:
        painter.fillRect(QRectF(20, 20, 200, 120), QColor(255, 0, 0, 120));
        painter.fillRect(QRectF(120, 60, 200, 120), QColor(0, 0, 255, 120));
        // The opacity only affects the black square, because it is set after the two translucent
        // fills.
        painter.setOpacity(0.5);
        painter.fillRect(QRectF(300, 10, 60, 60), Qt::black);
        break;
    case PictureWithAlpha: {
        QImage picture(64, 32, QImage::Format_ARGB32);
        picture.fill(Qt::transparent);
        QPainter p(&picture);
        p.setBrush(QColor(0, 120, 0));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(0, 0, 64, 32));
        p.end();
        // 378 x 189 template pixels cover the whole 100 x 50 mm label, so this background fills
        // the page.
        painter.fillRect(QRectF(0, 0, 378, 189), QColor(250, 250, 200));
        painter.drawImage(QRectF(20, 20, 256, 128), picture);
        QImage gray(40, 40, QImage::Format_Grayscale8);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                gray.setPixel(x, y, qRgb(x * 6, x * 6, x * 6));
        painter.drawImage(QRectF(300, 20, 60, 60), gray);
        break;
    }
    case UnderlinedText: {
        QFont font = reportFont(20);
        font.setUnderline(true);
        painter.setFont(font);
        painter.drawText(QPointF(10, 50), QStringLiteral("unterstrichen"));
        font.setUnderline(false);
        font.setStrikeOut(true);
        painter.setFont(font);
        painter.drawText(QPointF(10, 110), QStringLiteral("durchgestrichen"));
        break;
    }
    }
}

namespace {

// Paints at the page painter's scale: template pixels onto a device of kResolution dots per inch.
bool paintAtPageScale(QPaintDevice *device, const std::function<void(QPainter &)> &paint)
{
    QPainter painter(device);
    painter.setWorldTransform(
        QTransform::fromScale(PdfCanvas::kResolution / 96.0, PdfCanvas::kResolution / 96.0));
    paint(painter);
    // The result of end() tells whether the device finished its output; both writers treat false
    // as a failed write.
    return painter.end();
}

} // namespace

QString TestPdfCanvas::writeCanvas(const QString &name, int scene)
{
    const QString path = m_dir.filePath(name + QStringLiteral("-canvas.pdf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    PdfCanvas canvas(&file);
    canvas.setPageLayout(labelLayout());
    // An empty path means the file could not be opened or painting could not be finished;
    // looksLikeQtsWriter checks for it.
    return paintAtPageScale(&canvas, [scene](QPainter &painter) { paintScene(painter, scene); }) ? path
                                                                                                 : QString();
}

QString TestPdfCanvas::writeQt(const QString &name, int scene)
{
    const QString path = m_dir.filePath(name + QStringLiteral("-qt.pdf"));
    QPdfWriter writer(path);
    // Given the canvas's resolution, so the shared world transform yields the same page geometry
    // on both devices.
    writer.setResolution(PdfCanvas::kResolution);
    writer.setPageLayout(labelLayout());
    return paintAtPageScale(&writer, [scene](QPainter &painter) { paintScene(painter, scene); }) ? path
                                                                                                 : QString();
}

QImage TestPdfCanvas::raster(const QString &pdf, const QString &name)
{
    const QString prefix = m_dir.filePath(name);
    bool ok = false;
    // -singlefile makes pdftoppm write prefix.png for the first page without a page-number suffix.
    // At 300 dpi the label is about 1181 x 591 pixels.
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-gray"), QStringLiteral("-png"),
         QStringLiteral("-singlefile"), pdf, prefix},
        &ok);
    // Converted to one byte per pixel so the comparison can read grey values straight from the
    // scan lines; a failed run yields a null image.
    return ok ? QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_Grayscale8) : QImage();
}

QList<TestPdfCanvas::Word> TestPdfCanvas::words(const QString &pdf)
{
    bool ok = false;
    const QString html =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")}, &ok);
    // Only xMin, xMax and the word's text are captured; the vertical bounds must be present but
    // are dropped.
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\" yMax=\"[0-9.]+\">([^<]*)</word>"));
    QList<Word> found;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        found.append(Word{m.captured(3), m.captured(1).toDouble(), m.captured(2).toDouble()});
    }
    return found;
}

void TestPdfCanvas::looksLikeQtsWriter_data()
{
    QTest::addColumn<int>("scene");
    QTest::addColumn<QStringList>("readableText"); // what pdftotext must find in our PDF
    // Whether every word is text in both PDFs on horizontal lines in the same order, so that
    // their positions can be compared word by word.
    QTest::addColumn<bool>("sameWords");
    QTest::newRow("kerned text, alignments, word wrap")
        << int(KernedText)
        << QStringList{QStringLiteral("AVATAR Tee WAVE LT"), QStringLiteral("Müller & Söhne – Typ: Ölpumpe"),
                       QStringLiteral("rechts bündig")}
        << true;
    QTest::newRow("text colours") << int(TextInAllColours)
                                  << QStringList{QStringLiteral("Grün"), QStringLiteral("weiß auf schwarz")}
                                  << true;
    QTest::newRow("turned and clipped text")
        << int(RotatedAndClippedText) << QStringList{QStringLiteral("nach dem Clip")} << false;
    // Characters the font lacks come from other fonts, drawn as outlines; the rest stays text.
    QTest::newRow("glyphs the font lacks") << int(GlyphsTheFontLacks) << QStringList() << false;
    QTest::newRow("right to left") << int(RightToLeftText) << QStringList{QStringLiteral("Lager 12")}
                                   << false;
    // ÄÅÆÇ are consecutive Latin letters and АБВГД consecutive Cyrillic ones in the string. Both
    // must still be extractable as text although the font needs more than 255 glyphs.
    QTest::newRow("more than 255 glyphs in one font")
        << int(MoreThan255Glyphs) << QStringList{QStringLiteral("ÄÅÆÇ"), QStringLiteral("АБВГД")} << false;
    QTest::newRow("lines and shapes") << int(LinesAndShapes) << QStringList() << true;
    QTest::newRow("translucent fills") << int(TranslucentFills) << QStringList() << true;
    QTest::newRow("picture with alpha") << int(PictureWithAlpha) << QStringList() << true;
    QTest::newRow("underline and strike-out")
        << int(UnderlinedText)
        << QStringList{QStringLiteral("unterstrichen"), QStringLiteral("durchgestrichen")} << true;
}

void TestPdfCanvas::looksLikeQtsWriter()
{
    QFETCH(int, scene);
    QFETCH(QStringList, readableText);
    QFETCH(bool, sameWords);
    const QString name = QStringLiteral("scene-%1").arg(scene);
    const QString ours = writeCanvas(name, scene);
    const QString qts = writeQt(name, scene);
    QVERIFY(!ours.isEmpty() && !qts.isEmpty());

    const QImage mine = raster(ours, name + QStringLiteral("-canvas"));
    const QImage reference = raster(qts, name + QStringLiteral("-qt"));
    QVERIFY(!mine.isNull() && !reference.isNull());
    // Equal sizes are required before the blocks are compared pixel by pixel at the same
    // coordinates.
    QCOMPARE(mine.size(), reference.size());
    // Requires the reference to pass a minimum inkCoverage, so two blank renderings cannot pass
    // the block comparison trivially.
    QVERIFY(inkCoverage(reference) > 0.002);
    // Compared in blocks of 4 x 4 pixels: edges are smoothed differently (glyph procedures
    // against a hinted embedded font); anything misplaced, missing or in another colour is not.
    qsizetype differing = 0;
    qsizetype blocks = 0;
    // Only full 4 x 4 blocks are compared; up to three leftover rows or columns at the right and
    // bottom edges are ignored.
    for (int y = 0; y + 4 <= mine.height(); y += 4) {
        for (int x = 0; x + 4 <= mine.width(); x += 4) {
            int a = 0, b = 0;
            for (int dy = 0; dy < 4; ++dy) {
                for (int dx = 0; dx < 4; ++dx) {
                    a += mine.constScanLine(y + dy)[x + dx];
                    b += reference.constScanLine(y + dy)[x + dx];
                }
            }
            // A block differs when its 16 grey values sum to more than 48 × 16 = 768 apart, an
            // average of 48 levels per pixel. For example, all-white (16 × 255 = 4080) against an
            // average of 200 (3200) is 880 apart and counts.
            differing += std::abs(a - b) > 48 * 16;
            ++blocks;
        }
    }
    const double share = double(differing) / double(blocks);
    // With roughly 295 x 147 = 43,365 blocks on a 300 dpi label, fewer than about 87 blocks may
    // differ.
    QVERIFY2(share < 0.002,
             qPrintable(QStringLiteral("%1 % of the blocks differ").arg(share * 100, 0, 'f', 3)));

    // Every word starts and ends where Qt's writer put it.
    const QList<Word> ourWords = sameWords ? words(ours) : QList<Word>();
    const QList<Word> qtWords = sameWords ? words(qts) : QList<Word>();
    QCOMPARE(ourWords.size(), qtWords.size());
    for (qsizetype i = 0; i < ourWords.size(); ++i) {
        QCOMPARE(ourWords[i].text, qtWords[i].text);
        QVERIFY2(std::abs(ourWords[i].left - qtWords[i].left) < 0.01 &&
                     std::abs(ourWords[i].right - qtWords[i].right) < 0.01,
                 qPrintable(ourWords[i].text));
    }

    // simplified() turns line breaks and runs of whitespace into single spaces, so a phrase that
    // wraps between two of its words still matches.
    const QString text = pdfText(ours).simplified();
    for (const QString &expected : readableText)
        QVERIFY2(text.contains(expected), qPrintable(text));
}

// Glyphs come from a cache shared by every document of the thread; a document must hold the
// same bytes whatever was written before it (apart from its creation time).
void TestPdfCanvas::documentDoesNotDependOnEarlierOnes()
{
    const auto bytes = [](const QString &path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return QByteArray();
        // Only the creation date is removed, so any other difference between the two files fails
        // the check.
        static const QRegularExpression date(QStringLiteral("/CreationDate \\(D:\\d+Z\\)"));
        return QString::fromLatin1(file.readAll()).remove(date).toLatin1();
    };
    const QByteArray first = bytes(writeCanvas(QStringLiteral("first"), KernedText));
    // The middle document, with 350 distinct characters, is written only to leave many glyphs in
    // the shared cache; its bytes are discarded.
    bytes(writeCanvas(QStringLiteral("between"), MoreThan255Glyphs));
    const QByteArray again = bytes(writeCanvas(QStringLiteral("again"), KernedText));
    // An empty result also means writing or reading failed, since a failed writeCanvas gives an
    // empty path and bytes then returns an empty array.
    QVERIFY(!first.isEmpty());
    QVERIFY(first == again);
}

// A report may change the paper between pages; each page keeps its own size and contents.
void TestPdfCanvas::severalPagesOfOtherSizes()
{
    const QString path = m_dir.filePath(QStringLiteral("pages.pdf"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    PdfCanvas canvas(&file);
    canvas.setPageLayout(labelLayout());
    bool secondPage = false;
    // The layout is changed inside the painting function, while the painter is still active and
    // before newPage, so the second page takes the A4 landscape size.
    QVERIFY(paintAtPageScale(&canvas, [&](QPainter &painter) {
        painter.setFont(reportFont(14));
        painter.drawText(QPointF(10, 30), QStringLiteral("Seite eins"));
        canvas.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF()));
        secondPage = canvas.newPage();
        painter.drawText(QPointF(10, 30), QStringLiteral("Seite zwei"));
    }));
    QVERIFY(secondPage);
    // Closing flushes the file before the external tools read it.
    file.close();

    QCOMPARE(pdfPageCount(path), 2);
    bool ok = false;
    // With -f and -l, pdfinfo prints one size line per page; 842 x 595 is A4 turned landscape.
    const QString info = run(
        QStringLiteral("pdfinfo"),
        {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("2"), path}, &ok);
    QVERIFY(ok);
    QVERIFY2(info.contains(QStringLiteral("Page    1 size:  283 x 142 pts")), qPrintable(info));
    QVERIFY2(info.contains(QStringLiteral("Page    2 size:  842 x 595 pts")), qPrintable(info));
    const QString text = pdfText(path);
    QVERIFY(text.contains(QStringLiteral("Seite eins")) && text.contains(QStringLiteral("Seite zwei")));
}

QTEST_MAIN(TestPdfCanvas)
#include "TestPdfCanvas.moc"
