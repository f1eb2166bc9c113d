/*
 * Tests the "Designer..." buttons of the form-settings page against the test MariaDB. open()
 * prepares the database rows and printer parameters, then builds the page with a fixed printer
 * list and a designer opener. The opener records each session in m_opened and runs m_whileOpen,
 * whose returned path counts as what the designer saved. A test sets m_whileOpen and form-list
 * text, clicks through clickDesigner, then checks the recorded sessions, the lists, the printed
 * output or the template cache. cleanup drops the page and recorded state after each test. The
 * product tables are emptied before each open and after the last test.
 */
#include "jobs/ServiceFixture.h"

#include "../reportjobs/PrintingFixture.h"
#include "report/Report.h"
#include "report/data/ReportDataSet.h"
#include "report/fr3/Fr3Reader.h"
#include "report/model/ReportTemplate.h"
#include "reportjobs/FormFolders.h"
#include "reportjobs/ReportJobPrinters.h"
#include "reportjobs/TemplateCache.h"
#include "sql/SqlGateway.h"
#include "ui/FormSettingsPage.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QMap>
#include <QPushButton>
#include <QtTest/QTest>

#include <memory>

namespace {

// The list every session's printerSource must return; sampleRowPerKind compares against it.
const QStringList kPrinters{QStringLiteral("HP LaserJet"), QStringLiteral("Etiketten-Zebra")};

// What the designer was opened with, taken while it was "open" (the data sets live only then).
struct Opened
{
    QString path;
    QString folder;
    QString printer;
    QStringList printers;
    // Only enabled sets are recorded, so a test can check which single set the designer offers for
    // a kind.
    QStringList enabled;          // names of the enabled data sets
    // Filled while the opener runs; the data sets can only be read during that time.
    QMap<QString, QString> first; // field values of the first row of the enabled data set
};

// Texts of all entries of a combo box, in their order, including entries not shown in its edit
// field.
QStringList entries(const QComboBox *box)
{
    QStringList result;
    for (int i = 0; i < box->count(); ++i)
        result << box->itemText(i);
    return result;
}

QString fixture(const QString &name)
{
    return TestEnv::sourceDir() + QStringLiteral("/tests/reportjobs/fixtures/") + name;
}

} // namespace

// "Designer..." on the form-settings page, on the test MariaDB, with a stand-in for the designer
// window that records what it was given.
class TestDesignerLaunch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();

    void buttonsOfSlipsAndBarcodeLabels();
    void sampleRowPerKind_data();
    void sampleRowPerKind();
    void templatePaths_data();
    void templatePaths();
    void savedTemplateIsListedAfterwards();
    void failingSampleStatementOpensNothing();
    void jobPrintsSavedTemplateWhileDesignerIsOpen();
    void saveOfSameSizeAndTimeReachesJobs();

private:
    bool open(const QByteArray &ini = {});
    void clearProductTables();
    QComboBox *formList(int kind) const
    {
        return m_page->findChild<QComboBox *>(QStringLiteral("cboDruForm_0%1").arg(kind));
    }
    // The kind's form folder under the configured form path, as FormFolders works it out; open()
    // requires those of kinds 6 and 7 to exist.
    QString folder(int kind) { return FormFolders::folder(m_f.service().config().formPath, kind); }
    // Clicks the kind's button and runs what the click queued.
    void clickDesigner(int kind);

    ServiceFixture m_f;
    // Rebuilt by each open() and dropped in cleanup, so no test sees another's lists or edit
    // texts.
    std::unique_ptr<FormSettingsPage> m_page;
    // One entry per time the designer was opened, in order.
    QList<Opened> m_opened;
    // Runs inside the stand-in designer; its result is the path "saved".
    std::function<QString(const DesignerSession &)> m_whileOpen;
};

void TestDesignerLaunch::initTestCase()
{
    TestEnv::exportToEnvironment();
}

void TestDesignerLaunch::cleanup()
{
    // The page goes first: its opener lambda captures this and writes into m_opened and
    // m_whileOpen.
    m_page.reset();
    m_opened.clear();
    m_whileOpen = {};
}

void TestDesignerLaunch::cleanupTestCase()
{
    // Other tests load their own data into the same product tables.
    if (TestEnv::mariaDbAvailable())
        clearProductTables();
}

