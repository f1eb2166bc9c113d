/*
 * Tests printing prepared reports through a CUPS print scheduler whose queue names and output
 * directories come from TestEnv. Jobs go to a raw queue, whose back end keeps each job file with a
 * .info file of its options, and to a PDF queue. Helpers take a snapshot of the output directory
 * before a job and poll until the queue is idle and exactly one new file has appeared.
 * initTestCase loads and prepares one shared report; other tests load their own templates or
 * create a temporary queue. Where CUPS printing is compiled in, name lookup and an unreachable
 * scheduler are tested on CupsPrintSystem directly; otherwise those two tests skip.
 */
#include "ReportTestSupport.h"
#include "TestEnv.h"

#include "report/data/MemoryDataSet.h"
#include "report/output/PrinterOutput.h"
#include "report/Report.h"
#include "report/data/StandardDataSets.h"

#ifdef SPOOLEX_CUPS_PRINTING
#include "report/output/CupsPrintSystem.h"
#endif

#include <QDeadlineTimer>
#include <QDir>
#include <QPrinterInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest/QtTest>

using namespace ReportTestSupport;

namespace {

// Returns bare file names, not paths, as a set, so new jobs are found by set difference.
QSet<QString> filesIn(const QString &dir, const QString &pattern)
{
    const QStringList names = QDir(dir).entryList({pattern}, QDir::Files);
    return QSet<QString>(names.cbegin(), names.cend());
}

// lpstat -o lists the queue's pending jobs, and empty output means none are left. If lpstat fails
// to start or runs past 10 s, the queue counts as busy.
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
    // Polls every 100 ms for up to 60 s. A file is taken only when the queue is idle and exactly
    // one new file exists; more than one new file never matches. An empty string after the
    // deadline tells the caller that nothing arrived.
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

// One row with InventarNr and Bezeichnung set and every other field null; the tests expect the
// barcode to read INV-0815.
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

// A queue of the test scheduler that only this test uses; removed again when it ends.
class TemporaryQueue
{
public:
    // The process id in the name keeps concurrent runs from sharing a queue.
    TemporaryQueue() : m_name(QStringLiteral("Spoolex-Neu-%1").arg(QCoreApplication::applicationPid())) {}
    // Removes the queue only while it is known to exist, so a test that stops early leaves no
    // queue behind.
    ~TemporaryQueue()
    {
        if (m_added)
            remove();
    }
    const QString &name() const { return m_name; }
    bool add()
    {
        // A raw queue writing to /dev/null: accepts jobs and keeps nothing.
        m_added = admin(QStringLiteral("lpadmin"),
                        {QStringLiteral("-p"), m_name, QStringLiteral("-E"), QStringLiteral("-v"),
                         QStringLiteral("file:/dev/null"), QStringLiteral("-m"), QStringLiteral("raw")});
        return m_added;
    }
    bool remove()
    {
        // If lpadmin -x fails, m_added stays true, so the destructor tries the removal again.
        m_added = !admin(QStringLiteral("lpadmin"), {QStringLiteral("-x"), m_name});
        return !m_added;
    }
    // The queue stays in place but refuses new jobs, so the destructor still has to remove it.
    bool reject() { return admin(QStringLiteral("cupsreject"), {m_name}); }

private:
    // Only the success flag set by run is used; the program's output is discarded.
    static bool admin(const QString &program, const QStringList &arguments)
    {
        bool ok = false;
        run(program, arguments, &ok);
        return ok;
    }

    QString m_name;
    bool m_added = false;
};

// Returns the value after the 10-character "Page size:" label, such as "283 x 142 pts", or an
// empty string if pdfinfo prints no such line.
QString pdfPageSize(const QString &pdf)
{
    const QStringList lines = run(QStringLiteral("pdfinfo"), {pdf}).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1String("Page size:")))
            return line.mid(10).trimmed();
    }
    return QString();
}

} // namespace

class TestReportPrinter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void unknownPrinterIsAnError();
    void namesAsTheSchedulerComparesThem_data();
    void namesAsTheSchedulerComparesThem();
    void unreachableSchedulerIsAnError_data();
    void unreachableSchedulerIsAnError();
    void printerAddedOrRemovedWhileRunning();
    void printsToTheRawQueueWithCopiesOption();
    void paperReachesThePrinter_data();
    void paperReachesThePrinter();
    void copiesBecomePagesOnThePdfQueue_data();
    void copiesBecomePagesOnThePdfQueue();

private:
    // The data set is owned here and must outlive m_report, which is only given its pointer.
    std::unique_ptr<MemoryDataSet> m_article;
    Report m_report;
};

void TestReportPrinter::initTestCase()
{
    // Runs first, so every later lookup sees the test environment values.
    TestEnv::exportToEnvironment();
    m_article = article();
    m_report.addDataSet(m_article.get());
    QVERIFY(m_report.loadFromFile(templatesDir() + QStringLiteral("/Etiketten/Barcode-Etikett.fr3")).ok());
    QVERIFY(m_report.prepare().ok());
}

