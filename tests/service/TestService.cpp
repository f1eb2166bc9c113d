/*
 * Drives one Service through a ServiceFixture and checks what it leaves behind: message boxes and
 * sounds caught by the fixture's dialogs, protocol lines, timer state, INI contents and the
 * PRINTSTATUS counts of the spoolex table. Each slot prepares the shared fixture from an INI text
 * through SET_UP, START or setUp. It may then seed departments and jobs or rewrite the INI. It
 * then calls start, tick, refreshJobQueue or shutdown in the order under test. Paths known only
 * after set-up go into the INI as placeholders, which fillInIni replaces before start reads the
 * file.
 */
#include "jobs/ServiceFixture.h"

#include "common/TestEnv.h"
#include "db/DatabaseConnection.h"
#include "jobs/JobKind.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest/QTest>

namespace {

// Builds a 2018 timestamp on the full hour, 08:00 unless given; at(12, 10, 0) is 10 Dec 2018
// 00:00, the first instant a "from 10.12.2018" filter still admits.
QDateTime at(int month, int day, int hour = 8)
{
    return QDateTime(QDate(2018, month, day), QTime(hour, 0));
}

// Returns the whole file as bytes; tests compare these snapshots before and after a shutdown to
// prove the INI was not rewritten.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

} // namespace

class TestService : public QObject
{
    Q_OBJECT

private:
    // One fixture reused by every slot; each slot prepares it again through SET_UP, START or setUp
    // before touching the service.
    ServiceFixture m_f;

    // Protocol lines have the form "23-12-2018 10:00:00:000:text", so the colon-separated field 4
    // onward is just the text, e.g. "Programm beendet".
    QStringList messages() const
    {
        QStringList result;
        // The const_cast is needed because service() is reached through a non-const fixture
        // reference while this helper is const.
        for (const QString &line : const_cast<ServiceFixture &>(m_f).service().protocol().lines())
            result.append(line.section(u':', 4));
        return result;
    }

    // Replaces a placeholder in the fixture's configuration file by a path known only after set-up.
    bool fillInIni(const QByteArray &placeholder, const QString &value)
    {
        // The whole file is read, every occurrence of the placeholder replaced, and the file
        // truncated and rewritten; false means an open failed or the write came up short.
        QFile ini(m_f.iniPath());
        if (!ini.open(QIODevice::ReadOnly))
            return false;
        QByteArray text = ini.readAll();
        ini.close();
        text.replace(placeholder, value.toUtf8());
        return ini.open(QIODevice::WriteOnly | QIODevice::Truncate) && ini.write(text) == text.size();
    }

private slots:
    // Runs once before the first test slot, so every service started later sees the test
    // environment.
    void initTestCase() { TestEnv::exportToEnvironment(); }

    // The sequence restores departments, settings and protocol, refreshes once without printing
    // and switches the timer on with the stored interval.
    void startUp()
    {
        // Fixed date filter from 01.12.2018, a 7-second timer, department filter 2 and the
        // protocol switched on, with its file left as a placeholder.
        SET_UP(
            "[FrmMain]\r\nchkImmerHeutigesDatum=0\r\nDatumVon=01.12.2018\r\n[Options]\r\nTimerInterval=7\r\n"
            "DruckFilterAbteilung=2\r\nchkShowProtChecked=1\r\neditShowProtFile=" +
            QByteArray("PROTFILE") + "\r\n");
        // The protocol file lies in the fixture's folder, known only now.
        const QString protocolFile = m_f.folder() + QStringLiteral("/prot.txt");
        QVERIFY(fillInIni("PROTFILE", protocolFile));
        QFile prot(protocolFile);
        QVERIFY(prot.open(QIODevice::WriteOnly));
        // An earlier run's last line, which start must restore below its own start line.
        prot.write("23-12-2018 10:00:00:000:Programm beendet\r\n");
        prot.close();
        // The filter list sorts names after an empty entry: "", "OST", "WEST", so filter index 2
        // selects WEST.
        m_f.addDepartment(QStringLiteral("WEST"));
        m_f.addDepartment(QStringLiteral("OST"));
        // Only the WEST job's id is kept; the OST job must be filtered out by the department
        // filter.
        const int id = m_f.insertJob({0, QStringLiteral("WEST"), 1, 1, at(12, 2)});
        m_f.insertJob({0, QStringLiteral("OST"), 1, 1, at(12, 2)});

        QVERIFY(m_f.service().start());

        QCOMPARE(m_f.dialogs().messageTexts(), QStringList());
        QVERIFY(m_f.service().timer().isActive());
        // TimerInterval is stored in seconds and the timer runs in milliseconds: 7 gives 7000.
        QCOMPARE(m_f.service().timer().interval(), 7000);
        QCOMPARE(m_f.service().departments().filterEntries(), (QStringList{"", "OST", "WEST"}));
        QCOMPARE(m_f.service().operatorSettings().departmentFilter, 2);
        QCOMPARE(messages(), (QStringList{"Programm gestartet", "Programm beendet"}));
        // One refresh without printing: the department filter's job is shown and still there.
        QCOMPARE(m_f.service().jobs().size(), 1);
        QCOMPARE(m_f.service().jobs().first().id, id);
        // Both jobs still have PRINTSTATUS=0, which shows the start-up refresh printed nothing.
        QCOMPARE(m_f.count(QStringLiteral("PRINTSTATUS=0")), 2);
    }

