#include "ReportTestSupport.h"
#include "TestEnv.h"

#include "report/MemoryDataSet.h"
#include "report/Report.h"
#include "report/StandardDataSets.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QPrinterInfo>
#include <QProcess>
#include <QSet>
#include <QThread>
#include <QtTest/QtTest>

using namespace ReportTestSupport;

namespace {

QSet<QString> filesIn(const QString &dir, const QString &pattern)
{
    const QStringList names = QDir(dir).entryList({pattern}, QDir::Files);
    return QSet<QString>(names.cbegin(), names.cend());
}

bool queueIdle(const QString &queue)
{
    QProcess lpstat;
    lpstat.start(QStringLiteral("lpstat"), {QStringLiteral("-o"), queue});
    return lpstat.waitForFinished(10000) && lpstat.readAllStandardOutput().trimmed().isEmpty();
}

// Waits for the one file the queue's back end writes for a new job.
QString waitForNewFile(const QString &queue, const QString &dir, const QString &pattern,
                       const QSet<QString> &before)
{
    const QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired()) {
        if (queueIdle(queue)) {
            const QSet<QString> added = filesIn(dir, pattern) - before;
            if (added.size() == 1)
                return QDir(dir).filePath(*added.cbegin());
        }
        QThread::msleep(100);
    }
    return QString();
}

std::unique_ptr<MemoryDataSet> article()
{
    auto set =
        std::make_unique<MemoryDataSet>(StandardDataSets::articleName(), StandardDataSets::articleFields());
    QVariantList row;
    for (const QString &field : StandardDataSets::articleFields())
        row << (field == QLatin1String("InventarNr")    ? QVariant(QStringLiteral("INV-0815"))
                : field == QLatin1String("Bezeichnung") ? QVariant(QStringLiteral("Hubwagen grün"))
                                                        : QVariant());
    set->appendRow(row);
    return set;
}

} // namespace

class TestReportPrinter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void unknownPrinterIsAnError();
    void printsToTheRawQueueWithCopiesOption();
    void copiesBecomePagesOnThePdfQueue_data();
    void copiesBecomePagesOnThePdfQueue();

private:
    std::unique_ptr<MemoryDataSet> m_article;
    Report m_report;
};

void TestReportPrinter::initTestCase()
{
    TestEnv::exportToEnvironment();
    m_article = article();
    m_report.addDataSet(m_article.get());
    QVERIFY(m_report.loadFromFile(templatesDir() + QStringLiteral("/Etiketten/Barcode-Etikett.fr3")).ok());
    QVERIFY(m_report.prepare().ok());
}

void TestReportPrinter::unknownPrinterIsAnError()
{
    // Needs no scheduler: a name the system does not list is refused before anything is sent.
    const ReportResult r = m_report.print(QStringLiteral("Etikettendrucker Halle 9"), 1);
    QVERIFY(!r.ok());
    QCOMPARE(r.message(), QStringLiteral("Der Drucker \"Etikettendrucker Halle 9\" ist nicht vorhanden!"));

    Report unprepared;
    QVERIFY(!unprepared.print(QString(), 1).ok());
}

void TestReportPrinter::printsToTheRawQueueWithCopiesOption()
{
    SPOOLEX_NEED_CUPS();
    const QString dir = TestEnv::value("SPOOLEX_TEST_RAW_DIR");
    const QSet<QString> before = filesIn(dir, QStringLiteral("job_*.prn"));
    const ReportResult r =
        m_report.print(QStringLiteral("Spoolex-RAW"), 2, QStringLiteral("Etikett INV-0815"));
    QVERIFY2(r.ok(), qPrintable(r.message()));
    const QString job =
        waitForNewFile(QStringLiteral("Spoolex-RAW"), dir, QStringLiteral("job_*.prn"), before);
    QVERIFY2(!job.isEmpty(), "no job arrived at the raw queue");

    // The raw queue keeps our own PDF: text and codes read back.
    const QString pdf = job.chopped(4) + QStringLiteral(".pdf");
    QVERIFY(QFile::copy(job, pdf));
    QVERIFY2(pdfText(pdf).contains(QStringLiteral("Hubwagen grün")), qPrintable(pdfText(pdf)));
    QCOMPARE(decodedCodes(pdf), QStringList{QStringLiteral("CODE-128:INV-0815")});
    QCOMPARE(pdfImageCount(pdf), 0);
    QFile info(job.chopped(4) + QStringLiteral(".info"));
    QVERIFY(info.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString options = QString::fromUtf8(info.readAll());
    QVERIFY2(options.contains(QStringLiteral("\ncopies=2\n")), qPrintable(options));
    QVERIFY2(options.contains(QStringLiteral("\ntitle=Etikett INV-0815\n")), qPrintable(options));
}

void TestReportPrinter::copiesBecomePagesOnThePdfQueue_data()
{
    QTest::addColumn<int>("copies");
    QTest::addColumn<int>("pages");
    QTest::newRow("three") << 3 << 3;
    QTest::newRow("zero prints one") << 0 << 1;
}

void TestReportPrinter::copiesBecomePagesOnThePdfQueue()
{
    SPOOLEX_NEED_CUPS();
    QFETCH(int, copies);
    QFETCH(int, pages);
    const QString dir = TestEnv::value("SPOOLEX_TEST_PDF_DIR");
    const QSet<QString> before = filesIn(dir, QStringLiteral("job_*.pdf"));
    const ReportResult r = m_report.print(QStringLiteral("Spoolex-PDF"), copies);
    QVERIFY2(r.ok(), qPrintable(r.message()));
    const QString pdf =
        waitForNewFile(QStringLiteral("Spoolex-PDF"), dir, QStringLiteral("job_*.pdf"), before);
    QVERIFY2(!pdf.isEmpty(), "no PDF from the cups-pdf queue");
    QCOMPARE(pdfPageCount(pdf), pages);
    // The driver chain turns text into outlines; the barcode still decodes.
    QCOMPARE(decodedCodes(pdf), QStringList{QStringLiteral("CODE-128:INV-0815")});
}

QTEST_MAIN(TestReportPrinter)
#include "TestReportPrinter.moc"