void TestDesignerLaunch::clearProductTables()
{
    // WHERE 1=1 makes each DELETE explicitly remove every row of the table.
    for (const char *table : {"mart", "marteinz", "martbild", "pruefzettel", "setpos", "setkopf"})
        m_f.exec(QStringLiteral("DELETE FROM %1 WHERE 1=1").arg(QLatin1String(table)));
}

bool TestDesignerLaunch::open(const QByteArray &ini)
{
    QString why;
    // setUp applies the INI text given; an empty array leaves the fixture's own configuration.
    if (!m_f.setUp(&why, ini)) {
        qWarning("%s", qPrintable(why));
        return false;
    }
    clearProductTables();
    // INV-2 comes first in the table; INV-1 is the smallest number. Slip 9 is the highest.
    const bool data =
        m_f.exec(QStringLiteral("INSERT INTO mart (ArtNr, Bezeichnung, OBERGRUPPE) VALUES "
                                "('A-100', 'Scheinwerfer', 'Licht')")) &&
        m_f.exec(QStringLiteral("INSERT INTO marteinz (ARTNR, LFDNR, INVENTARNR, IDENTNR) VALUES "
                                "('A-100', 1, 'INV-2', 'SN-2'), ('A-100', 2, 'INV-1', 'SN-1')")) &&
        m_f.exec(QStringLiteral("INSERT INTO pruefzettel (ID, ARTNR, LFDNR, INVENTARNR, CHECK01_TEXT) VALUES "
                                "(9, 'A-100', 2, 'INV-1', 'Neu geprüft'), (7, 'A-100', 1, 'INV-2', 'Alt')"));
    if (!data)
        return false;
    m_f.addDepartment(QStringLiteral("LAGER"));
    // The default printer for each kind and department: the key is the kind number followed by the
    // department. Kind 7 expects Etiketten-Zebra and kind 6 expects HP LaserJet.
    m_f.setParam(QStringLiteral("PrintPrn"), QStringLiteral("7LAGER"), QStringLiteral("Etiketten-Zebra"));
    m_f.setParam(QStringLiteral("PrintPrn"), QStringLiteral("6LAGER"), QStringLiteral("HP LaserJet"));

    m_page = std::make_unique<FormSettingsPage>(m_f.service());
    m_page->setPrinterSource([] { return kPrinters; });
    m_page->setDesignerOpener([this](QWidget *, const DesignerSession &session) {
        Opened opened;
        opened.path = session.templatePath;
        opened.folder = session.templateFolder;
        opened.printer = session.defaultPrinter;
        // printerSource may be empty; in that case an empty list is recorded rather than calling
        // it.
        opened.printers = session.printerSource ? session.printerSource() : QStringList();
        for (ReportDataSet *set : session.dataSets) {
            if (!set->isEnabled())
                continue;
            opened.enabled << set->name();
            // The first field values are taken only when first() reports a row; a set with no rows
            // records its name but no values.
            if (set->first()) {
                for (const QString &field : set->fieldNames())
                    opened.first.insert(field, set->value(field).toString());
            }
        }
        m_opened << opened;
        // Without m_whileOpen, the empty path means nothing was saved.
        return m_whileOpen ? m_whileOpen(session) : QString();
    });
    // On a failed start, the texts of the dialogs shown are joined with '|' into the warning.
    if (!m_f.service().start()) {
        qWarning("start failed: %s", qPrintable(m_f.dialogs().messageTexts().join(u'|')));
        return false;
    }
    // The polling timer is stopped, so jobs print only where a test calls tick() itself.
    m_f.service().timer().stop();
    m_page->loadFromService();
    // The page has only loaded once the service started; the test also needs both folders in place
    // to copy templates into.
    return QDir(folder(7)).exists() && QDir(folder(6)).exists();
}

// The do/while(false) makes the macro one statement. Because QVERIFY returns from the caller on
// failure, it works only in void test functions.
#define OPEN(ini)                                                                                            \
    do {                                                                                                     \
        SPOOLEX_NEED_MARIADB();                                                                              \
        QVERIFY(open(ini));                                                                                  \
    } while (false)

