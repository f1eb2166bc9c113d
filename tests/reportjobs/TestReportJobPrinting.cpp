/*
 * Prints labels, inspection slips and order slips into real CUPS test queues through LabelPrinter,
 * InspectionSlipPrinter and the printers that registerReportJobPrinters adds, and runs queued
 * ~SPOOLEX rows through JobProcessor. Global data runs every test function once against the SQLite
 * file and once against MariaDB; init opens PrintingFixture for the row's backend and cleanup
 * closes it. Settings are stored per job kind and department with setSetting. printRaw snapshots
 * the raw queue's output folder, prints, waits for the queue to empty and returns only the new job
 * files, which PrintedOutput reads for copies, text and decoded codes. Expected PDF names carry
 * the fixture clock's time, which a test may advance.
 */
#include "PrintingFixture.h"

#include "common/TestEnv.h"
#include "jobs/DepartmentFormSettings.h"
#include "jobs/JobKind.h"
#include "jobs/JobPrinterRegistry.h"
#include "jobs/JobProcessor.h"
#include "jobs/PrintJob.h"
#include "reportjobs/FormFolders.h"
#include "reportjobs/InspectionSlipPrinter.h"
#include "reportjobs/LabelPrinter.h"
#include "reportjobs/ReportJobPrinters.h"
#include "sql/SilentAbort.h"
#include "sql/SqlGateway.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTest>

using Settings = DepartmentFormSettings;

// Template printing of labels, inspection slips and order slips into the test print queues,
// against the embedded SQLite file and the test MariaDB.
class TestReportJobPrinting : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void initTestCase_data();
    void init();
    void cleanup();

    void labelCopiesArePages();
    void labelsPerKind_data();
    void labelsPerKind();
    void labelFailures_data();
    void labelFailures();
    void labelRefusesForbiddenValue();
    void hostileQueueValues_data();
    void hostileQueueValues();
    void inspectionSlipPdfAndLinks();
    void inspectionSlipLinkSwitches_data();
    void inspectionSlipLinkSwitches();
    void inspectionSlipFailures_data();
    void inspectionSlipFailures();
    void inspectionSlipFolderWarning();
    void orderSlips_data();
    void orderSlips();
    void orderSlipWithoutForm();
    void orderSlipFolderFromOrderData_data();
    void orderSlipFolderFromOrderData();
    void orderSlipDocumentFolderMissing();
    void jobLoop();
    void databaseErrorPassesOn();

private:
    // Queue names and output folders are read from TestEnv on every call; the raw queue's output
    // is matched as job_*.prn in rawDir, and the PDF queue's as job_*.pdf in pdfDir.
    QString rawQueue() const { return TestEnv::value("SPOOLEX_TEST_RAW_PRINTER"); }
    QString pdfQueue() const { return TestEnv::value("SPOOLEX_TEST_PDF_PRINTER"); }
    QString rawDir() const { return TestEnv::value("SPOOLEX_TEST_RAW_DIR"); }
    QString pdfDir() const { return TestEnv::value("SPOOLEX_TEST_PDF_DIR"); }
    // A label job of department LAGER with ID 1. kind is the job kind number that the settings are
    // stored under.
    PrintJob labelJob(int kind, const QString &inventory) const;
    // An inspection slip job whose number carries the slip ID.
    PrintJob slipJob(int id) const;
    // Prints through `printer` and returns the jobs the raw queue received.
    QStringList printRaw(JobPrinter &printer, const PrintJob &job, bool &printed, QString &note);
    // An order slip of `kind` (4 or 5) for order `number` of department LAGER through the
    // service's printers, as printRaw.
    QStringList printOrderSlip(int kind, int number, bool &printed, QString &note);
    // Counts the ~MARTBILD rows that match condition; the default 1=1 counts them all.
    int martbildRows(const QString &condition = QStringLiteral("1=1"))
    {
        return m_fx.db().count(QStringLiteral("~MARTBILD WHERE ") + condition);
    }

    // Opened in init for the row's backend and closed in cleanup.
    PrintingFixture m_fx;
};

void TestReportJobPrinting::initTestCase()
{
    // Checked once, before any test function runs.
    SPOOLEX_NEED_CUPS();
}

void TestReportJobPrinting::initTestCase_data()
{
    QTest::addColumn<QString>("backend");
    // Global data: every test function runs once per backend.
    QTest::newRow("sqlite") << QStringLiteral("sqlite");
    QTest::newRow("mariadb") << QStringLiteral("mariadb");
}

void TestReportJobPrinting::init()
{
    QFETCH_GLOBAL(QString, backend);
    if (backend == QLatin1String("mariadb")) {
        // The MariaDB row goes through SPOOLEX_NEED_MARIADB before the fixture tries to open a
        // connection.
        SPOOLEX_NEED_MARIADB();
    }
    QString why;
    // The fixture puts the reason it could not open into why, which becomes the failure message.
    QVERIFY2(m_fx.open(backend, &why), qPrintable(why));
}

void TestReportJobPrinting::cleanup()
{
    m_fx.close();
}

PrintJob TestReportJobPrinting::labelJob(int kind, const QString &inventory) const
{
    PrintJob job;
    job.kind = kind;
    job.department = QStringLiteral("LAGER");
    job.inventoryNumber = inventory;
    job.id = 1;
    return job;
}

PrintJob TestReportJobPrinting::slipJob(int id) const
{
    PrintJob job;
    job.kind = JobKind::InspectionSlip;
    job.department = QStringLiteral("LAGER");
    job.number = id;
    job.id = 1;
    return job;
}

QStringList TestReportJobPrinting::printOrderSlip(int kind, int number, bool &printed, QString &note)
{
    // A fresh registry holding the standard printers and the report job printers; printer(kind)
    // must return a printer for kinds 4 and 5, since its result is dereferenced.
    JobPrinterRegistry registry;
    registry.registerStandardPrinters();
    registerReportJobPrinters(registry);
    PrintJob job;
    job.kind = kind;
    job.number = number;
    job.department = QStringLiteral("LAGER");
    // The job's number is the slip number, for example 31 for the vehicle loading slip; no ID is
    // set.
    return printRaw(*registry.printer(kind), job, printed, note);
}

