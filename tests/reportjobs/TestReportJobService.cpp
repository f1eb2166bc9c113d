/*
 * Runs the template-printing routines in a started service against MariaDB and the CUPS test
 * queues. The test registers the report printers and copies two templates into the form folders of
 * kinds 7 and 6. It sets department LAGER's printer, template, copies and document parameters,
 * replaces the article data, queues two labels and two slips, and runs one polling tick. After the
 * queues drain, it checks each job's status, the page count of the PDF, the text of the raw
 * outputs and the document links the slips wrote. cleanupTestCase empties the article tables
 * afterwards.
 */
#include "ArticleData.h"

#include "common/TestEnv.h"
#include "jobs/JobKind.h"
#include "jobs/ServiceFixture.h"
#include "reportjobs/FormFolders.h"
#include "reportjobs/ReportJobPrinters.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTest>
#include <QThread>

// The template-printing routines inside a running service: queued jobs found by the polling
// cycle, printed into the test queues and completed, with the family's group column.
class TestReportJobService : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void labelAndSlipThroughTheCycle();
    void cleanupTestCase();

private:
    bool setUp(const QByteArray &extraIni);
    // One fixture serves all slots, and cleanupTestCase uses its connection to clear the tables.
    ServiceFixture m_f;
};

namespace {

// Polls lpstat -o every 50 ms for up to 60 s and reports true once the queue lists no jobs. A run
// that does not finish within 10 s counts as not empty.
bool queueEmpty(const QString &queue)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 60000) {
        QProcess lpstat;
        lpstat.start(QStringLiteral("lpstat"), {QStringLiteral("-o"), queue});
        if (lpstat.waitForFinished(10000) && lpstat.readAllStandardOutput().trimmed().isEmpty())
            return true;
        QThread::msleep(50);
    }
    return false;
}

// Lists the matching files sorted by name, so comparing a list taken before with one taken after
// shows the new output.
QStringList files(const QString &folder, const QString &pattern)
{
    return QDir(folder).entryList({pattern}, QDir::Files, QDir::Name);
}

} // namespace

void TestReportJobService::initTestCase()
{
    SPOOLEX_NEED_MARIADB();
    SPOOLEX_NEED_CUPS();
}