void TestDesignerLaunch::clickDesigner(int kind)
{
    const QString name =
        kind == 7 ? QStringLiteral("btnEditReportEtikett") : QStringLiteral("btnEditReportPruefzettel");
    m_page->findChild<QPushButton *>(name)->click();
    // The click queues its work as meta-calls. Delivering them here means the designer has been
    // opened, and has returned, by the time clickDesigner ends.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

void TestDesignerLaunch::buttonsOfSlipsAndBarcodeLabels()
{
    OPEN({});
    const QList<QPair<QString, int>> buttons{{"btnEditReportPruefzettel", 6}, {"btnEditReportEtikett", 7}};
    for (const auto &[name, kind] : buttons) {
        auto *button = m_page->findChild<QPushButton *>(name);
        QVERIFY2(button, qPrintable(name));
        QCOMPARE(button->text(), QStringLiteral("Designer..."));
        QCOMPARE(button->toolTip(), QStringLiteral("Designer öffnen, ausgewählten Report ändern"));
        auto *group = m_page->findChild<QGroupBox *>(QStringLiteral("grpFormular_0%1").arg(kind));
        QCOMPARE(button->parentWidget(), group);
        // The accessible name is the group title followed by ": Designer...", so screen readers
        // can tell the two buttons apart.
        QCOMPARE(button->accessibleName(), group->title() + QStringLiteral(": Designer..."));
    }
    // The QR-code labels share the barcode labels' folder and button.
    for (int kind : {1, 2, 3, 4, 5, 8}) {
        auto *group = m_page->findChild<QGroupBox *>(QStringLiteral("grpFormular_0%1").arg(kind));
        QVERIFY(group->findChildren<QPushButton *>().isEmpty());
    }
}

void TestDesignerLaunch::sampleRowPerKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("dataSet");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("printer");
    QTest::newRow("label: smallest inventory number")
        << 7 << QStringLiteral("Einzelartikel") << QStringLiteral("SerienNr") << QStringLiteral("SN-1")
        << QStringLiteral("Etiketten-Zebra");
    QTest::newRow("inspection slip: highest ID")
        << 6 << QStringLiteral("Prüfzettel") << QStringLiteral("CHECK01_TEXT")
        << QStringLiteral("Neu geprüft") << QStringLiteral("HP LaserJet");
}

void TestDesignerLaunch::sampleRowPerKind()
{
    QFETCH(int, kind);
    QFETCH(QString, dataSet);
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, printer);
    OPEN({});
    clickDesigner(kind);
    QCOMPARE(m_opened.size(), 1);
    const Opened &opened = m_opened.first();
    QCOMPARE(opened.enabled, QStringList{dataSet});
    QCOMPARE(opened.first.value(field), value);
    QCOMPARE(opened.printer, printer);
    QCOMPARE(opened.printers, kPrinters);
    QCOMPARE(opened.folder, folder(kind));
    // Opening with the sample data shows no message.
    QCOMPARE(m_f.dialogs().messageTexts(), QStringList());
}

void TestDesignerLaunch::templatePaths_data()
{
    // `before`: the list's text at an earlier opening of the same designer ("-": none).
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected"); // file name in the kind's folder; empty: no template
    QTest::newRow("label chosen") << 7 << "-"
                                  << "Etikett.fr3"
                                  << "Etikett.fr3";
    QTest::newRow("label typed, not in the folder") << 7 << "-"
                                                    << "Fehlt.fr3"
                                                    << "Fehlt.fr3";
    QTest::newRow("label empty") << 7 << "-"
                                 << ""
                                 << "";
    QTest::newRow("label empty after another") << 7 << "Etikett.fr3"
                                               << ""
                                               << "";
    QTest::newRow("slip chosen") << 6 << "-"
                                 << "Pruefzettel.fr3"
                                 << "Pruefzettel.fr3";
    QTest::newRow("slip typed, not an entry") << 6 << "-"
                                              << "Fehlt.fr3"
                                              << "";
    QTest::newRow("slip not an entry: the last one opened") << 6 << "Pruefzettel.fr3"
                                                            << "Fehlt.fr3"
                                                            << "Pruefzettel.fr3";
}