QStringList TestReportJobPrinting::printRaw(JobPrinter &printer, const PrintJob &job, bool &printed,
                                            QString &note)
{
    // Taking the snapshot before printing keeps files from earlier tests and rows out of the
    // result.
    const QStringList before = PrintedOutput::files(rawDir(), QStringLiteral("job_*.prn"));
    printed = printer.print(job, m_fx.context(), note);
    // A queue that does not empty only produces a warning, so the caller's checks on the returned
    // files still report what actually arrived.
    if (!PrintedOutput::waitForQueue(rawQueue()))
        qWarning("the raw queue did not empty");
    return PrintedOutput::newFiles(rawDir(), QStringLiteral("job_*.prn"), before);
}

void TestReportJobPrinting::labelCopiesArePages()
{
    // Through a real driver chain: cups-pdf turns each copy into a page.
    m_fx.setSetting(7, QStringLiteral("LAGER"), Settings::printer, pdfQueue());
    m_fx.setSetting(7, QStringLiteral("LAGER"), Settings::form, QStringLiteral("Etikett.fr3"));
    m_fx.setSetting(7, QStringLiteral("LAGER"), Settings::copies, QStringLiteral("3"));
    const QStringList before = PrintedOutput::files(pdfDir(), QStringLiteral("job_*.pdf"));
    LabelPrinter printer(JobKind::BarcodeLabel);
    QString note;
    QVERIFY2(printer.print(labelJob(7, QStringLiteral("INV 4711.2")), m_fx.context(), note),
             qPrintable(note));
    QVERIFY(PrintedOutput::waitForQueue(pdfQueue()));
    const QStringList pdfs = PrintedOutput::newFiles(pdfDir(), QStringLiteral("job_*.pdf"), before);
    QCOMPARE(pdfs.size(), 1);
    QCOMPARE(PrintedOutput::pdfPages(pdfs.first()), 3);
    const QStringList codes = PrintedOutput::decodedCodes(pdfs.first());
    // One decoded code per page, each one the inventory number.
    QCOMPARE(codes.size(), 3);
    QCOMPARE(codes.first(), QStringLiteral("INV 4711.2"));
    // The article query is not left open behind the job.
    QVERIFY(!m_fx.db().queries().query(QStringLiteral("qryArtikel")).isOpen());
}

void TestReportJobPrinting::labelsPerKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("copies");
    QTest::addColumn<int>("family");
    QTest::addColumn<QString>("expectedCopies");
    QTest::addColumn<QString>("expectedText");
    QTest::newRow("barcode, KELVOR group") << 7 << "Etikett.fr3"
                                           << "2"
                                           << 0
                                           << "2"
                                           << "Gruppe Licht";
    QTest::newRow("barcode, TARMO-Professional group") << 7 << "Etikett.fr3"
                                                       << "1"
                                                       << 1
                                                       << "1"
                                                       << "Gruppe Bühne";
    QTest::newRow("QR code, no copies stored") << 8 << "QR-Etikett.fr3"
                                               << ""
                                               << 0
                                               << "1"
                                               << "QR SN-1";
    QTest::newRow("QR code, 0 copies print one") << 8 << "QR-Etikett.fr3"
                                                 << "0"
                                                 << 0
                                                 << "1"
                                                 << "QR SN-1";
}

void TestReportJobPrinting::labelsPerKind()
{
    QFETCH(int, kind);
    QFETCH(QString, form);
    QFETCH(QString, copies);
    QFETCH(int, family);
    QFETCH(QString, expectedCopies);
    QFETCH(QString, expectedText);
    // The other kind's settings differ and must not be used.
    const int other = kind == 7 ? 8 : 7;
    // An unknown printer and an unreadable form for the other kind, so taking its settings by
    // mistake would fail the job.
    m_fx.setSetting(other, QStringLiteral("LAGER"), Settings::printer, QStringLiteral("Gibt es nicht"));
    m_fx.setSetting(other, QStringLiteral("LAGER"), Settings::form, QStringLiteral("Kaputt.fr3"));
    m_fx.setSetting(kind, QStringLiteral("LAGER"), Settings::printer, rawQueue());
    m_fx.setSetting(kind, QStringLiteral("LAGER"), Settings::form, form);
    // An empty copies value leaves the setting unstored, which must still give one copy.
    if (!copies.isEmpty())
        m_fx.setSetting(kind, QStringLiteral("LAGER"), Settings::copies, copies);
    // The family changes the group text that the label prints.
    m_fx.settings().programFamily = family;

    LabelPrinter printer(kind);
    bool printed = false;
    QString note;
    const QStringList jobs = printRaw(printer, labelJob(kind, QStringLiteral("INV 4711.2")), printed, note);
    QVERIFY2(printed, qPrintable(note));
    QVERIFY(note.isEmpty());
    QCOMPARE(jobs.size(), 1);
    // The copies reach the raw job as an option and are read back from its info.
    QCOMPARE(PrintedOutput::rawJobInfo(jobs.first()).value(QStringLiteral("copies")), expectedCopies);
    QVERIFY2(PrintedOutput::pdfText(jobs.first()).contains(expectedText),
             qPrintable(PrintedOutput::pdfText(jobs.first())));
    // With copies 2 the raw file still decodes to a single code: here the copies travel as an
    // option, whereas the PDF queue above turned them into pages.
    QCOMPARE(PrintedOutput::decodedCodes(jobs.first()), QStringList{QStringLiteral("INV 4711.2")});
}

