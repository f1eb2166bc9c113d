/*
 * Checks GlyphIndexCache in two ways. For each code point below U+10000 on DejaVu faces, the index
 * FT_Get_Char_Index returns is compared with GlyphIndexCache::uncachedGlyphIndex. Whole label
 * reports are also rendered to PDF with the cache switched off and on. One FreeType library is
 * created in initTestCase and every face openFace opens comes from it; each test frees its faces
 * before it ends. GlyphIndexCache::setEnabled is a static switch, so labelPdfUnchanged and
 * cleanupTestCase both set it back to enabled.
 */
#include "ReportTestSupport.h"

#include "report/output/GlyphIndexCache.h"
#include "report/data/MemoryDataSet.h"
#include "report/Report.h"
#include "report/data/StandardDataSets.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest/QtTest>

// The kept character-to-glyph answers equal FreeType's own for every code point, also after a
// face was freed and another took its place, and after a switch of character map; label PDFs
// are the same byte for byte with and without them.
class TestGlyphIndexCache : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void answersEqualFreeType_data();
    void answersEqualFreeType();
    void newFaceWhereAFreedOneWas();
    void otherCharacterMap();
    void labelPdfUnchanged_data();
    void labelPdfUnchanged();

private:
    FT_Face openFace(const char *file);

    // Created in initTestCase and released in cleanupTestCase; every face is opened from it, so it
    // must outlive them all.
    FT_Library m_library = nullptr;
    // Holds the rendered label PDFs, which are removed together with the directory when the test
    // object is destroyed.
    QTemporaryDir m_dir;
};

namespace {

const QString kFonts = QStringLiteral("/usr/share/fonts/truetype/dejavu/");

// Compares every code point below U+10000 twice (filling the table, then reading it).
bool sameAnswers(FT_Face face, QString *where)
{
    for (int pass = 0; pass < 2; ++pass) {
        for (FT_ULong c = 0; c < 0x10000; ++c) {
            const FT_UInt kept = FT_Get_Char_Index(face, c);
            const unsigned own = GlyphIndexCache::uncachedGlyphIndex(face, c);
            // Stops at the first mismatch. The message pads the code point to four lowercase hex
            // digits, so c = 0xE9 gives "U+00e9".
            if (kept != own) {
                *where = QStringLiteral("pass %1, U+%2: %3 instead of %4")
                             .arg(pass)
                             .arg(c, 4, 16, QLatin1Char('0'))
                             .arg(kept)
                             .arg(own);
                return false;
            }
        }
    }
    return true;
}

// Creation date and document IDs differ between any two runs.
QByteArray withoutRunStamps(QByteArray pdf)
{
    // The four alternatives are: "D:" with 14 digits up to the closing parenthesis; a date-time of
    // the form dddd-dd-ddTdd:dd:dd up to the next '<'; "uuid:" followed by hex digits and dashes;
    // and 32 hex digits in angle brackets. Each match becomes "#".
    static const QRegularExpression stamps(
        QStringLiteral("D:\\d{14}[^)]*|\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d[^<]*|uuid:[0-9a-fA-F-]+|<[0-"
                       "9a-fA-F]{32}>"));
    // Latin-1 maps each byte to one character and back, so the binary parts of the PDF survive the
    // round trip unchanged.
    QString text = QString::fromLatin1(pdf);
    text.replace(stamps, QStringLiteral("#"));
    return text.toLatin1();
}

std::unique_ptr<MemoryDataSet> article(const QString &inventory, const QString &name)
{
    const QStringList fields = StandardDataSets::articleFields();
    auto set = std::make_unique<MemoryDataSet>(StandardDataSets::articleName(), fields);
    QVariantList row;
    // Gives every article field a value in the order of articleFields, so the row is exactly as
    // long as the field list; only InventarNr and Bezeichnung are filled, and the rest stay null.
    for (const QString &field : fields) {
        if (field == QLatin1String("InventarNr"))
            row << inventory;
        else if (field == QLatin1String("Bezeichnung"))
            row << name;
        else
            row << QVariant();
    }
    set->appendRow(row);
    return set;
}

} // namespace

void TestGlyphIndexCache::initTestCase()
{
    QVERIFY(FT_Init_FreeType(&m_library) == 0);
    QVERIFY(m_dir.isValid());
}

void TestGlyphIndexCache::cleanupTestCase()
{
    // Reset here as well because a failing QVERIFY in labelPdfUnchanged returns before that test's
    // own reset.
    GlyphIndexCache::setEnabled(true);
    if (m_library)
        FT_Done_FreeType(m_library);
}

FT_Face TestGlyphIndexCache::openFace(const char *file)
{
    FT_Face face = nullptr;
    const QByteArray path = (kFonts + QLatin1String(file)).toLocal8Bit();
    // Opens face index 0 of the file; a missing font yields nullptr, which every caller turns into
    // a skip.
    if (FT_New_Face(m_library, path.constData(), 0, &face) != 0)
        return nullptr;
    return face;
}