void TestDesignerLaunch::templatePaths()
{
    QFETCH(int, kind);
    QFETCH(QString, before);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    OPEN({});
    // Each kind gets one template that exists, so a chosen entry can be told apart from a typed
    // name.
    QVERIFY(QFile::copy(fixture("Etikett.fr3"), folder(7) + QStringLiteral("/Etikett.fr3")));
    QVERIFY(QFile::copy(fixture("Pruefzettel.fr3"), folder(6) + QStringLiteral("/Pruefzettel.fr3")));
    m_page->fillLists();
    // When `before` is not "-", the designer is opened once with that text first. That makes this
    // opening the second, and the page may fall back to what was opened then.
    if (before != QLatin1String("-")) {
        formList(kind)->setEditText(before);
        clickDesigner(kind);
    }
    formList(kind)->setEditText(text);
    clickDesigner(kind);
    QCOMPARE(m_opened.size(), before == QLatin1String("-") ? 1 : 2);
    const QString path = m_opened.last().path;
    if (expected.isEmpty()) {
        QCOMPARE(path, QString());
    } else {
        QCOMPARE(QFileInfo(path).absoluteFilePath(),
                 QFileInfo(folder(kind) + u'/' + expected).absoluteFilePath());
        // A typed label name gives a path in the folder even though the file does not exist yet;
        // only Fehlt.fr3 is missing.
        QCOMPARE(QFileInfo::exists(path), expected != QLatin1String("Fehlt.fr3"));
    }
    // The list shows what it showed before.
    QCOMPARE(formList(kind)->currentText(), text);
}

void TestDesignerLaunch::savedTemplateIsListedAfterwards()
{
    OPEN({});
    QVERIFY(QFile::copy(fixture("Etikett.fr3"), folder(7) + QStringLiteral("/Etikett.fr3")));
    m_page->fillLists();
    formList(7)->setEditText(QStringLiteral("Neu.fr3"));
    // The designer writes a file under the typed name and returns its path, which counts as saved.
    m_whileOpen = [](const DesignerSession &session) {
        QFile::copy(fixture("Etikett.fr3"), session.templatePath);
        return session.templatePath;
    };
    clickDesigner(7);
    QCOMPARE(m_opened.size(), 1);
    // Both label lists read the folder again; the typed name is now the chosen entry.
    QCOMPARE(entries(formList(7)), (QStringList{"Etikett.fr3", "Neu.fr3"}));
    // The QR-code labels' list (kind 8) shows the same folder, and it is refreshed by the same
    // save.
    QCOMPARE(entries(formList(8)), entries(formList(7)));
    QCOMPARE(formList(7)->currentText(), QStringLiteral("Neu.fr3"));
    QCOMPARE(formList(7)->currentIndex(), 1);
}

void TestDesignerLaunch::failingSampleStatementOpensNothing()
{
    OPEN({});
    SqlGateway &gateway = *m_f.service().gateway();
    const SqlContext context = gateway.context();
    // The type is kept and the second value becomes "NIX_", which makes the sample statement fail.
    gateway.setContext(SqlContext{context.type, QStringLiteral("NIX_")});
    clickDesigner(7);
    // The context is restored before any check, so a failed QVERIFY cannot leave it broken for
    // cleanup.
    gateway.setContext(context);
    QVERIFY(m_opened.isEmpty());
    const QStringList shown = m_f.dialogs().messageTexts();
    QCOMPARE(shown.size(), 1);
    // The one message shown contains the failing statement; it has to mention the min(INVENTARNR)
    // sample query.
    QVERIFY2(shown.first().contains(QStringLiteral("min(INVENTARNR)")), qPrintable(shown.first()));
}