void TestReportJobPrinting::labelFailures_data()
{
    QTest::addColumn<QString>("department");
    QTest::addColumn<QString>("printer");
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("copies");
    QTest::addColumn<QString>("expectedNote"); // %1: the label folder
    // The settings are stored under KELLER as well, yet the department itself is not found.
    QTest::newRow("department not found") << "KELLER"
                                          << "raw"
                                          << "Etikett.fr3"
                                          << "1"
                                          << "Abteilung \"KELLER\" nicht gefunden!";
    QTest::newRow("template missing") << "LAGER"
                                      << "raw"
                                      << "Fehlt.fr3"
                                      << "1"
                                      << "Die Vorlage \"%1Fehlt.fr3\" wurde nicht gefunden!";
    QTest::newRow("template unreadable") << "LAGER"
                                         << "raw"
                                         << "Kaputt.fr3"
                                         << "1"
                                         << "%1Kaputt.fr3";
    // With an empty form, the note names kind and department run together, as in 7LAGER.
    QTest::newRow("no template set") << "LAGER"
                                     << "raw"
                                     << ""
                                     << "1"
                                     << "Für \"7LAGER\" ist kein Formular eingestellt!";
    // An EAN-13 code cannot carry letters: the engine stops while preparing and names the object.
    QTest::newRow("engine error while preparing") << "LAGER"
                                                  << "raw"
                                                  << "EAN-Etikett.fr3"
                                                  << "1"
                                                  << "BarcodeInventarNr";
    // Limits of the engine fail the job the same way, with the engine's reason.
    QTest::newRow("variables that use each other") << "LAGER"
                                                   << "raw"
                                                   << "Schleife.fr3"
                                                   << "1"
                                                   << "Die Variable \"Kennung\" bezieht sich auf sich selbst";
    QTest::newRow("QR code that cannot fit its box") << "LAGER"
                                                     << "raw"
                                                     << "QR-zu-klein.fr3"
                                                     << "1"
                                                     << "Barcode \"QRKlein\": Der Code für \"INV 4711.2";
    QTest::newRow("printer unknown") << "LAGER"
                                     << "Gibt es nicht"
                                     << "Etikett.fr3"
                                     << "1"
                                     << "Der Drucker \"Gibt es nicht\" ist nicht vorhanden!";
    // Copies must parse as an integer before the range 0 to 9 is checked.
    QTest::newRow("copies not a number") << "LAGER"
                                         << "raw"
                                         << "Etikett.fr3"
                                         << "zwei"
                                         << "Die Anzahl Kopien \"zwei\" (7LAGER) ist keine ganze Zahl!";
    // The settings page offers 0 to 9; anything else was stored by someone else.
    QTest::newRow("copies above 9") << "LAGER"
                                    << "raw"
                                    << "Etikett.fr3"
                                    << "10"
                                    << "Die Anzahl Kopien \"10\" (7LAGER) liegt nicht zwischen 0 und 9!";
    QTest::newRow("copies below 0") << "LAGER"
                                    << "raw"
                                    << "Etikett.fr3"
                                    << "-1"
                                    << "Die Anzahl Kopien \"-1\" (7LAGER) liegt nicht zwischen 0 und 9!";
    // 99999999999 is beyond int, so it fails the parse and gets the not-a-number note rather than
    // the range note.
    QTest::newRow("copies beyond any int")
        << "LAGER"
        << "raw"
        << "Etikett.fr3"
        << "99999999999"
        << "Die Anzahl Kopien \"99999999999\" (7LAGER) ist keine ganze Zahl!";
}

void TestReportJobPrinting::labelFailures()
{
    QFETCH(QString, department);
    QFETCH(QString, printer);
    QFETCH(QString, form);
    QFETCH(QString, copies);
    QFETCH(QString, expectedNote);
    // "raw" in a row stands for the raw test queue; any other text is used as the printer name
    // itself.
    m_fx.setSetting(7, department, Settings::printer, printer == QLatin1String("raw") ? rawQueue() : printer);
    m_fx.setSetting(7, department, Settings::form, form);
    m_fx.setSetting(7, department, Settings::copies, copies);
    // The folder the label forms are looked up in, with a trailing separator; it replaces %1 in
    // the expected note.
    const QString folder = FormFolders::folder(m_fx.config().formPath, 7) + QDir::separator();

    LabelPrinter labels(JobKind::BarcodeLabel);
    PrintJob job = labelJob(7, QStringLiteral("INV 4711.2"));
    job.department = department;
    // Starts as true, so only a print call that returns false passes.
    bool printed = true;
    QString note;
    const QStringList jobs = printRaw(labels, job, printed, note);
    QVERIFY(!printed);
    QVERIFY2(note.contains(QString(expectedNote).replace(QStringLiteral("%1"), folder)), qPrintable(note));
    QVERIFY(jobs.isEmpty());
    // Failures go into the note only; no dialog is shown.
    QVERIFY(m_fx.db().dialogs().messages().isEmpty());
    // The article query is closed after a failure too.
    QVERIFY(!m_fx.db().queries().query(QStringLiteral("qryArtikel")).isOpen());
}

void TestReportJobPrinting::labelRefusesForbiddenValue()
{
    // The forbidden text inside the job's value: the article query is refused as a whole (never
    // run without its WHERE line, which would label every article), and nothing is printed.
    m_fx.setSetting(7, QStringLiteral("LAGER"), Settings::printer, rawQueue());
    m_fx.setSetting(7, QStringLiteral("LAGER"), Settings::form, QStringLiteral("Etikett.fr3"));
    LabelPrinter labels(JobKind::BarcodeLabel);
    QString note;
    const QStringList before = PrintedOutput::files(rawDir(), QStringLiteral("job_*.prn"));
    // The refusal leaves print as a SilentAbort, not as a false return with a note.
    QVERIFY_THROWS_EXCEPTION(
        SilentAbort, labels.print(labelJob(7, QStringLiteral("X' DROP DATA --")), m_fx.context(), note));
    QVERIFY(PrintedOutput::waitForQueue(rawQueue()));
    QVERIFY(PrintedOutput::newFiles(rawDir(), QStringLiteral("job_*.prn"), before).isEmpty());
    // The gateway shows exactly one message quoting the refused statement, with the value's
    // apostrophe doubled inside the literal.
    const QStringList messages = m_fx.db().dialogs().messageTexts();
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages.first().startsWith(QStringLiteral("Unzulässige Anweisung \"select MARTEINZ.LFDNR")) &&
                 messages.first().contains(QStringLiteral("where MARTEINZ.INVENTARNR='X'' DROP DATA --'\"")),
             qPrintable(messages.first()));
    QVERIFY(!m_fx.db().queries().query(QStringLiteral("qryArtikel")).isOpen());
    // The busy state is balanced again after the exception.
    QCOMPARE(m_fx.db().dialogs().busyDepth(), 0);
}

