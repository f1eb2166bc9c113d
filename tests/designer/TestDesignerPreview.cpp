#include "ArticleData.h"

#include "common/TestEnv.h"
#include "designer/PreviewPane.h"
#include "jobs/JobKind.h"
#include "report/fr3/Fr3Reader.h"
#include "reportjobs/DesignerSampleData.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// What the designer's preview shows is what the program prints: the preview of a label with the
// designer's sample row equals, pixel for pixel within antialiasing, the PDF that the program's
// render command writes for the same article.
class TestDesignerPreview : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void previewEqualsRenderedPdf();

private:
    QString m_program;
};

namespace {

constexpr double kDpi = 96.0;

// Share of pixels whose grey values differ by more than a third of the range, after both images
// are smoothed to a quarter of their size (so the renderers' antialiasing does not count).
double difference(const QImage &a, const QImage &b)
{
    const QSize size = a.size() / 4;
    const QImage x = a.convertToFormat(QImage::Format_Grayscale8)
                         .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage y = b.convertToFormat(QImage::Format_Grayscale8)
                         .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    qint64 differing = 0;
    for (int row = 0; row < size.height(); ++row) {
        const uchar *p = x.constScanLine(row);
        const uchar *q = y.constScanLine(row);
        for (int column = 0; column < size.width(); ++column)
            differing += qAbs(int(p[column]) - int(q[column])) > 85;
    }
    return double(differing) / (size.width() * size.height());
}

} // namespace

void TestDesignerPreview::initTestCase()
{
    TestEnv::exportToEnvironment();
    m_program = TestEnv::buildDir() + QStringLiteral("/src/app/spoolex");
    QVERIFY2(QFileInfo(m_program).isExecutable(), qPrintable(m_program));
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        QSKIP("pdftoppm (poppler-utils) is not installed");
}

void TestDesignerPreview::previewEqualsRenderedPdf()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString database = dir.filePath(QStringLiteral("lager.db"));
    {
        QSqlDatabase db = TestEnv::openSqlite(QStringLiteral("preview"), database);
        QVERIFY(db.isOpen());
        QVERIFY(ArticleData::loadSqlite(db));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("preview"));

    // The designer's sample: the article with the smallest inventory number, read as the
    // "Designer..." button reads it.
    DatabaseFixture fixture;
    QString why;
    QVERIFY2(fixture.open(QStringLiteral("sqlite"), &why), qPrintable(why));
    QVERIFY(ArticleData::load(fixture));
    const DesignerSampleData sample =
        DesignerSampleData::read(fixture.gateway(), JobKind::BarcodeLabel, QStringLiteral("OBERGRUPPE"));
    QVERIFY(!sample.inventoryNumber().isEmpty());

    const QString label = QStringLiteral(SPOOLEX_SOURCE_DIR "/templates/Etiketten/Barcode-Etikett.fr3");
    ReportTemplate reportTemplate;
    QVERIFY(Fr3Reader().readFile(label, reportTemplate));
    QString error;
    const QImage preview = PreviewPane::renderPage(reportTemplate, sample.dataSets(), kDpi, &error);
    QVERIFY2(!preview.isNull(), qPrintable(error));

    // The same label through the program's render command, rasterised by poppler.
    QFile ini(dir.filePath(QStringLiteral("Lager.INI")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("[Options]\r\nDatabaseDriverName=SQLITE\r\nDatabaseName=%1\r\nProgTyp=0\r\n")
                  .arg(database)
                  .toUtf8());
    ini.close();
    const QString pdf = dir.filePath(QStringLiteral("label.pdf"));
    QProcess render;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("SPOOLEX_WINDOWS_DIR"), dir.path());
    env.insert(QStringLiteral("SPOOLEX_COMMON_DOCUMENTS"), dir.filePath(QStringLiteral("common")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    render.setProcessEnvironment(env);
    render.start(m_program,
                 {QStringLiteral("--render"), QStringLiteral("/K=") + dir.filePath(QStringLiteral("Lager")),
                  label, pdf, QStringLiteral("--article"), sample.inventoryNumber()});
    QVERIFY(render.waitForFinished(120000));
    QVERIFY2(render.exitCode() == 0, render.readAllStandardError().constData());
    QProcess raster;
    raster.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-r"), QString::number(kDpi), QStringLiteral("-png"),
                  QStringLiteral("-singlefile"), pdf, dir.filePath(QStringLiteral("page"))});
    QVERIFY(raster.waitForFinished(60000));
    const QImage printed(dir.filePath(QStringLiteral("page.png")));
    QVERIFY(!printed.isNull());

    QVERIFY2(qAbs(printed.width() - preview.width()) <= 1 && qAbs(printed.height() - preview.height()) <= 1,
             qPrintable(QStringLiteral("%1×%2 against %3×%4")
                            .arg(printed.width())
                            .arg(printed.height())
                            .arg(preview.width())
                            .arg(preview.height())));
    const QImage printedSameSize = printed.copy(QRect(QPoint(0, 0), preview.size()));
    const double same = difference(preview, printedSameSize);
    QVERIFY2(same < 0.01, qPrintable(QString::number(same)));

    // The comparison sees a real difference: without the barcode the preview is another page.
    reportTemplate.pages[0].bands[0].objects.removeAt(2);
    const double other =
        difference(PreviewPane::renderPage(reportTemplate, sample.dataSets(), kDpi, &error), printedSameSize);
    qInfo("differing share: %.4f for the same label, %.4f without the barcode", same, other);
    QVERIFY2(other > 5 * same && other > 0.02, qPrintable(QString::number(other)));
}

QTEST_MAIN(TestDesignerPreview)
#include "TestDesignerPreview.moc"