void TestReportJobService::labelAndSlipThroughTheCycle()
{
    // TARMO-Professional (ProgTyp 1): the label's group comes from BEREICH. Printed jobs are kept.
    QString why;
    QVERIFY2(m_f.setUpAndStart(&why, "[FrmMain]\r\nchkDruckJobDelete=0\r\ncheckBoxLieferschein=0\r\n"
                                     "checkBoxEtiketten=1\r\ncheckBoxQrEtiketten=1\r\ncheckBoxPruefzettel="
                                     "1\r\n[Options]\r\nProgTyp=1\r\n"),
             qPrintable(why));
    // The printers must be registered before the tick, or the jobs would have nothing to print
    // through.
    registerReportJobPrinters(m_f.service().printers());

    const QString formPath = m_f.service().config().formPath;
    QDir().mkpath(formPath);
    // templatePath puts each template into its kind's folder: 7 for the label and 6 for the slip.
    QVERIFY(FormFolders::ensureAll(formPath, m_f.dialogs()));
    const QString fixtures = TestEnv::sourceDir() + QStringLiteral("/tests/reportjobs/fixtures/");
    QVERIFY(QFile::copy(fixtures + QStringLiteral("Etikett.fr3"),
                        FormFolders::templatePath(formPath, 7, QStringLiteral("Etikett.fr3"))));
    QVERIFY(QFile::copy(fixtures + QStringLiteral("Pruefzettel.fr3"),
                        FormFolders::templatePath(formPath, 6, QStringLiteral("Pruefzettel.fr3"))));

    const QString pdfQueue = TestEnv::value("SPOOLEX_TEST_PDF_PRINTER");
    const QString rawQueue = TestEnv::value("SPOOLEX_TEST_RAW_PRINTER");
    const QString documents = m_f.folder() + QStringLiteral("/dok");
    m_f.addDepartment(QStringLiteral("LAGER"));
    // Parameter keys join the job kind and the department, so 7LAGER is kind 7 for LAGER. Here
    // kinds 7, 8 and 6 match the jobs inserted below.
    m_f.setParam(QStringLiteral("PrintPrn"), QStringLiteral("7LAGER"), pdfQueue);
    m_f.setParam(QStringLiteral("PrintFrm"), QStringLiteral("7LAGER"), QStringLiteral("Etikett.fr3"));
    // Two copies of the kind 7 label, which is why its PDF must have 2 pages.
    m_f.setParam(QStringLiteral("PrintKop"), QStringLiteral("7LAGER"), QStringLiteral("2"));
    m_f.setParam(QStringLiteral("PrintPrn"), QStringLiteral("8LAGER"), rawQueue);
    m_f.setParam(QStringLiteral("PrintFrm"), QStringLiteral("8LAGER"), QStringLiteral("Etikett.fr3"));
    m_f.setParam(QStringLiteral("PrintPrn"), QStringLiteral("6LAGER"), rawQueue);
    m_f.setParam(QStringLiteral("PrintFrm"), QStringLiteral("6LAGER"), QStringLiteral("Pruefzettel.fr3"));
    // With PrintDok on, printing a slip also files a document under the DOKUMENTE folder and links
    // it in martbild.
    m_f.setParam(QStringLiteral("PrintDok"), QStringLiteral("6LAGER"), QStringLiteral("True"));
    m_f.setParam(QStringLiteral("DOKUMENTE"), QStringLiteral("ORDNER_PRUEFZET"), documents);

    // The article data as the other tests use it, written over the fixture's connection.
    for (const QString &table : ArticleData::tables()) {
        // Emptying the other tables first makes A-100 the only article, so the checks below see
        // only this data.
        if (table != QLatin1String("tarparam") && table != QLatin1String("spoolex"))
            QVERIFY(m_f.exec(QStringLiteral("DELETE FROM %1 WHERE 1=1").arg(table)));
    }
    QVERIFY(m_f.exec(QStringLiteral("INSERT INTO mart (ArtNr, Bezeichnung, OBERGRUPPE, BEREICH) VALUES "
                                    "('A-100', 'Scheinwerfer', 'Licht', 'Bühne')")));
    QVERIFY(m_f.exec(
        QStringLiteral("INSERT INTO marteinz (ARTNR, LFDNR, INVENTARNR) VALUES ('A-100', 1, 'INV-1')")));
    QVERIFY(
        m_f.exec(QStringLiteral("INSERT INTO pruefzettel (ID, ARTNR, LFDNR, INVENTARNR, CHECK01_TEXT) VALUES "
                                "(7, 'A-100', 1, 'INV-1', 'Kabel')")));

    const QDateTime at(QDate::currentDate(), QTime(8, 0));
    // Labels carry the inventory number INV-1. The slips carry 7, the ID of the slip row inserted
    // above, and both share the same time.
    const int label = m_f.insertJob({0, QStringLiteral("LAGER"), 0, 7, at, QStringLiteral("INV-1")});
    const int qrLabel = m_f.insertJob({0, QStringLiteral("LAGER"), 0, 8, at, QStringLiteral("INV-1")});
    const int slip1 = m_f.insertJob({0, QStringLiteral("LAGER"), 7, 6, at});
    const int slip2 = m_f.insertJob({0, QStringLiteral("LAGER"), 7, 6, at});

    const QString pdfDir = TestEnv::value("SPOOLEX_TEST_PDF_DIR");
    // These lists are taken before the tick, so files from earlier runs can be removed from the
    // results later.
    const QStringList before = files(pdfDir, QStringLiteral("job_*.pdf"));
    const QString rawDir = TestEnv::value("SPOOLEX_TEST_RAW_DIR");
    const QStringList rawBefore = files(rawDir, QStringLiteral("job_*.prn"));
    // A single tick has to find and finish all four jobs.
    m_f.service().tick();
    // The checks below need every job to have left both queues.
    QVERIFY(queueEmpty(pdfQueue));
    QVERIFY(queueEmpty(rawQueue));
    QCOMPARE(m_f.dialogs().messageTexts(), QStringList());

    for (int id : {label, qrLabel, slip1, slip2})
        QCOMPARE(m_f.row(id).value(QStringLiteral("PRINTSTATUS")).toInt(), 1);
    QStringList printed = files(pdfDir, QStringLiteral("job_*.pdf"));
    for (const QString &name : before)
        printed.removeAll(name);
    // Only the kind 7 label uses the PDF queue, so exactly one new PDF appears, carrying both
    // copies.
    QCOMPARE(printed.size(), 1);
    QProcess pdfinfo;
    pdfinfo.start(QStringLiteral("pdfinfo"), {pdfDir + QLatin1Char('/') + printed.first()});
    QVERIFY(pdfinfo.waitForFinished(60000));
    QVERIFY(QString::fromUtf8(pdfinfo.readAllStandardOutput())
                .contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))));

    // The second label went to the raw queue, which keeps the text: the group is BEREICH's.
    QStringList raw = files(rawDir, QStringLiteral("job_*.prn"));
    for (const QString &name : rawBefore)
        raw.removeAll(name);
    // The raw queue received the QR label and both slips, so three new files. Each is read with
    // pdftotext.
    QCOMPARE(raw.size(), 3);
    QStringList texts;
    for (const QString &name : raw) {
        QProcess pdftotext;
        pdftotext.start(QStringLiteral("pdftotext"), {rawDir + QLatin1Char('/') + name, QStringLiteral("-")});
        QVERIFY(pdftotext.waitForFinished(60000));
        texts << QString::fromUtf8(pdftotext.readAllStandardOutput());
    }
    QVERIFY2(texts.join(u'|').contains(QStringLiteral("Gruppe Bühne / Scheinwerfer")),
             qPrintable(texts.join(u'|')));

    // Both slips of the same second: the second link gets the next running number.
    QSqlQuery links(m_f.direct());
    // Both slips linked a document for A-100, and the second link got running number 2.
    QVERIFY(links.exec(
        QStringLiteral("SELECT LFDNR, DATEINAME FROM martbild WHERE ARTNR='A-100' ORDER BY LFDNR")));
    QVERIFY(links.next());
    QCOMPARE(links.value(0).toInt(), 1);
    const QString file = links.value(1).toString();
    QVERIFY(links.next());
    QCOMPARE(links.value(0).toInt(), 2);
    // The first link's file lies in the article's own subfolder of the documents folder.
    QVERIFY2(QFileInfo::exists(documents + QStringLiteral("/A-100/") + file), qPrintable(file));
}

void TestReportJobService::cleanupTestCase()
{
    // Other tests load their own data into the same product tables.
    if (!TestEnv::mariaDbAvailable())
        return;
    // This also clears tarparam and spoolex, which the test itself left in place.
    for (const QString &table : ArticleData::tables())
        m_f.exec(QStringLiteral("DELETE FROM %1 WHERE 1=1").arg(table));
}

QTEST_MAIN(TestReportJobService)
#include "TestReportJobService.moc"