void TestReportJobPrinting::hostileQueueValues_data()
{
    // Status 1 means printed and 2 means failed, as the queue row records them; boxes counts the
    // gateway's dialogs.
    QTest::addColumn<QString>("inventory");
    QTest::addColumn<int>("expectedStatus");
    QTest::addColumn<QString>("expectedNote");
    QTest::addColumn<int>("boxes"); // warnings the gateway shows

    // A NUL character, and a high surrogate without its low half.
    const QString nul(QChar(u'\0'));
    const QString lone(QChar(0xD800));
    // The apostrophe must be quoted, not cut, for the article to be found.
    QTest::newRow("apostrophe finds its article") << "O'Brien" << 1 << "" << 0;
    QTest::newRow("no such article") << "INV 9999" << 2 << "Einzelartikel \"INV 9999\" nicht gefunden!" << 0;
    // An empty number is a failed lookup like any other.
    QTest::newRow("empty inventory number") << "" << 2 << "Einzelartikel \"\" nicht gefunden!" << 0;
    // The literal drops what no column can hold, in the query and in the note alike.
    QTest::newRow("NUL and an unpaired surrogate") << "INV" + nul + " 4711.2" + lone << 1 << "" << 0;
    // Here what remains is X1, and the note shows X1.
    QTest::newRow("NUL in a number without article")
        << "X" + nul + "1" + lone << 2 << "Einzelartikel \"X1\" nicht gefunden!" << 0;
    // Control characters stay unchanged in the note.
    QTest::newRow("control characters") << QStringLiteral("A\x01\x1b\tB") << 2
                                        << QStringLiteral("Einzelartikel \"A\x01\x1b\tB\" nicht gefunden!") << 0;
    // Text that reads like SQL is just a value: the lookup finds nothing and the job fails in the
    // usual way.
    QTest::newRow("statement text in the value")
        << "1' OR '1'='1" << 2 << "Einzelartikel \"1' OR '1'='1\" nicht gefunden!" << 0;
    QTest::newRow("backslash before apostrophe")
        << "\\'; --" << 2 << "Einzelartikel \"\\'; --\" nicht gefunden!" << 0;
    // The note is cut to its column.
    const QString note =
        QStringLiteral("Einzelartikel \"") + QString(300, u'9') + QStringLiteral("\" nicht gefunden!");
    // The full note has 15 + 300 + 17 = 332 characters, and the stored note keeps the first 250.
    QTest::newRow("longer than the note column") << QString(300, u'9') << 2 << note.left(250) << 0;
    // The forbidden text in a value refuses the whole label query: the job fails with the
    // refusal as its note and the loop goes on.
    QTest::newRow("forbidden statement text in the value")
        << "X' DROP DATA --" << 2 << SqlGateway::forbiddenStatementNote() << 1;
}

void TestReportJobPrinting::hostileQueueValues()
{
    // A label job whose inventory number comes from another program as it is: the job loop goes
    // on normally, the job is printed or failed with its note, and never prints the template over
    // no article.
    QFETCH(QString, inventory);
    QFETCH(int, expectedStatus);
    QFETCH(QString, expectedNote);
    QFETCH(int, boxes);
    m_fx.setSetting(7, QStringLiteral("LAGER"), Settings::printer, rawQueue());
    m_fx.setSetting(7, QStringLiteral("LAGER"), Settings::form, QStringLiteral("Etikett.fr3"));
    // Printed jobs stay in ~SPOOLEX so that their status can be read back.
    m_fx.settings().deletePrintedJobs = false;
    // The row holds no inventory number: the value is set only on the in-memory job, and the row
    // receives status and note by ID 201.
    QVERIFY(m_fx.db().exec(QStringLiteral("INSERT INTO ~SPOOLEX (PRINTSTATUS, ABTEILUNG, PRINTART, ID) "
                                          "VALUES (0, 'LAGER', 7, 201)")));
    PrintJob job = labelJob(7, inventory);
    job.id = 201;

    JobPrinterRegistry registry;
    registry.registerStandardPrinters();
    registerReportJobPrinters(registry);
    JobProcessor processor;
    const QStringList before = PrintedOutput::files(rawDir(), QStringLiteral("job_*.prn"));
    // The processor runs the single job through the registry and counts it as printed or failed.
    const JobProcessor::Outcome outcome = processor.process({job}, m_fx.context(), registry);
    QVERIFY(PrintedOutput::waitForQueue(rawQueue()));
    const int printedFiles = PrintedOutput::newFiles(rawDir(), QStringLiteral("job_*.prn"), before).size();
    // A printed job leaves exactly one raw file, and a failed one leaves none.
    QCOMPARE(printedFiles, expectedStatus == 1 ? 1 : 0);
    QCOMPARE(outcome.printed, expectedStatus == 1 ? 1 : 0);
    QCOMPARE(outcome.failed, expectedStatus == 2 ? 1 : 0);
    QCOMPARE(m_fx.db().scalar(QStringLiteral("SELECT PRINTSTATUS FROM ~SPOOLEX WHERE ID=201")).toInt(),
             expectedStatus);
    QCOMPARE(m_fx.db().scalar(QStringLiteral("SELECT HINWEIS FROM ~SPOOLEX WHERE ID=201")).toString(),
             expectedNote);
    // On failure, the message texts joined with | form the report.
    QVERIFY2(m_fx.db().dialogs().messages().size() == boxes,
             qPrintable(m_fx.db().dialogs().messageTexts().join(u'|')));
}