    // Start-up creates each kind's template folder; one that cannot be created is reported and
    // the service still starts polling.
    void startUpFormFolders()
    {
        SET_UP("[Path]\r\nForm=FORMROOT\r\n");
        const QTemporaryDir roots;
        // The parents "no/such" do not exist, and the test expects the creation of each kind's
        // folder below them to fail.
        const QString formRoot = roots.path() + QStringLiteral("/no/such/forms");
        QVERIFY(fillInIni("FORMROOT", formRoot));

        QVERIFY(m_f.service().start());
        QVERIFY(m_f.service().timer().isActive());
        const QStringList texts = m_f.dialogs().messageTexts();
        // Seven boxes, one per kind folder, the same seven checked after the second start.
        QCOMPARE(texts.size(), 7);
        QCOMPARE(texts.first(), QStringLiteral("Das Verzeichnis ") + formRoot +
                                    QStringLiteral("/Lieferschein\n konnte nicht angelegt werden!"));
        // Each failure message is accompanied by one sound.
        QCOMPARE(m_f.dialogs().soundCount(), 7);

        // With the root in place the next start creates them all, silently.
        QVERIFY(QDir().mkpath(formRoot));
        QString why;
        // A fresh set-up with the real path written directly, so no placeholder step is needed.
        QVERIFY2(m_f.setUp(&why, "[Path]\r\nForm=" + formRoot.toUtf8() + "\r\n"), qPrintable(why));
        QVERIFY(m_f.service().start());
        QCOMPARE(m_f.dialogs().messageTexts(), QStringList());
        for (const char *folder : {"Lieferschein", "Auftrag", "Rueckschein", "LagerFahrzeugLadeschein",
                                   "LagerPackzettel", "LagerPruefzettel", "Etiketten"})
            QVERIFY2(QFileInfo(formRoot + u'/' + QLatin1String(folder)).isDir(), folder);
    }

    // A protocol file that does not exist yet starts an empty protocol; the shutdown creates it.
    void startUpWithNewProtocolFile()
    {
        SET_UP("[Options]\r\nchkShowProtChecked=1\r\neditShowProtFile=PROTFILE\r\n");
        // The file neu.txt is deliberately not created before start.
        const QString protocolFile = m_f.folder() + QStringLiteral("/neu.txt");
        QVERIFY(fillInIni("PROTFILE", protocolFile));

        QVERIFY(m_f.service().start());
        QVERIFY(m_f.service().timer().isActive());
        QCOMPARE(m_f.dialogs().messageTexts(), QStringList());
        QCOMPARE(messages(), QStringList{"Programm gestartet"});
        // The enum is compared as int so QCOMPARE can print both values.
        QCOMPARE(int(m_f.service().shutdown()), int(Service::ShutdownResult::Done));
        // Shutdown writes the file with a closing line even though start found none to read.
        QVERIFY(readFile(protocolFile).contains(":Programm beendet\r\n"));
    }