void TestReportPrinter::unknownPrinterIsAnError()
{
    SPOOLEX_NEED_CUPS();
    // A name the scheduler does not list is refused before anything is sent.
    const ReportResult r = m_report.print(QStringLiteral("Etikettendrucker Halle 9"), 1);
    QVERIFY(!r.ok());
    QCOMPARE(r.message(), QStringLiteral("Der Drucker \"Etikettendrucker Halle 9\" ist nicht vorhanden!"));

    Report unprepared;
    // A report that was never prepared cannot print, even to the default printer.
    QVERIFY(!unprepared.print(QString(), 1).ok());
}

void TestReportPrinter::namesAsTheSchedulerComparesThem_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("found"); // empty: not found
    // Each row pairs the requested name with the queue name the lookup returns. Matching ignores
    // case but must cover the whole name.
    QTest::newRow("exact") << "Spoolex-RAW"
                           << "Spoolex-RAW";
    QTest::newRow("other case") << "spoolex-raw"
                                << "Spoolex-RAW";
    // The test scheduler's default is the PDF queue.
    QTest::newRow("empty is the default") << "" << TestEnv::value("SPOOLEX_TEST_PDF_PRINTER");
    QTest::newRow("start of a name") << "Spoolex"
                                     << "";
    QTest::newRow("longer than a name") << "Spoolex-RAW-2"
                                        << "";
}

void TestReportPrinter::namesAsTheSchedulerComparesThem()
{
#ifdef SPOOLEX_CUPS_PRINTING
    SPOOLEX_NEED_CUPS();
    QFETCH(QString, name);
    QFETCH(QString, found);
    // The outcome carries the matched name, empty when none matched, and a status that must be
    // UnknownPrinter in that case.
    const CupsPrintSystem::Outcome outcome = CupsPrintSystem::shared().findPrinter(name);
    QCOMPARE(outcome.printer, found);
    QCOMPARE(outcome.status,
             found.isEmpty() ? CupsPrintSystem::Status::UnknownPrinter : CupsPrintSystem::Status::Ok);
#else
    QSKIP("printers are looked up through QPrinterInfo here");
#endif
}

void TestReportPrinter::unreachableSchedulerIsAnError_data()
{
    QTest::addColumn<QString>("printer");
    QTest::addColumn<QString>("start");
    QTest::newRow("named printer") << "Spoolex-RAW"
                                   << "Der Drucker \"Spoolex-RAW\" kann nicht angesprochen werden: das "
                                      "Drucksystem ist nicht erreichbar (";
    QTest::newRow("default printer") << ""
                                     << "Der Standarddrucker kann nicht angesprochen werden: das Drucksystem "
                                        "ist nicht erreichbar (";
}

void TestReportPrinter::unreachableSchedulerIsAnError()
{
#ifdef SPOOLEX_CUPS_PRINTING
    // Needs no scheduler: a socket nobody listens on.
    QFETCH(QString, printer);
    QFETCH(QString, start);
    QTemporaryDir dir;
    const QString socket = dir.filePath(QStringLiteral("cups.sock"));
    // Points the print system at a socket path in a fresh, empty directory. The message must begin
    // with the row's text and name that socket.
    CupsPrintSystem nowhere(socket);
    const ReportResult r = PrinterOutput::print(nowhere, m_report.prepared(), printer, 1);
    QVERIFY(!r.ok());
    QVERIFY2(r.message().startsWith(start) && r.message().contains(socket), qPrintable(r.message()));
#else
    QSKIP("only where jobs go to CUPS directly");
#endif
}

void TestReportPrinter::printerAddedOrRemovedWhileRunning()
{
    SPOOLEX_NEED_CUPS();
    TemporaryQueue queue;
    // The printer list is read before the queue exists ...
    const ReportResult before = m_report.print(queue.name(), 1);
    QCOMPARE(before.message(), QStringLiteral("Der Drucker \"%1\" ist nicht vorhanden!").arg(queue.name()));
    // ... and a queue added since is found on its first job all the same.
    QVERIFY(queue.add());
    ReportResult r = m_report.print(queue.name(), 1);
    QVERIFY2(r.ok(), qPrintable(r.message()));

    // A queue that refuses jobs is an error, not a silent success.
    QVERIFY(queue.reject());
    r = m_report.print(queue.name(), 1);
    QVERIFY(!r.ok());
    QVERIFY2(
        r.message().startsWith(QStringLiteral("Der Druck auf \"%1\" ist fehlgeschlagen: ").arg(queue.name())),
        qPrintable(r.message()));

    // Removed while the service runs: the next job names the missing printer.
    QVERIFY(queue.remove());
    // Two jobs in a row must both name the missing printer.
    for (int job = 0; job < 2; ++job) {
        r = m_report.print(queue.name(), 1);
        QCOMPARE(r.message(), QStringLiteral("Der Drucker \"%1\" ist nicht vorhanden!").arg(queue.name()));
    }
}