void TestReportJobPrinting::inspectionSlipPdfAndLinks()
{
    const QString documents = m_fx.tempPath(QStringLiteral("Dok"));
    // The template ends in {ARTNR}, which a slip fills with an empty value, so the A-100 folder
    // below comes from the PDF name built from the article number.
    m_fx.setDocumentFolder(QStringLiteral("ORDNER_PRUEFZET"), documents + QStringLiteral("/{ARTNR}"));
    m_fx.setSetting(6, QStringLiteral("LAGER"), Settings::printer, rawQueue());
    m_fx.setSetting(6, QStringLiteral("LAGER"), Settings::form, QStringLiteral("Pruefzettel.fr3"));
    m_fx.setSetting(6, QStringLiteral("LAGER"), Settings::keepDocument, QStringLiteral("True"));
    // PrintDokLink never stored: counts as on.

    InspectionSlipPrinter printer;
    bool printed = false;
    QString note;
    // The raw job carries the rendered slip; the PDF stored below the document folder is checked
    // on its own below.
    QStringList jobs = printRaw(printer, slipJob(ArticleData::kSlipId), printed, note);
    QVERIFY2(printed, qPrintable(note));
    QCOMPARE(jobs.size(), 1);
    QVERIFY(PrintedOutput::pdfText(jobs.first()).contains(QStringLiteral("Kabel geprüft: in Ordnung")));

    // The document folder is made (the placeholder removed), the PDF written below the article's folder.
    const QString first = documents + QStringLiteral("/A-100/INV_47112 10-12-2024-15-42-07.pdf");
    QVERIFY2(QFileInfo::exists(first), qPrintable(first));
    // The stored PDF must show article number A-100 and inventory number INV 4711.2 from the
    // slip's data.
    QVERIFY(PrintedOutput::pdfText(first).contains(QStringLiteral("Pruefzettel A-100 INV 4711.2 PAR 64")));
    QVERIFY(m_fx.db().dialogs().messages().isEmpty());

    // Advancing the fixture clock by 1000 ms moves the time stamp's seconds from 07 to 08, so the
    // second PDF gets a name of its own.
    m_fx.clock().advance(1000);
    jobs = printRaw(printer, slipJob(ArticleData::kSlipWithoutSingle), printed, note);
    QVERIFY2(printed, qPrintable(note));
    // The second slip's inventory number is X1, and its PDF lands in the same A-100 folder.
    QVERIFY(QFileInfo::exists(documents + QStringLiteral("/A-100/X1 10-12-2024-15-42-08.pdf")));

    // One document link row per stored PDF.
    QCOMPARE(martbildRows(), 2);
    QSqlQuery rows(m_fx.db().database());
    QVERIFY(rows.exec(m_fx.db().rewritten(QStringLiteral(
        "SELECT LFDNR, DATEINAME, PFADNAME, BILDKENNZ, ZU_LFDNR FROM ~MARTBILD ORDER BY LFDNR"))));
    QVERIFY(rows.next());
    // LFDNR counts 1 then 2 in insert order. DATEINAME holds only the file name, PFADNAME a single
    // backslash and BILDKENNZ 0, as insertDocumentLink writes them.
    QCOMPARE(rows.value(0).toInt(), 1);
    QCOMPARE(rows.value(1).toString(), QStringLiteral("INV_47112 10-12-2024-15-42-07.pdf"));
    QCOMPARE(rows.value(2).toString(), QStringLiteral("\\"));
    QCOMPARE(rows.value(3).toInt(), 0);
    QCOMPARE(rows.value(4).toInt(), 1);
    QVERIFY(rows.next());
    QCOMPARE(rows.value(0).toInt(), 2);
    QCOMPARE(rows.value(1).toString(), QStringLiteral("X1 10-12-2024-15-42-08.pdf"));
    QCOMPARE(rows.value(4).toInt(), 0);
    // All three named queries are closed once the job is done.
    for (const char *name : {"QryHelp", "qryPRUEFZETTEL", "qry1"})
        QVERIFY2(!m_fx.db().queries().query(QLatin1String(name)).isOpen(), name);
}

void TestReportJobPrinting::inspectionSlipLinkSwitches_data()
{
    // Per row: the PDF setting, the link setting and the program-wide option, then whether the PDF
    // exists and how many link rows there are.
    QTest::addColumn<QString>("createPdf");
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("withoutLinkOption");
    QTest::addColumn<bool>("expectPdf");
    QTest::addColumn<int>("expectRows");
    // Without a stored PDF setting no PDF is made, so no link is written even with linking on.
    QTest::newRow("create PDF never stored") << ""
                                             << "True" << false << false << 0;
    QTest::newRow("create PDF off, link on") << "False"
                                             << "True" << false << false << 0;
    // The PDF is kept but not linked.
    QTest::newRow("link off") << "True"
                              << "False" << false << true << 0;
    // The program-wide option suppresses the link even with both settings on.
    QTest::newRow("Ohne Dok.verknüpfung") << "True"
                                          << "True" << true << true << 0;
    QTest::newRow("all on") << "True"
                            << "True" << false << true << 1;
}

void TestReportJobPrinting::inspectionSlipLinkSwitches()
{
    QFETCH(QString, createPdf);
    QFETCH(QString, link);
    QFETCH(bool, withoutLinkOption);
    QFETCH(bool, expectPdf);
    QFETCH(int, expectRows);
    const QString documents = m_fx.tempPath(QStringLiteral("Dok"));
    // Removes any earlier PDF so the existence check sees only this row's output.
    QDir(documents).removeRecursively();
    // There is no {ARTNR} here, yet the PDF still lands in A-100, which the PDF path adds from the
    // article number.
    m_fx.setDocumentFolder(QStringLiteral("ORDNER_PRUEFZET"), documents);
    m_fx.setSetting(6, QStringLiteral("LAGER"), Settings::printer, rawQueue());
    m_fx.setSetting(6, QStringLiteral("LAGER"), Settings::form, QStringLiteral("Pruefzettel.fr3"));
    if (!createPdf.isEmpty())
        m_fx.setSetting(6, QStringLiteral("LAGER"), Settings::keepDocument, createPdf);
    m_fx.setSetting(6, QStringLiteral("LAGER"), Settings::linkDocument, link);
    m_fx.settings().inspectionSlipWithoutDocumentLink = withoutLinkOption;

    InspectionSlipPrinter printer;
    bool printed = false;
    QString note;
    // The slip prints in every row; the switches affect only the PDF and the link.
    QCOMPARE(printRaw(printer, slipJob(ArticleData::kSlipId), printed, note).size(), 1);
    QVERIFY2(printed, qPrintable(note));
    QCOMPARE(QFileInfo::exists(documents + QStringLiteral("/A-100/INV_47112 10-12-2024-15-42-07.pdf")),
             expectPdf);
    QCOMPARE(martbildRows(), expectRows);
}