    // Reloading the list selects a department by name (any case) and clears the filter's choice.
    void loadDepartments()
    {
        START("[Options]\r\nDruckFilterAbteilung=1\r\n");
        m_f.addDepartment(QStringLiteral("WEST"));
        m_f.addDepartment(QStringLiteral("OST"));
        m_f.addDepartment(QStringLiteral("NORD"));
        // Set by hand after start so the reset to -1 by loadDepartments is visible.
        m_f.service().operatorSettings().departmentFilter = 2;
        // Lower-case "west" still selects WEST, so names are matched without regard to case.
        m_f.service().loadDepartments(QStringLiteral("west"));
        QCOMPARE(m_f.service().departments().filterEntries(), (QStringList{"", "NORD", "OST", "WEST"}));
        QCOMPARE(m_f.service().departments().current()->name, QStringLiteral("WEST"));
        QCOMPARE(m_f.service().operatorSettings().departmentFilter, -1);
        // A name not in the list leaves index 0 selected, the empty entry.
        m_f.service().loadDepartments(QStringLiteral("SUED"));
        QCOMPARE(m_f.service().departments().currentIndex(), 0);
        // The entries are "", "NORD", "OST", "WEST": index 3 is WEST, while 4 and -1 lie outside
        // and give an empty text.
        QCOMPARE(m_f.service().departments().filterText(3), QStringLiteral("WEST"));
        QCOMPARE(m_f.service().departments().filterText(4), QString());
        QCOMPARE(m_f.service().departments().filterText(-1), QString());
    }