void TestGlyphIndexCache::answersEqualFreeType_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("sans") << QStringLiteral("DejaVuSans.ttf");
    QTest::newRow("mono bold") << QStringLiteral("DejaVuSansMono-Bold.ttf");
    QTest::newRow("serif") << QStringLiteral("DejaVuSerif.ttf");
}

void TestGlyphIndexCache::answersEqualFreeType()
{
    QFETCH(QString, file);
    FT_Face face = openFace(qPrintable(file));
    if (!face)
        QSKIP("font not installed (fonts-dejavu)");
    QString where;
    const bool same = sameAnswers(face, &where);
    FT_Done_Face(face);
    QVERIFY2(same, qPrintable(where));
}

void TestGlyphIndexCache::newFaceWhereAFreedOneWas()
{
    // Freed memory is handed out again at once: the next face often gets the old address, and
    // must not be answered from the freed face's table.
    const char *files[] = {"DejaVuSans.ttf", "DejaVuSansMono.ttf", "DejaVuSerif-Bold.ttf"};
    // Six rounds cycle through the three files twice, and each face is freed before the next one
    // is opened.
    for (int round = 0; round < 6; ++round) {
        FT_Face face = openFace(files[round % 3]);
        if (!face)
            QSKIP("font not installed (fonts-dejavu)");
        QString where;
        const bool same = sameAnswers(face, &where);
        FT_Done_Face(face);
        QVERIFY2(same, qPrintable(QStringLiteral("round %1: %2").arg(round).arg(where)));
    }
}

void TestGlyphIndexCache::otherCharacterMap()
{
    FT_Face face = openFace("DejaVuSans.ttf");
    if (!face)
        QSKIP("font not installed (fonts-dejavu)");
    if (face->num_charmaps < 2) {
        FT_Done_Face(face);
        QSKIP("the font has a single character map");
    }
    // The map selected at opening is remembered so it can be selected again for the third
    // comparison.
    const FT_CharMap unicode = face->charmap;
    FT_CharMap other = nullptr;
    for (int i = 0; i < face->num_charmaps && !other; ++i)
        if (face->charmaps[i] != unicode)
            other = face->charmaps[i];
    QString where;
    bool same = sameAnswers(face, &where);
    // If selecting a map fails, that comparison is skipped rather than counted as a failure.
    if (same && FT_Set_Charmap(face, other) == 0)
        same = sameAnswers(face, &where);
    if (same && FT_Set_Charmap(face, unicode) == 0)
        same = sameAnswers(face, &where);
    FT_Done_Face(face);
    QVERIFY2(same, qPrintable(where));
}

void TestGlyphIndexCache::labelPdfUnchanged_data()
{
    QTest::addColumn<QString>("templateFile");
    QTest::addColumn<QString>("inventory");
    QTest::newRow("Code 128") << QStringLiteral("Barcode-Etikett.fr3") << QStringLiteral("INV-004711");
    // The second row puts umlauts, ß, a slash and € into the inventory number, so glyphs beyond
    // ASCII reach the cache.
    QTest::newRow("QR code, umlauts") << QStringLiteral("QR-Etikett.fr3") << QStringLiteral("Größe-Äß/7 €");
}

void TestGlyphIndexCache::labelPdfUnchanged()
{
    QFETCH(QString, templateFile);
    QFETCH(QString, inventory);
    const QString path = ReportTestSupport::templatesDir() + QStringLiteral("/Etiketten/") + templateFile;
    auto data = article(inventory, QStringLiteral("Schweißgerät für Übungen"));
    QList<QByteArray> pdfs;
    // Without the tables, then filling them, then reading them.
    for (const bool enabled : {false, true, true}) {
        GlyphIndexCache::setEnabled(enabled);
        // Each run writes its own file, label-0 to label-2, numbered by how many PDFs have been
        // read so far.
        const QString pdf = m_dir.filePath(QStringLiteral("label-%1.pdf").arg(pdfs.size()));
        const ReportResult r = Report::renderToPdf(path, {data.get()}, pdf);
        QVERIFY2(r.ok(), qPrintable(r.message()));
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        pdfs.append(withoutRunStamps(file.readAll()));
    }
    // Reset before the checks, since a failing QVERIFY returns at once.
    GlyphIndexCache::setEnabled(true);
    // A lower bound on size keeps two empty or broken outputs from comparing equal.
    QVERIFY(pdfs.at(0).size() > 1000);
    QVERIFY(pdfs.at(0) == pdfs.at(1));
    QVERIFY(pdfs.at(0) == pdfs.at(2));
}

QTEST_MAIN(TestGlyphIndexCache)
#include "TestGlyphIndexCache.moc"