void TestReportJobPrinting::inspectionSlipFailures_data()
{
    QTest::addColumn<int>("slip");
    QTest::addColumn<QString>("printer");
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("expectedNote");
    // Slip 999 does not exist in the data.
    QTest::newRow("slip does not exist") << 999 << "raw"
                                         << "Pruefzettel.fr3"
                                         << "Prüfzettel 999 nicht gefunden!";
    QTest::newRow("template missing") << int(ArticleData::kSlipId) << "raw"
                                      << "Fehlt.fr3"
                                      << "Fehlt.fr3\" wurde nicht gefunden!";
    QTest::newRow("printer unknown") << int(ArticleData::kSlipId) << "Gibt es nicht"
                                     << "Pruefzettel.fr3"
                                     << "Der Drucker \"Gibt es nicht\" ist nicht vorhanden!";
}

void TestReportJobPrinting::inspectionSlipFailures()
{
    QFETCH(int, slip);
    QFETCH(QString, printer);
    QFETCH(QString, form);
    QFETCH(QString, expectedNote);
    const QString documents = m_fx.tempPath(QStringLiteral("Dok"));
    QDir(documents).removeRecursively();
    m_fx.setDocumentFolder(QStringLiteral("ORDNER_PRUEFZET"), documents);
    m_fx.setSetting(6, QStringLiteral("LAGER"), Settings::printer,
                    printer == QLatin1String("raw") ? rawQueue() : printer);
    m_fx.setSetting(6, QStringLiteral("LAGER"), Settings::form, form);
    m_fx.setSetting(6, QStringLiteral("LAGER"), Settings::keepDocument, QStringLiteral("True"));

    InspectionSlipPrinter slips;
    // Starts as true, so only a false return passes.
    bool printed = true;
    QString note;
    QVERIFY(printRaw(slips, slipJob(slip), printed, note).isEmpty());
    QVERIFY(!printed);
    QVERIFY2(note.contains(expectedNote), qPrintable(note));
    // Nothing recorded, and no PDF left behind that a later retry would duplicate.
    QCOMPARE(martbildRows(), 0);
    // entryList of a missing folder is empty as well, so this holds whether A-100 was never made
    // or is just empty.
    QCOMPARE(QDir(documents + QStringLiteral("/A-100")).entryList(QDir::Files), QStringList());
}

void TestReportJobPrinting::inspectionSlipFolderWarning()
{
    // No document folder: the operator is warned for every slip; without PDF the slip still prints.
    m_fx.setSetting(6, QStringLiteral("LAGER"), Settings::printer, rawQueue());
    m_fx.setSetting(6, QStringLiteral("LAGER"), Settings::form, QStringLiteral("Pruefzettel.fr3"));
    InspectionSlipPrinter printer;
    bool printed = false;
    QString note;
    QCOMPARE(printRaw(printer, slipJob(ArticleData::kSlipId), printed, note).size(), 1);
    QVERIFY2(printed, qPrintable(note));
    // The folder name in the message is empty because no document folder is set.
    QCOMPARE(m_fx.db().dialogs().messageTexts(),
             QStringList{QStringLiteral("Das Verzeichnis \n konnte nicht angelegt werden!")});

    // With PDF the slip cannot be stored where its link would point: the job fails, unprinted.
    m_fx.setSetting(6, QStringLiteral("LAGER"), Settings::keepDocument, QStringLiteral("True"));
    QVERIFY(printRaw(printer, slipJob(ArticleData::kSlipId), printed, note).isEmpty());
    QVERIFY(!printed);
    QCOMPARE(note, InspectionSlipPrinter::noDocumentFolderNote());
    // The warning appears again for the second slip, making two.
    QCOMPARE(m_fx.db().dialogs().messages().size(), 2);
    QCOMPARE(martbildRows(), 0);
}

void TestReportJobPrinting::orderSlips_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("expectedText");
    QTest::addColumn<QString>("pdfName");
    // Kind 4 slip 31 and kind 5 slip 41 both belong to order 5001. The PDF name starts with the
    // kind's word, followed by the slip number.
    QTest::newRow("vehicle loading slip") << 4 << 31 << "Ladeschein.fr3"
                                          << "Ladeschein 31 Auftrag 5001"
                                          << "Fahrzeug-Ladeschein 31 10-12-2024-15-42-07.pdf";
    QTest::newRow("packing slip") << 5 << 41 << "Packzettel.fr3"
                                  << "Packzettel 41 Auftrag 5001"
                                  << "Packzettel 41 10-12-2024-15-42-07.pdf";
}