    void startEndsEarlyWithoutTimer_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("message");
        // Kept as int so QFETCH and the data table avoid registering the enum type.
        QTest::addColumn<int>("shutdownResult");
        // The settings were restored before the protocol step: they are stored at close, and the
        // protocol's folder does not exist either, which stops the shutdown.
        QTest::newRow("protocol file missing")
            << QByteArray("[Options]\r\nchkShowProtChecked=1\r\neditShowProtFile=/nonexistent/prot.txt\r\n")
            << "Die Protokolldatei" << int(Service::ShutdownResult::Failed);
    }
    // Each row sets up an INI that makes start fail. The test checks that no timer runs, that at
    // least one box was shown and, if a text is given, that the last box is an error containing
    // it.
    void startEndsEarlyWithoutTimer()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, message);
        QFETCH(int, shutdownResult);
        SET_UP(ini);
        QVERIFY(!m_f.service().start());
        QVERIFY(!m_f.service().timer().isActive());
        QVERIFY(!m_f.dialogs().messages().isEmpty());
        if (!message.isEmpty()) {
            QCOMPARE(m_f.dialogs().messages().last().kind, MessageKind::Error);
            QVERIFY2(m_f.dialogs().messages().last().text.contains(message),
                     qPrintable(m_f.dialogs().messages().last().text));
        }
        // Settings that were never (or only partly) restored are not written back over the stored ones.
        const QByteArray before = readFile(m_f.iniPath());
        const Service::ShutdownResult result = m_f.service().shutdown();
        QCOMPARE(int(result), shutdownResult);
        // The INI is compared only for rows without an expected message; the one row here carries
        // a message, so its stored settings may be rewritten.
        if (message.isEmpty())
            QCOMPARE(readFile(m_f.iniPath()), before);
    }

    // A database that is not there at start: its warning once, then a new attempt at every
    // polling interval; once it opens, the rest of the start-up runs and the service prints.
    void startWaitsForTheDatabase()
    {
        // The database file will be created in this folder only once the service is already
        // waiting.
        const QTemporaryDir later;
        const QString databaseFile = later.filePath(QStringLiteral("spoolex.sqlite"));
        const QString protocolFile = later.filePath(QStringLiteral("prot.txt"));
        QFile prot(protocolFile);
        QVERIFY(prot.open(QIODevice::WriteOnly));
        prot.write("23-12-2018 10:00:00:000:Programm beendet\r\n");
        prot.close();
        // The SQLite file does not exist yet. The timer is 2 s, the protocol is on, and
        // chkDruckJobDelete=0 keeps the printed row so its status can be read later.
        SET_UP("[Options]\r\nDatabaseDriverName=SQLITE\r\nDatabaseName=" + databaseFile.toUtf8() +
               "\r\nTimerInterval=2\r\nchkShowProtChecked=1\r\neditShowProtFile=" + protocolFile.toUtf8() +
               "\r\n[FrmMain]\r\nchkDruckJobDelete=0\r\n");
        m_f.installStandInFormProgram();
        QSignalSpy waiting(&m_f.service(), &Service::waitingForDatabaseChanged);
        QSignalSpy finished(&m_f.service(), &Service::startupFinished);

        // Start returns true while it waits: no timer and no completed start-up yet, one warning
        // box, one protocol line.
        QVERIFY(m_f.service().start());
        QVERIFY(m_f.service().waitingForDatabase());
        QVERIFY(!m_f.service().startupComplete());
        QVERIFY(!m_f.service().timer().isActive());
        QCOMPARE(waiting.size(), 1);
        QCOMPARE(finished.size(), 0);
        QCOMPARE(m_f.dialogs().messages().size(), 1);
        QCOMPARE(m_f.dialogs().messages().first().kind, MessageKind::Warning);
        QCOMPARE(messages(), QStringList{Service::waitingForDatabaseText(2)});

        // Attempts that fail add no box and, within a minute, no further line.
        QTest::qWait(2500);
        QVERIFY(m_f.service().waitingForDatabase());
        QCOMPARE(m_f.dialogs().messages().size(), 1);
        QCOMPARE(messages().size(), 1);

        {
            // A separate connection name keeps this test's handle apart from the service's
            // connection to the same file.
            QSqlDatabase db = TestEnv::openSqlite(QStringLiteral("arrives-later"), databaseFile);
            QVERIFY(db.isOpen());
            QSqlQuery insert(db);
            QVERIFY(
                insert.exec(QStringLiteral("INSERT INTO spoolex (PRINTSTATUS, ABTEILUNG, NUMMER, PRINTART) "
                                           "VALUES (0, '', 4711, 1)")));
        }
        // Up to 5 s for the next retry to open the file and finish start-up; the signal's argument
        // true marks success.
        QVERIFY(finished.wait(5000));
        QCOMPARE(finished.first().first().toBool(), true);
        QVERIFY(!m_f.service().waitingForDatabase());
        QVERIFY(m_f.service().startupComplete());
        QVERIFY(m_f.service().timer().isActive());
        // The second change is the waiting flag going back to false.
        QCOMPARE(waiting.size(), 2);
        // The lines written while waiting stay above the restored protocol.
        QCOMPARE(messages(), (QStringList{"Programm gestartet", Service::databaseConnectedText(),
                                          Service::waitingForDatabaseText(2), "Programm beendet"}));
        QCOMPARE(m_f.service().jobs().size(), 1);

        m_f.service().tick();
        QCOMPARE(m_f.dialogs().messages().size(), 1);
        QCOMPARE(m_f.standInCalls().size(), 1);
        {
            QSqlQuery status(QSqlDatabase::database(QStringLiteral("arrives-later")));
            QVERIFY(status.exec(QStringLiteral("SELECT PRINTSTATUS FROM spoolex WHERE NUMMER = 4711")));
            QVERIFY(status.next());
            QCOMPARE(status.value(0).toInt(), 1);
        }
        // Closing and removing the named connection releases the file before the temporary folder
        // is deleted.
        QSqlDatabase::database(QStringLiteral("arrives-later")).close();
        QSqlDatabase::removeDatabase(QStringLiteral("arrives-later"));
    }

    // Closing while the start waits for the database ends at once and writes none of the
    // settings, which were never read.
    void shutdownWhileWaitingForTheDatabase()
    {
        // An unreachable Database keeps the start in its waiting state.
        SET_UP("[Options]\r\nDatabase=NoSuchDsn\r\nTimerInterval=2\r\n");
        QVERIFY(m_f.service().start());
        QVERIFY(m_f.service().waitingForDatabase());
        const QByteArray before = readFile(m_f.iniPath());

        QCOMPARE(m_f.service().shutdown(), Service::ShutdownResult::Done);
        QVERIFY(m_f.service().hasEnded());
        QVERIFY(!m_f.service().waitingForDatabase());
        QCOMPARE(readFile(m_f.iniPath()), before);
        const int boxes = m_f.dialogs().messages().size();
        // Waiting past one 2-second interval with no new box shows the retries stopped with the
        // shutdown.
        QTest::qWait(2500);
        QCOMPARE(m_f.dialogs().messages().size(), boxes);
        QVERIFY(!m_f.service().connection()->isOpen());
    }

    // Date, department and kind filters; jobs without entry date always come, first.
    void filters_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QList<int>>("expected"); // job numbers in query order
        // The always-today box is off and the date filter starts on 10 Dec 2018. Job 1 (9 Dec)
        // falls before it, and job 3 (kind 7) is not among the kinds selected by default.
        const QByteArray date = "[FrmMain]\r\nchkImmerHeutigesDatum=0\r\nDatumVon=10.12.2018\r\n";
        QTest::newRow("date") << date << QList<int>{5, 2, 4};
        // With always-today set, only job 4 (24 Dec) and the undated job 5 remain, so the fixture
        // clock's day must lie after 10 Dec.
        QTest::newRow("today") << QByteArray(
                                      "[FrmMain]\r\nchkImmerHeutigesDatum=1\r\nDatumVon=10.12.2018\r\n")
                               << QList<int>{5, 4};
        // The list is "", "LAGER", so index 1 is LAGER; only job 2 remains, and the undated job 5
        // is dropped because its department is empty.
        QTest::newRow("department") << date + "[Options]\r\nDruckFilterAbteilung=1\r\n" << QList<int>{2};
        // Index 9 is outside the list and applies no department filter, giving the same result as
        // "date".
        QTest::newRow("department out of range") << date + "[Options]\r\nDruckFilterAbteilung=9\r\n"
                                                 << QList<int>{5, 2, 4};
        // These keys follow date's [FrmMain] header, so they land in that section; only job 3
        // (kind 7) passes when Etiketten alone is checked.
        QTest::newRow("kinds") << date + "checkBoxLieferschein=0\r\ncheckBoxEtiketten=1\r\n" << QList<int>{3};
        QTest::newRow("no kind") << date + "checkBoxLieferschein=0\r\n" << QList<int>{};
    }
    void filters()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QList<int>, expected);
        START(ini);
        m_f.addDepartment(QStringLiteral("LAGER"));
        // LAGER was added after START had loaded departments and settings, so both are reloaded
        // before the filter index can refer to it.
        m_f.service().loadDepartments(QString());
        m_f.service().operatorSettings() =
            OperatorSettings::load(IniFile(m_f.iniPath()), m_f.clock().today());
        m_f.insertJob({0, QString(), 1, 1, at(12, 9)});
        m_f.insertJob({0, QStringLiteral("LAGER"), 2, 1, at(12, 10, 0)});
        m_f.insertJob({0, QString(), 3, 7, at(12, 11)});
        m_f.insertJob({0, QString(), 4, 1, at(12, 24)});
        m_f.insertJob({0, QString(), 5, 1, QDateTime()});

        // Refreshing without printing leaves all five rows at PRINTSTATUS=0.
        m_f.service().refreshJobQueue(false);
        QList<int> numbers;
        for (const PrintJob &job : m_f.service().jobs())
            numbers.append(job.number);
        QCOMPARE(numbers, expected);
        QCOMPARE(m_f.count(QStringLiteral("PRINTSTATUS=0")), 5);
    }

    void tickLines()
    {
        START("[Options]\r\n");
        OperatorSettings &settings = m_f.service().operatorSettings();
        settings.protocolEnabled = true;
        const QDate dateFilter = settings.dateFrom;

        // Just after midnight of a new day: two ticks give a single "Ein neuer Tag!" line and
        // leave the date filter unchanged.
        m_f.clock().set(QDateTime(QDate(2018, 12, 25), QTime(0, 0, 1)));
        m_f.service().tick();
        m_f.service().tick();
        QCOMPARE(messages(), QStringList{"Ein neuer Tag!"});
        QCOMPARE(settings.dateFrom, dateFilter);

        // With no kind selected, each tick protocols a warning line, newest first, and the job
        // stays in the table unprocessed.
        settings.kinds.fill(false);
        m_f.insertJob({0, QString(), 1, 1, QDateTime()});
        m_f.service().tick();
        m_f.service().tick();
        QCOMPARE(messages().mid(0, 2),
                 (QStringList{"* Es ist KEIN Formular ausgewählt, siehe Formular-Einstellungen!",
                              "* Es ist KEIN Formular ausgewählt, siehe Formular-Einstellungen!"}));
        QCOMPARE(m_f.service().jobs().size(), 0);
        QCOMPARE(m_f.count(QStringLiteral("1=1")), 1);

        settings.protocolEnabled = false;
        // With the protocol switched off, a further day change adds no line, so the count stays at
        // 2 warnings plus 1 day line.
        m_f.clock().set(QDateTime(QDate(2018, 12, 26), QTime(0, 0, 1)));
        m_f.service().tick();
        QCOMPARE(messages().size(), 3);
    }

    void failedJobCount()
    {
        START("[FrmMain]\r\nchkDruckJobDelete=0\r\n");
        QSignalSpy count(&m_f.service(), &Service::failedJobCountChanged);
        // Status 2 is counted even though the entry date lies before the date filter.
        m_f.insertJob({2, QString(), 1, 1, at(1, 1)});    // before the date filter: counted anyway
        m_f.insertJob({0, QString(), 1, 9, QDateTime()}); // unknown kind, filtered out by the kinds
        // All kinds are selected so the kind-9 job enters processing; the count then rises from 1
        // to 2.
        m_f.service().operatorSettings().kinds.fill(true);
        m_f.service().tick(); // the kind-9 job fails in this cycle
        m_f.service().refreshJobQueue(false);
        QCOMPARE(count.size(), 2);
        QCOMPARE(count.at(0).at(0).toInt(), 1);
        QCOMPARE(count.at(1).at(0).toInt(), 2);
        QCOMPARE(m_f.service().failedJobCount(), 2);
    }

    // A failing queue query: the protocol line (whatever the option says), no processing, and a
    // tick while the error box is open does nothing.
    void queueQueryFailure()
    {
        START("[Options]\r\n");
        m_f.insertJob({0, QString(), 1, 1, QDateTime()});
        // Renaming the entry-date column makes the queue query fail.
        QVERIFY(m_f.exec("ALTER TABLE spoolex CHANGE EINGANGSDATUM EINGANGSDATUM_X DATETIME NULL"));
        // The destructor renames the column back even when a failed QCOMPARE returns early from
        // the slot.
        struct Restore
        {
            ServiceFixture &f;
            ~Restore() { f.exec("ALTER TABLE spoolex CHANGE EINGANGSDATUM_X EINGANGSDATUM DATETIME NULL"); }
        } restore{m_f};
        int nestedTicks = 0;
        // Simulates timer ticks arriving while the error box is open; the hook runs only once, so
        // the nested tick opened no second box.
        m_f.dialogs().whileOpen = [&] {
            if (nestedTicks++ < 3)
                m_f.service().tick();
        };

        m_f.service().tick();
        QCOMPARE(nestedTicks, 1);
        QCOMPARE(m_f.dialogs().messages().size(), 1);
        QVERIFY(m_f.dialogs().messages().first().text.contains(QStringLiteral("EINGANGSDATUM")));
        QCOMPARE(
            messages(),
            QStringList{"Bei der Abfrage der Druckjobs  ist ein Fehler aufgetreten.Operation abgebrochen"});
        // The job stays at status 0 because nothing was processed.
        QCOMPARE(m_f.count(QStringLiteral("PRINTSTATUS=0")), 1);
        QVERIFY(!m_f.service().cycleInProgress());
    }

    // Settings written at close in their sections; protocol saved with the last line on top;
    // connection closed.
    // An SQLite file is served by one service: a second one on the same file ends its start with
    // a message naming the first; the shutdown of the first frees the file.
    void oneServicePerSqliteFile()
    {
        const QTemporaryDir dir;
        const QString databaseFile = dir.filePath(QStringLiteral("spoolex.sqlite"));
        {
            // Creates the SQLite file and closes and removes this connection, so only the service
            // holds the file when it starts.
            QSqlDatabase db = TestEnv::openSqlite(QStringLiteral("one-per-file"), databaseFile);
            QVERIFY(db.isOpen());
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("one-per-file"));
        SET_UP("[Options]\r\nDatabaseDriverName=SQLITE\r\nDatabaseName=" + databaseFile.toUtf8() + "\r\n");
        QVERIFY(m_f.service().start());
        QVERIFY(m_f.service().startupComplete());

        // A second service with its own folders and dialogs but the fixture's clock, pointed by
        // the same INI at the same database file.
        ServiceEnvironment environment;
        environment.arguments = {QStringLiteral("/K=") + m_f.folder() + QStringLiteral("/KELVOR")};
        environment.folders.commonDocuments = m_f.folder() + QStringLiteral("/common");
        environment.folders.windows = m_f.folder();
        environment.folders.program = m_f.folder();
        ScriptedDialogs dialogs;
        Service second(environment, dialogs, m_f.clock());
        QSignalSpy finished(&second, &Service::startupFinished);
        // The failed start still emits startupFinished once and shows one error naming the first
        // service's process id and host.
        QVERIFY(!second.start());
        QCOMPARE(finished.size(), 1);
        QCOMPARE(dialogs.messageTexts(),
                 QStringList{Service::databaseFileInUseText(databaseFile, QCoreApplication::applicationPid(),
                                                            QSysInfo::machineHostName())});
        QCOMPARE(dialogs.messages().first().kind, MessageKind::Error);

        QCOMPARE(m_f.service().shutdown(), Service::ShutdownResult::Done);
        // Creating the lock file succeeds with no wait only if the first service's shutdown
        // released it.
        QLockFile probe(databaseFile + QStringLiteral(".spoolex-lock"));
        QVERIFY(probe.tryLock(0));
    }

    void shutdownStoresSettingsAndProtocol()
    {
        START("[Options]\r\n");
        OperatorSettings &settings = m_f.service().operatorSettings();
        settings.timerInterval = 9;
        settings.setKindSelected(JobKind::PackingSlip, true);
        settings.protocolEnabled = true;
        settings.protocolFile = m_f.folder() + QStringLiteral("/prot.txt");
        m_f.service().protocol().addLine(QStringLiteral("vorher"));

        QCOMPARE(m_f.service().shutdown(), Service::ShutdownResult::Done);
        QVERIFY(m_f.service().hasEnded());
        QVERIFY(!m_f.service().timer().isActive());
        QVERIFY(!m_f.service().connection()->isOpen());
        // The date passed is only the day that load uses as today; the values checked come from
        // the written INI.
        const OperatorSettings stored = OperatorSettings::load(IniFile(m_f.iniPath()), QDate(2019, 1, 1));
        QCOMPARE(stored.timerInterval, 9);
        QVERIFY(stored.kindSelected(JobKind::PackingSlip));
        QVERIFY(stored.protocolEnabled);
        const QStringList lines =
            QString::fromLatin1(readFile(settings.protocolFile)).split(QStringLiteral("\r\n"));
        // Newest first: the closing line is on top and the earlier "vorher" below it.
        QVERIFY(lines.at(0).endsWith(QStringLiteral(":Programm beendet")));
        QVERIFY(lines.at(1).endsWith(QStringLiteral(":vorher")));
        // Ticks after the end do nothing.
        m_f.service().tick();
        QCOMPARE(m_f.dialogs().messageTexts(), QStringList());
    }

    // A failed settings write is shown and stops the shutdown before the protocol is saved.
    void shutdownStopsAtFailedSettingsWrite()
    {
        START("[Options]\r\n");
        OperatorSettings &settings = m_f.service().operatorSettings();
        settings.protocolEnabled = true;
        settings.protocolFile = m_f.folder() + QStringLiteral("/prot.txt");
        // The configuration file turns into a folder: nothing can be written there now.
        QVERIFY(QFile::remove(m_f.iniPath()));
        QVERIFY(QDir().mkdir(m_f.iniPath()));

        QCOMPARE(m_f.service().shutdown(), Service::ShutdownResult::Failed);
        QCOMPARE(m_f.dialogs().messageTexts(),
                 QStringList{"In " + m_f.service().config().iniPath + " kann nicht geschrieben werden"});
        QCOMPARE(m_f.dialogs().messages().first().kind, MessageKind::Error);
        // The protocol is not saved because the shutdown stopped at the settings write.
        QVERIFY(!QFile::exists(settings.protocolFile));
        // The service keeps running with an active timer after the failed shutdown.
        QVERIFY(!m_f.service().hasEnded());
        QVERIFY(m_f.service().timer().isActive());
    }
};

// Provides main with a QCoreApplication and no GUI; the moc include is needed because the Q_OBJECT
// class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestService)
#include "TestService.moc"