void TestReportPrinter::printsToTheRawQueueWithCopiesOption()
{
    SPOOLEX_NEED_CUPS();
    // Output directory of the raw queue's back end, as set in the test environment.
    const QString dir = TestEnv::value("SPOOLEX_TEST_RAW_DIR");
    const QSet<QString> before = filesIn(dir, QStringLiteral("job_*.prn"));
    // Asks for two copies and a job title; both are looked for in the job's .info file.
    const ReportResult r =
        m_report.print(QStringLiteral("Spoolex-RAW"), 2, QStringLiteral("Etikett INV-0815"));
    QVERIFY2(r.ok(), qPrintable(r.message()));
    const QString job =
        waitForNewFile(QStringLiteral("Spoolex-RAW"), dir, QStringLiteral("job_*.prn"), before);
    QVERIFY2(!job.isEmpty(), "no job arrived at the raw queue");

    // The raw queue keeps our own PDF: text and codes read back.
    const QString pdf = job.chopped(4) + QStringLiteral(".pdf");
    // The copy gets a .pdf name beside the job file; the original name is still needed to find the
    // .info file.
    QVERIFY(QFile::copy(job, pdf));
    QVERIFY2(pdfText(pdf).contains(QStringLiteral("Hubwagen grün")), qPrintable(pdfText(pdf)));
    QCOMPARE(decodedCodes(pdf), QStringList{QStringLiteral("CODE-128:INV-0815")});
    QCOMPARE(pdfImageCount(pdf), 0);
    QFile info(job.chopped(4) + QStringLiteral(".info"));
    QVERIFY(info.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString options = QString::fromUtf8(info.readAll());
    // Options are matched as whole lines, so copies=20 or a longer title would not pass.
    QVERIFY2(options.contains(QStringLiteral("\ncopies=2\n")), qPrintable(options));
    QVERIFY2(options.contains(QStringLiteral("\ntitle=Etikett INV-0815\n")), qPrintable(options));
}

void TestReportPrinter::paperReachesThePrinter_data()
{
    QTest::addColumn<QString>("templatePath");
    QTest::addColumn<QString>("media");
    QTest::addColumn<QString>("pageSize"); // as pdfinfo states it
    // 100 × 50 mm is 283.46 × 141.73 pt, which pdfinfo prints rounded as 283 x 142.
    QTest::newRow("label 100 x 50 mm")
        << templatesDir() + QStringLiteral("/Etiketten/Barcode-Etikett.fr3") << "media=Custom.100x50mm"
        << "283 x 142 pts";
    QTest::newRow("A4 portrait") << templatesDir() + QStringLiteral("/LagerPruefzettel/Pruefzettel.fr3")
                                 << "media=A4"
                                 << "595 x 842 pts (A4)";
    // A5 turned: 595 pt wide and 420 pt high.
    QTest::newRow("A5 landscape") << fixturesDir() + QStringLiteral("/slip-a5-boleto-carne-i2of5-acbr.fr3")
                                  << "media=A5"
                                  << "595 x 420 pts (A5)";
}

void TestReportPrinter::paperReachesThePrinter()
{
    SPOOLEX_NEED_CUPS();
    QFETCH(QString, templatePath);
    QFETCH(QString, media);
    QFETCH(QString, pageSize);
    Report report;
    QVERIFY(report.loadFromFile(templatePath).ok());
    // data keeps the sets alive for as long as report uses them, since report is given only their
    // pointers.
    const auto data = sampleDataFor(report.reportTemplate());
    for (const auto &set : data)
        report.addDataSet(set.get());
    QVERIFY(report.prepare().ok());

    const QString dir = TestEnv::value("SPOOLEX_TEST_RAW_DIR");
    const QSet<QString> before = filesIn(dir, QStringLiteral("job_*.prn"));
    const ReportResult r = report.print(QStringLiteral("Spoolex-RAW"), 1);
    QVERIFY2(r.ok(), qPrintable(r.message()));
    const QString job =
        waitForNewFile(QStringLiteral("Spoolex-RAW"), dir, QStringLiteral("job_*.prn"), before);
    QVERIFY2(!job.isEmpty(), "no job arrived at the raw queue");
    QCOMPARE(pdfPageSize(job), pageSize);
    QFile info(job.chopped(4) + QStringLiteral(".info"));
    QVERIFY(info.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString options = QString::fromUtf8(info.readAll());
    // media must stand between spaces, so a longer value that merely starts the same way does not
    // match.
    QVERIFY2(options.contains(QLatin1Char(' ') + media + QLatin1Char(' ')), qPrintable(options));
    // The page already lies as printed; an orientation request would turn it once more.
    QVERIFY2(!options.contains(QStringLiteral("landscape")), qPrintable(options));
}

void TestReportPrinter::copiesBecomePagesOnThePdfQueue_data()
{
    QTest::addColumn<int>("copies");
    QTest::addColumn<int>("pages");
    // On the PDF queue, copies become pages: 3 copies give 3 pages, and 0 copies print once, as
    // with PDF export.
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
    // Exactly one new file was taken from the queue's directory, so its page count reflects this
    // job alone.
    QCOMPARE(pdfPageCount(pdf), pages);
    // The driver chain turns text into outlines; the barcode still decodes.
    QCOMPARE(decodedCodes(pdf), QStringList{QStringLiteral("CODE-128:INV-0815")});
}

QTEST_MAIN(TestReportPrinter)
#include "TestReportPrinter.moc"