void TestReportJobPrinting::orderSlips()
{
    QFETCH(int, kind);
    QFETCH(int, number);
    QFETCH(QString, form);
    QFETCH(QString, expectedText);
    QFETCH(QString, pdfName);
    const QString documents = m_fx.tempPath(QStringLiteral("Auftraege"));
    // The base folder must exist: only the levels that the order's values name are created.
    QDir().mkpath(documents);
    m_fx.setDocumentFolder(QStringLiteral("ORDNER_AUFTR"),
                           documents + QStringLiteral("/{KONTAKT} {auftrnr}"));
    m_fx.setSetting(kind, QStringLiteral("LAGER"), Settings::printer, rawQueue());
    m_fx.setSetting(kind, QStringLiteral("LAGER"), Settings::form, form);
    // Copies 2 must show up in the raw job's info.
    m_fx.setSetting(kind, QStringLiteral("LAGER"), Settings::copies, QStringLiteral("2"));
    m_fx.setSetting(kind, QStringLiteral("LAGER"), Settings::keepDocument, QStringLiteral("True"));

    bool printed = false;
    QString note;
    const QStringList jobs = printOrderSlip(kind, number, printed, note);
    QVERIFY2(printed, qPrintable(note));
    QCOMPARE(jobs.size(), 1);
    QCOMPARE(PrintedOutput::rawJobInfo(jobs.first()).value(QStringLiteral("copies")), QStringLiteral("2"));
    const QString text = PrintedOutput::pdfText(jobs.first());
    QVERIFY2(text.contains(expectedText), qPrintable(text));
    // The order's header data appears on the printed slip.
    QVERIFY2(text.contains(QStringLiteral("Müller GmbH Sommerfest Halle 3")), qPrintable(text));
    // The folder name is the order's contact value from the fixture data, a space and 5001.
    const QString pdf = documents + QStringLiteral("/Müller GmbH 5001/") + pdfName;
    QVERIFY2(QFileInfo::exists(pdf), qPrintable(pdf));
    QVERIFY(PrintedOutput::pdfText(pdf).contains(expectedText));
}

void TestReportJobPrinting::orderSlipWithoutForm()
{
    // No form set: the job is done after its lookups, nothing is printed.
    m_fx.setSetting(4, QStringLiteral("LAGER"), Settings::printer, QStringLiteral("Gibt es nicht"));
    bool printed = false;
    QString note;
    QVERIFY(printOrderSlip(4, 31, printed, note).isEmpty());
    // A job without a form counts as done, not as failed.
    QVERIFY(printed);
    QVERIFY(note.isEmpty());
}

void TestReportJobPrinting::orderSlipFolderFromOrderData_data()
{
    QTest::addColumn<QString>("contact");
    QTest::addColumn<QString>("expectedFolder"); // below the document folder
    // Expected folders below the document folder; both levels are created by the job.
    QTest::newRow("ordinary name, two new levels") << "Müller GmbH"
                                                   << "Müller GmbH/5001";
    QTest::newRow("slash is no level of its own") << "A/B"
                                                  << "A_B/5001";
    QTest::newRow("backslash likewise") << "A\\B"
                                        << "A_B/5001";
    QTest::newRow("parent folder") << ".."
                                   << "_/5001";
    // Only separators are replaced, so .._.. is one ordinary name.
    QTest::newRow("parent of the parent") << "../.."
                                          << ".._../5001";
    QTest::newRow("absolute path") << "/etc"
                                   << "_etc/5001";
    // An empty contact leaves a doubled separator that collapses, so the PDF lies directly in
    // 5001.
    QTest::newRow("empty contact leaves one level") << ""
                                                    << "5001";
}

void TestReportJobPrinting::orderSlipFolderFromOrderData()
{
    // The order's values fill a document folder template of two levels: whatever they hold, the
    // PDF lands below the document folder, and the missing levels are created.
    QFETCH(QString, contact);
    QFETCH(QString, expectedFolder);
    const QString documents = m_fx.tempPath(QStringLiteral("Auftraege"));
    QVERIFY(QDir().mkpath(documents));
    m_fx.setDocumentFolder(QStringLiteral("ORDNER_AUFTR"),
                           documents + QStringLiteral("/{KONTAKT}/{AUFTRNR}"));
    m_fx.setSetting(4, QStringLiteral("LAGER"), Settings::printer, rawQueue());
    m_fx.setSetting(4, QStringLiteral("LAGER"), Settings::form, QStringLiteral("Ladeschein.fr3"));
    m_fx.setSetting(4, QStringLiteral("LAGER"), Settings::keepDocument, QStringLiteral("True"));
    // The contact goes into an SQL literal: apostrophes are doubled, and on MariaDB backslashes
    // too, because MariaDB reads a backslash in a literal as an escape.
    QString literal = contact;
    literal.replace(u'\'', QStringLiteral("''"));
    if (m_fx.db().isMariaDb())
        literal.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
    QVERIFY(m_fx.db().exec(
        QStringLiteral("UPDATE ~MAUFKO SET ADRKURZNAME='%1' WHERE AUFTRNR=5001").arg(literal)));

    bool printed = false;
    QString note;
    const QStringList jobs = printOrderSlip(4, 31, printed, note);
    QVERIFY2(printed, qPrintable(note));
    QCOMPARE(jobs.size(), 1);
    const QString pdf =
        documents + u'/' + expectedFolder + QStringLiteral("/Fahrzeug-Ladeschein 31 10-12-2024-15-42-07.pdf");
    QVERIFY2(QFileInfo::exists(pdf), qPrintable(pdf));
    // No dialog: the folders are made without a message.
    QVERIFY(m_fx.db().dialogs().messages().isEmpty());
}

void TestReportJobPrinting::orderSlipDocumentFolderMissing()
{
    // Only the levels the order's values name are created: a document folder that is not there
    // (an unmounted share) fails the job instead of turning into a local folder.
    const QString documents = m_fx.tempPath(QStringLiteral("NichtDa"));
    m_fx.setDocumentFolder(QStringLiteral("ORDNER_AUFTR"), documents + QStringLiteral("/{KONTAKT}"));
    m_fx.setSetting(4, QStringLiteral("LAGER"), Settings::printer, rawQueue());
    m_fx.setSetting(4, QStringLiteral("LAGER"), Settings::form, QStringLiteral("Ladeschein.fr3"));
    m_fx.setSetting(4, QStringLiteral("LAGER"), Settings::keepDocument, QStringLiteral("True"));
    bool printed = true;
    QString note;
    QVERIFY(printOrderSlip(4, 31, printed, note).isEmpty());
    QVERIFY(!printed);
    // The note names the first level the job would have created.
    QCOMPARE(note, QStringLiteral("Das Verzeichnis \"%1/Müller GmbH\" für das PDF-Dokument konnte nicht "
                                  "angelegt werden!")
                       .arg(documents));
    // Not even the missing base folder is created.
    QVERIFY(!QFileInfo::exists(documents));
}