void TestDesignerLaunch::jobPrintsSavedTemplateWhileDesignerIsOpen()
{
    SPOOLEX_NEED_CUPS();
    // Delivery notes are off and labels are on, so the tick prints only the label job.
    OPEN("[FrmMain]\r\nchkDruckJobDelete=0\r\ncheckBoxLieferschein=0\r\ncheckBoxEtiketten=1\r\n");
    registerReportJobPrinters(m_f.service().printers());
    const QString path = folder(7) + QStringLiteral("/Etikett.fr3");
    QVERIFY(QFile::copy(fixture("Etikett.fr3"), path));
    // Test environment values: a raw print queue and the directory that receives its output files.
    const QString rawQueue = TestEnv::value("SPOOLEX_TEST_RAW_PRINTER");
    const QString rawDir = TestEnv::value("SPOOLEX_TEST_RAW_DIR");
    m_f.setParam(QStringLiteral("PrintPrn"), QStringLiteral("7LAGER"), rawQueue);
    m_f.setParam(QStringLiteral("PrintFrm"), QStringLiteral("7LAGER"), QStringLiteral("Etikett.fr3"));
    // Not the designer's sample article (INV-1).
    const int job = m_f.insertJob({0, QStringLiteral("LAGER"), 0, 7,
                                   QDateTime(QDate::currentDate(), QTime(8, 0)), QStringLiteral("INV-2")});
    m_page->fillLists();
    formList(7)->setEditText(QStringLiteral("Etikett.fr3"));

    // The file list is captured before printing, so newFiles counts only what this job produced.
    const QStringList before = PrintedOutput::files(rawDir, QStringLiteral("job_*.prn"));
    QString sampleAfterJob;
    m_whileOpen = [&](const DesignerSession &session) {
        // The operator's unsaved edit, held in memory only.
        ReportTemplate edited;
        // Reads the template into memory. An unreadable file returns an empty path, meaning
        // nothing was saved.
        if (!Fr3Reader().readFile(session.templatePath, edited))
            return QString();
        for (ReportObject &object : edited.pages.first().bands.first().objects) {
            if (object.name == QLatin1String("MemoGruppe"))
                object.text = QStringLiteral("ENTWURF");
        }
        // A polling tick while the designer is open prints the queued label.
        m_f.service().tick();
        ReportDataSet *article = session.dataSets.first();
        article->first();
        // The first row is read again after the job ran. The job must not have moved or refilled
        // the designer's data set.
        sampleAfterJob = article->value(QStringLiteral("InventarNr")).toString();
        // The edit is never written back, so the job must print the file as it is on disk.
        return QString();
    };
    clickDesigner(7);
    QCOMPARE(m_opened.size(), 1);
    // Waits until the queue is empty, so the output file exists before it is looked for.
    QVERIFY(PrintedOutput::waitForQueue(rawQueue));
    QCOMPARE(m_f.dialogs().messageTexts(), QStringList());
    QCOMPARE(m_f.row(job).value(QStringLiteral("PRINTSTATUS")).toInt(), 1);
    // The designer's data stayed as they were read.
    QCOMPARE(sampleAfterJob, QStringLiteral("INV-1"));

    const QStringList printed = PrintedOutput::newFiles(rawDir, QStringLiteral("job_*.prn"), before);
    QCOMPARE(printed.size(), 1);
    const QString text = PrintedOutput::pdfText(printed.first());
    // Text filled from the mart row shows that the job used the saved template with the database's
    // data.
    QVERIFY2(text.contains(QStringLiteral("Gruppe Licht / Scheinwerfer")), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("ENTWURF")), qPrintable(text));
    // The label carries the job's own article, not the sample's.
    QVERIFY2(text.contains(QStringLiteral("INV-2")), qPrintable(text));
}

void TestDesignerLaunch::saveOfSameSizeAndTimeReachesJobs()
{
    OPEN({});
    const QString path = folder(7) + QStringLiteral("/Etikett.fr3");
    QVERIFY(QFile::copy(fixture("Etikett.fr3"), path));
    // A job has printed the template: it is kept in memory.
    Report printed;
    // Loading once puts the template into the cache, as a job that printed it would.
    QVERIFY(TemplateCache::load(printed, path, {}));
    formList(7)->setEditText(QStringLiteral("Etikett.fr3"));
    // The designer saves a change of the same length, and the file keeps its time stamp (as on a
    // share that counts in whole seconds).
    m_whileOpen = [](const DesignerSession &session) {
        QFile file(session.templatePath);
        const QDateTime modified = QFileInfo(file).lastModified();
        file.open(QIODevice::ReadWrite);
        // "Gruppe " and "GRUPPE " have the same length, so the file keeps its size and needs no
        // truncation.
        const QByteArray changed = file.readAll().replace("Text=\"Gruppe ", "Text=\"GRUPPE ");
        file.seek(0);
        file.write(changed);
        file.flush();
        // The old time stamp is put back. Size and time now look unchanged, so only the designer's
        // save can tell the cache to reload.
        file.setFileTime(modified, QFileDevice::FileModificationTime);
        file.close();
        return session.templatePath;
    };
    clickDesigner(7);
    QCOMPARE(m_opened.size(), 1);
    Report next;
    QVERIFY(TemplateCache::load(next, path, {}));
    const ReportObject &memo = next.reportTemplate().pages.first().bands.first().objects.first();
    // The next load must give the changed text rather than the cached one.
    QVERIFY2(memo.text.startsWith(QStringLiteral("GRUPPE ")), qPrintable(memo.text));
}

QTEST_MAIN(TestDesignerLaunch)
#include "TestDesignerLaunch.moc"