void TestReportJobPrinting::jobLoop()
{
    // Queued jobs through the job loop: printed, failed with the note, and the database's state.
    m_fx.setSetting(7, QStringLiteral("LAGER"), Settings::printer, rawQueue());
    // Kind 7 can print; kind 8 points at a missing form.
    m_fx.setSetting(7, QStringLiteral("LAGER"), Settings::form, QStringLiteral("Etikett.fr3"));
    m_fx.setSetting(8, QStringLiteral("LAGER"), Settings::printer, rawQueue());
    m_fx.setSetting(8, QStringLiteral("LAGER"), Settings::form, QStringLiteral("Fehlt.fr3"));
    // Keeps printed rows so their status stays readable.
    m_fx.settings().deletePrintedJobs = false;
    QVERIFY(m_fx.db().exec(
        QStringLiteral("INSERT INTO ~SPOOLEX (PRINTSTATUS, ABTEILUNG, PRINTART, INVENTARNR, ID) "
                       "VALUES (0, 'LAGER', 7, 'INV 4711.2', 101)")));
    QVERIFY(m_fx.db().exec(
        QStringLiteral("INSERT INTO ~SPOOLEX (PRINTSTATUS, ABTEILUNG, PRINTART, INVENTARNR, ID) "
                       "VALUES (0, 'LAGER', 8, 'INV 4711.2', 102)")));
    QSqlQuery queue(m_fx.db().database());
    // PrintJob::readAll turns the rows, ordered by ID, into jobs 101 and 102.
    QVERIFY(queue.exec(m_fx.db().rewritten(QStringLiteral("SELECT * FROM ~SPOOLEX ORDER BY ID"))));
    const QList<PrintJob> jobs = PrintJob::readAll(queue);
    QCOMPARE(jobs.size(), 2);

    JobPrinterRegistry registry;
    registry.registerStandardPrinters();
    registerReportJobPrinters(registry);
    JobProcessor processor;
    const QStringList before = PrintedOutput::files(rawDir(), QStringLiteral("job_*.prn"));
    const JobProcessor::Outcome outcome = processor.process(jobs, m_fx.context(), registry);
    QVERIFY(PrintedOutput::waitForQueue(rawQueue()));
    // One printed, one failed and one raw file: the failing job does not stop the loop.
    QCOMPARE(outcome.printed, 1);
    QCOMPARE(outcome.failed, 1);
    QCOMPARE(PrintedOutput::newFiles(rawDir(), QStringLiteral("job_*.prn"), before).size(), 1);
    QCOMPARE(m_fx.db().scalar(QStringLiteral("SELECT PRINTSTATUS FROM ~SPOOLEX WHERE ID=101")).toInt(), 1);
    // The printed row records the form that was used.
    QCOMPARE(m_fx.db().scalar(QStringLiteral("SELECT FORMULAR FROM ~SPOOLEX WHERE ID=101")).toString(),
             QStringLiteral("Etikett.fr3"));
    // The failed row gets status 2 and the missing-template note.
    QCOMPARE(m_fx.db().scalar(QStringLiteral("SELECT PRINTSTATUS FROM ~SPOOLEX WHERE ID=102")).toInt(), 2);
    const QString note =
        m_fx.db().scalar(QStringLiteral("SELECT HINWEIS FROM ~SPOOLEX WHERE ID=102")).toString();
    // Only the start and end are compared, because the middle holds the form folder's path.
    QVERIFY2(note.startsWith(QStringLiteral("Die Vorlage \"")) &&
                 note.endsWith(QStringLiteral("Fehlt.fr3\" wurde nicht gefunden!")),
             qPrintable(note));
}

void TestReportJobPrinting::databaseErrorPassesOn()
{
    // The document list cannot be written: the gateway has shown the error, the cycle ends and the
    // job keeps its status - the slip is printed and stored, but not marked.
    QFETCH_GLOBAL(QString, backend);
    // QSKIP ends only the mariadb row of this function.
    if (backend != QLatin1String("sqlite"))
        QSKIP("drops a table: only on the private SQLite file");
    // Without MARTBILD, writing the link fails after the slip was printed and its PDF written.
    QVERIFY(m_fx.db().exec(QStringLiteral("DROP TABLE MARTBILD")));
    const QString documents = m_fx.tempPath(QStringLiteral("Dok"));
    m_fx.setDocumentFolder(QStringLiteral("ORDNER_PRUEFZET"), documents);
    m_fx.setSetting(6, QStringLiteral("LAGER"), Settings::printer, rawQueue());
    m_fx.setSetting(6, QStringLiteral("LAGER"), Settings::form, QStringLiteral("Pruefzettel.fr3"));
    m_fx.setSetting(6, QStringLiteral("LAGER"), Settings::keepDocument, QStringLiteral("True"));
    InspectionSlipPrinter printer;
    QString note;
    const QStringList before = PrintedOutput::files(rawDir(), QStringLiteral("job_*.prn"));
    // The failure reaches the caller as a SilentAbort, not as a note.
    QVERIFY_THROWS_EXCEPTION(SilentAbort, printer.print(slipJob(ArticleData::kSlipId), m_fx.context(), note));
    QVERIFY(PrintedOutput::waitForQueue(rawQueue()));
    // The slip still reached the queue, and its PDF was written before the link failed.
    QCOMPARE(PrintedOutput::newFiles(rawDir(), QStringLiteral("job_*.prn"), before).size(), 1);
    QVERIFY(QFileInfo::exists(documents + QStringLiteral("/A-100/INV_47112 10-12-2024-15-42-07.pdf")));
    // The single message is the gateway's database error.
    QCOMPARE(m_fx.db().dialogs().messages().size(), 1);
    // The queries are closed even though print was left through an exception.
    for (const char *name : {"QryHelp", "qryPRUEFZETTEL", "qry1"})
        QVERIFY2(!m_fx.db().queries().query(QLatin1String(name)).isOpen(), name);
}

// QTEST_MAIN rather than the GUI-less main of the other two files; the printers here run inside
// the test process.
QTEST_MAIN(TestReportJobPrinting)
#include "TestReportJobPrinting.moc"
