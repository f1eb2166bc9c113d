#include "ServiceFixture.h"

#include "common/TestEnv.h"
#include "jobs/JobClaim.h"
#include "jobs/JobContext.h"
#include "jobs/JobKind.h"
#include "jobs/OrderSlipPrinter.h"
#include "jobs/PrintJob.h"
#include "sql/QueryRegistry.h"
#include "sql/SilentAbort.h"
#include "sql/SqlGateway.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QtTest/QTest>

namespace {

// A routine for kind 6 whose answer the test decides.
class FakePrinter : public JobPrinter
{
public:
    std::function<bool(const PrintJob &, QString &)> answer;
    QList<int> seen;
    bool print(const PrintJob &job, JobContext &, QString &lastErrorMessage) override
    {
        seen.append(job.id);
        return answer(job, lastErrorMessage);
    }
};

class RecordingRenderer : public OrderSlipRenderer
{
public:
    QList<OrderSlipData> seen;
    bool render(const PrintJob &, const OrderSlipData &order, JobContext &, QString &) override
    {
        seen.append(order);
        return true;
    }
};

QDateTime at(int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2018, 12, day), QTime(hour, minute));
}

} // namespace

class TestJobLoop : public QObject
{
    Q_OBJECT

private:
    ServiceFixture m_f;
    const QByteArray m_allKinds =
        "[FrmMain]\r\ncheckBoxLieferschein=1\r\ncheckBoxLadeliste=1\r\ncheckBoxRueckschein=1\r\n"
        "checkBoxLadeschein=1\r\ncheckBoxPackzettel=1\r\ncheckBoxPruefzettel=1\r\n"
        "checkBoxEtiketten=1\r\ncheckBoxQrEtiketten=1\r\n";

private slots:
    void initTestCase() { TestEnv::exportToEnvironment(); }

    // A printed job is deleted with the option on, otherwise marked with printer, form, operator
    // and the fixed clock's date and time.
    void printedJob_data()
    {
        QTest::addColumn<bool>("deleteAfterPrinting");
        QTest::newRow("delete") << true;
        QTest::newRow("keep") << false;
    }
    void printedJob()
    {
        QFETCH(bool, deleteAfterPrinting);
        START(QByteArray("[FrmMain]\r\nchkDruckJobDelete=") + (deleteAfterPrinting ? "1" : "0") + "\r\n");
        m_f.installStandInFormProgram();
        m_f.addDepartment(QStringLiteral("LAGER"));
        m_f.setParam(QStringLiteral("PrintPrn"), QStringLiteral("1LAGER"), QStringLiteral("Drucker1"));
        m_f.setParam(QStringLiteral("PrintFrm"), QStringLiteral("1LAGER"), QStringLiteral("LS.fr3"));
        const int id = m_f.insertJob({0, QStringLiteral("LAGER"), 4711, 1, at(24, 8)});

        m_f.service().tick();

        QCOMPARE(m_f.dialogs().messageTexts(), QStringList());
        QCOMPARE(m_f.standInCalls().size(), 1);
        QCOMPARE(m_f.completions().size(), 1);
        const QString sid = QString::number(id);
        if (deleteAfterPrinting) {
            QCOMPARE(m_f.completions().first(), QStringList{"delete from ~SPOOLEX where ID=" + sid});
            QCOMPARE(m_f.count(QStringLiteral("1=1")), 0);
            return;
        }
        QCOMPARE(m_f.completions().first(),
                 (QStringList{"update ~SPOOLEX set PRINTSTATUS = 1,", "DRUCKER='Drucker1',",
                              "FORMULAR='LS.fr3',", "HINWEIS='',", "PRINTUSER='MEIER',",
                              "PRINTDATUM='2018/12/24',", "PRINTUHRZEIT='13:05'", "where ID=" + sid}));
        const QVariantMap row = m_f.row(id);
        QCOMPARE(row.value("PRINTSTATUS").toInt(), 1);
        QCOMPARE(row.value("DRUCKER").toString(), QStringLiteral("Drucker1"));
        QCOMPARE(row.value("FORMULAR").toString(), QStringLiteral("LS.fr3"));
        QCOMPARE(row.value("HINWEIS").toString(), QString());
        QVERIFY(!row.value("HINWEIS").isNull());
        QCOMPARE(row.value("PRINTUSER").toString(), QStringLiteral("MEIER"));
        QCOMPARE(row.value("PRINTDATUM").toDate(), QDate(2018, 12, 24));
        QCOMPARE(row.value("PRINTUHRZEIT").toString(), QStringLiteral("13:05"));
    }

    // Jobs before an unknown department are handled, it and the jobs after it wait - also in the
    // next cycle; the note goes to the protocol (option on) and the job stays untouched.
    void unknownDepartmentEndsTheCycle()
    {
        START(m_allKinds + "chkDruckJobDelete=0\r\n");
        m_f.service().operatorSettings().protocolEnabled = true;
        m_f.addDepartment(QStringLiteral("LAGER"));
        const int before = m_f.insertJob({0, QStringLiteral("LAGER"), 1, 4, at(24, 1)});
        const int unknown = m_f.insertJob({0, QStringLiteral("lager"), 2, 4, at(24, 2)});
        const int after = m_f.insertJob({0, QStringLiteral("LAGER"), 3, 4, at(24, 3)});

        m_f.service().tick();
        QCOMPARE(m_f.row(before).value("PRINTSTATUS").toInt(), 1);
        QCOMPARE(m_f.row(unknown).value("PRINTSTATUS").toInt(), 0);
        QVERIFY(m_f.row(unknown).value("HINWEIS").isNull());
        QCOMPARE(m_f.row(after).value("PRINTSTATUS").toInt(), 0);
        QCOMPARE(m_f.service().protocol().lines().first().section(u':', 4),
                 QStringLiteral("* Abteilung \"lager\" nicht gefunden!"));
        QVERIFY(m_f.service().lastOutcome().stoppedAtDepartment);

        m_f.service().tick();
        QCOMPARE(m_f.row(after).value("PRINTSTATUS").toInt(), 0);
        QCOMPARE(m_f.completions().size(), 1);
        QCOMPARE(m_f.dialogs().messageTexts(), QStringList());
        // The same note for the same job is written once per run, not at every cycle.
        QCOMPARE(m_f.service().protocol().lines().filter(QStringLiteral("nicht gefunden")).size(), 1);
    }

    // The printing routine's check of the department the loop has just found for its job takes
    // the loop's answer; the next job's department is read again, so a department removed
    // meanwhile stops the cycle there.
    void departmentFoundForOneJobOnly()
    {
        START(m_allKinds + "chkDruckJobDelete=0\r\n");
        auto fake = std::make_unique<FakePrinter>();
        QList<bool> knownInRoutine;
        JobContext &context = *m_f.service().jobContext();
        fake->answer = [&](const PrintJob &job, QString &note) -> bool {
            m_f.exec(QStringLiteral("DELETE FROM tarparam WHERE PARAMNAME='PrintAbt'"));
            knownInRoutine.append(context.departmentKnown(job.department, note));
            return true;
        };
        FakePrinter *printer = fake.get();
        m_f.service().printers().registerPrinter(JobKind::InspectionSlip, std::move(fake));
        m_f.addDepartment(QStringLiteral("LAGER"));
        const int first = m_f.insertJob({0, QStringLiteral("LAGER"), 1, 6, at(24, 1)});
        const int second = m_f.insertJob({0, QStringLiteral("LAGER"), 2, 6, at(24, 2)});

        m_f.service().tick();
        QCOMPARE(printer->seen, QList<int>{first});
        QCOMPARE(knownInRoutine, QList<bool>{true});
        QCOMPARE(m_f.row(first).value("PRINTSTATUS").toInt(), 1);
        QCOMPARE(m_f.row(second).value("PRINTSTATUS").toInt(), 0);
        QVERIFY(m_f.service().lastOutcome().stoppedAtDepartment);
        // Outside a job every check reads the table.
        QString note;
        QVERIFY(!context.departmentKnown(QStringLiteral("LAGER"), note));
    }

    // Several services on one queue: a job claimed by another connection is left alone and
    // printed once that claim is gone; the service's own claims are released after each job.
    // [Options] Mehrplatz=0 claims nothing.
    void jobClaimedByAnotherService_data()
    {
        QTest::addColumn<QByteArray>("option");
        QTest::addColumn<bool>("claims");
        QTest::newRow("default") << QByteArray() << true;
        QTest::newRow("Mehrplatz=1") << QByteArray("[Options]\r\nMehrplatz=1\r\n") << true;
        QTest::newRow("Mehrplatz=0") << QByteArray("[Options]\r\nMehrplatz=0\r\n") << false;
    }
    void jobClaimedByAnotherService()
    {
        QFETCH(QByteArray, option);
        QFETCH(bool, claims);
        START(m_allKinds + "chkDruckJobDelete=0\r\n" + option);
        QCOMPARE(m_f.service().jobClaim() != nullptr, claims);
        m_f.addDepartment(QStringLiteral("LAGER"));
        const int first = m_f.insertJob({0, QStringLiteral("LAGER"), 1, 4, at(24, 1)});
        const int held = m_f.insertJob({0, QStringLiteral("LAGER"), 2, 4, at(24, 2)});
        const int last = m_f.insertJob({0, QStringLiteral("LAGER"), 3, 4, at(24, 3)});
        const auto lockStatement = [](bool claim, int id) {
            return (claim ? JobClaim::claimStatement(DatabaseType::MySQL, QString(), id)
                          : JobClaim::releaseStatement(DatabaseType::MySQL, QString(), id))
                .join(QStringLiteral("\r\n"));
        };
        QSqlQuery other(m_f.direct());
        QVERIFY(other.exec(lockStatement(true, held)) && other.next());
        QCOMPARE(other.value(0).toInt(), 1);

        m_f.service().tick();
        QCOMPARE(m_f.dialogs().messageTexts(), QStringList());
        QCOMPARE(m_f.row(first).value("PRINTSTATUS").toInt(), 1);
        QCOMPARE(m_f.row(held).value("PRINTSTATUS").toInt(), claims ? 0 : 1);
        QCOMPARE(m_f.row(last).value("PRINTSTATUS").toInt(), 1);
        if (!claims)
            return;
        // The service's claims are free again: another connection gets them at once.
        for (const int id : {first, last}) {
            QVERIFY(other.exec(lockStatement(true, id)) && other.next());
            QCOMPARE(other.value(0).toInt(), 1);
            QVERIFY(other.exec(lockStatement(false, id)));
        }

        QVERIFY(other.exec(lockStatement(false, held)));
        m_f.service().tick();
        QCOMPARE(m_f.row(held).value("PRINTSTATUS").toInt(), 1);
        QCOMPARE(m_f.completions().size(), 3);
    }

    // Another service completes a job after this one read the queue: the row read after the
    // claim shows it, and the job is neither printed nor completed a second time.
    void jobCompletedElsewhereAfterTheQueueRead_data()
    {
        QTest::addColumn<QString>("elsewhere");
        QTest::newRow("marked printed")
            << QStringLiteral("UPDATE spoolex SET PRINTSTATUS=1, PRINTUSER='ANDERER' WHERE ID=%1");
        QTest::newRow("failed") << QStringLiteral(
            "UPDATE spoolex SET PRINTSTATUS=2, PRINTUSER='ANDERER' WHERE ID=%1");
        QTest::newRow("deleted") << QStringLiteral("DELETE FROM spoolex WHERE ID=%1");
    }
    void jobCompletedElsewhereAfterTheQueueRead()
    {
        QFETCH(QString, elsewhere);
        START(m_allKinds + "chkDruckJobDelete=0\r\n");
        m_f.addDepartment(QStringLiteral("LAGER"));
        m_f.insertJob({0, QStringLiteral("LAGER"), 1, 4, at(24, 1)});
        const int second = m_f.insertJob({0, QStringLiteral("LAGER"), 2, 4, at(24, 2)});
        int completions = 0;
        m_f.service().jobContext()->completionObserver = [&](const QStringList &) {
            if (++completions == 1)
                QVERIFY(m_f.exec(elsewhere.arg(second)));
        };

        m_f.service().tick();
        QCOMPARE(m_f.dialogs().messageTexts(), QStringList());
        QCOMPARE(completions, 1);
        QCOMPARE(m_f.service().lastOutcome().printed, 1);
        if (!elsewhere.startsWith(QLatin1String("DELETE")))
            QCOMPARE(m_f.row(second).value("PRINTUSER").toString(), QStringLiteral("ANDERER"));
        QCOMPARE(m_f.service().jobClaim()->heldCount(), 0);
    }

    void statusesAndKinds()
    {
        START(m_allKinds + "chkDruckJobDelete=0\r\n");
        auto fake = std::make_unique<FakePrinter>();
        fake->answer = [](const PrintJob &, QString &note) {
            note = QString(280, u'n') + QStringLiteral("END");
            return false;
        };
        FakePrinter *printer = fake.get();
        m_f.service().printers().registerPrinter(JobKind::InspectionSlip, std::move(fake));
        m_f.addDepartment(QStringLiteral("LAGER"));
        m_f.setParam(QStringLiteral("PrintPrn"), QStringLiteral("9LAGER"), QStringLiteral("P9"));
        m_f.setParam(QStringLiteral("PrintFrm"), QStringLiteral("9LAGER"), QStringLiteral("F9"));
        m_f.setParam(QStringLiteral("PrintPrn"), QStringLiteral("4"), QStringLiteral("Ohne Abteilung"));

        const int printed = m_f.insertJob({1, QStringLiteral("LAGER"), 1, 4, at(24, 1)});
        const int failed = m_f.insertJob({2, QStringLiteral("LAGER"), 1, 4, at(24, 2)});
        const int nullStatus =
            m_f.insertJob({QVariant(QMetaType(QMetaType::Int)), QStringLiteral("LAGER"), 5, 4, at(24, 3)});
        const int kind9 = m_f.insertJob({0, QStringLiteral("LAGER"), 0, 9, at(24, 4)});
        const int longNote = m_f.insertJob({0, QStringLiteral("LAGER"), 0, 6, at(24, 5)});
        const int noDepartment = m_f.insertJob({0, QString(), 0, 4, at(24, 6)});

        m_f.service().tick();
        QCOMPARE(m_f.dialogs().messageTexts(), QStringList());

        // Rows with status 1 and 2 are skipped without a statement.
        QCOMPARE(m_f.completions().size(), 4);
        QCOMPARE(m_f.row(printed).value("PRINTUSER").toString(), QString());
        QVERIFY(m_f.row(failed).value("HINWEIS").isNull());

        // PRINTSTATUS NULL counts as not printed.
        QCOMPARE(m_f.row(nullStatus).value("PRINTSTATUS").toInt(), 1);

        // Unknown kind: failed, empty note, printer and form of key 9 + department.
        QVariantMap row = m_f.row(kind9);
        QCOMPARE(row.value("PRINTSTATUS").toInt(), 2);
        QCOMPARE(row.value("HINWEIS").toString(), QString());
        QCOMPARE(row.value("DRUCKER").toString(), QStringLiteral("P9"));
        QCOMPARE(row.value("FORMULAR").toString(), QStringLiteral("F9"));

        // A note of 283 characters is stored as its first 250.
        QCOMPARE(printer->seen, QList<int>{longNote});
        row = m_f.row(longNote);
        QCOMPARE(row.value("PRINTSTATUS").toInt(), 2);
        QCOMPARE(row.value("HINWEIS").toString(), QString(250, u'n'));

        // No department: passes the check (no department row with an empty name) and uses the
        // settings of the kind digit alone.
        row = m_f.row(noDepartment);
        QCOMPARE(row.value("PRINTSTATUS").toInt(), 1);
        QCOMPARE(row.value("DRUCKER").toString(), QStringLiteral("Ohne Abteilung"));

        QVERIFY(!m_f.service().cycleInProgress());
    }

    // An error escaping a routine cancels the cycle: it is shown, the job keeps its status, the
    // later jobs wait, and the next cycle starts afresh.
    void errorInRoutineCancelsTheCycle()
    {
        START(m_allKinds);
        auto fake = std::make_unique<FakePrinter>();
        int calls = 0;
        fake->answer = [&calls](const PrintJob &, QString &) -> bool {
            if (++calls == 1)
                throw std::runtime_error("Vorlage kaputt");
            return true;
        };
        m_f.service().printers().registerPrinter(JobKind::InspectionSlip, std::move(fake));
        QSignalSpy status(&m_f.service(), &Service::statusTextChanged);
        const int first = m_f.insertJob({0, QString(), 1, 6, at(24, 1)});
        const int second = m_f.insertJob({0, QString(), 2, 6, at(24, 2)});

        m_f.service().tick();
        QCOMPARE(m_f.dialogs().messageTexts(), QStringList{"Vorlage kaputt"});
        QCOMPARE(m_f.dialogs().messages().first().kind, MessageKind::Error);
        QCOMPARE(m_f.row(first).value("PRINTSTATUS").toInt(), 0);
        QCOMPARE(m_f.row(second).value("PRINTSTATUS").toInt(), 0);
        QVERIFY(!m_f.service().cycleInProgress());
        QCOMPARE(status.size(), 2);
        QCOMPARE(status.at(0).at(0).toString(), QStringLiteral("Prüfe Spoolex..."));
        QCOMPARE(status.at(1).at(0).toString(), QString());

        m_f.service().tick();
        QCOMPARE(m_f.count(QStringLiteral("1=1")), 0);
    }

    // A job printed just before the database went away is completed after the reconnect and is
    // not printed a second time; the reconnect is written to the protocol.
    void printedOnceAcrossDatabaseRestart_data()
    {
        QTest::addColumn<bool>("deleteAfterPrinting");
        QTest::newRow("delete") << true;
        QTest::newRow("keep") << false;
    }
    void printedOnceAcrossDatabaseRestart()
    {
        QFETCH(bool, deleteAfterPrinting);
        START(m_allKinds + "chkDruckJobDelete=" + (deleteAfterPrinting ? "1" : "0") + "\r\n");
        auto fake = std::make_unique<FakePrinter>();
        bool restarted = false;
        QString restartError;
        // Printing succeeds, then the server restarts before the job is marked.
        fake->answer = [&](const PrintJob &, QString &) {
            restarted = TestEnv::restartMariaDb(&restartError);
            return true;
        };
        FakePrinter *printer = fake.get();
        m_f.service().printers().registerPrinter(JobKind::InspectionSlip, std::move(fake));
        m_f.addDepartment(QStringLiteral("LAGER"));
        m_f.setParam(QStringLiteral("PrintPrn"), QStringLiteral("6LAGER"), QStringLiteral("Drucker1"));
        const int id = m_f.insertJob({0, QStringLiteral("LAGER"), 1, 6, at(24, 1)});

        m_f.service().tick();
        QVERIFY2(restarted, qPrintable(restartError));
        QVERIFY(m_f.reconnectDirect());
        QCOMPARE(printer->seen, QList<int>{id});
        QCOMPARE(m_f.row(id).value("PRINTSTATUS").toInt(), 0);
        QCOMPARE(m_f.dialogs().messages().size(), 1); // the lost connection, shown by the gateway
        QVERIFY(!m_f.service().cycleInProgress());

        m_f.service().tick();
        QCOMPARE(printer->seen, QList<int>{id});
        QCOMPARE(m_f.completions().size(), 2);
        QCOMPARE(m_f.completions().at(1), m_f.completions().at(0));
        if (deleteAfterPrinting) {
            QCOMPARE(m_f.row(id), QVariantMap());
        } else {
            const QVariantMap row = m_f.row(id);
            QCOMPARE(row.value("PRINTSTATUS").toInt(), 1);
            QCOMPARE(row.value("DRUCKER").toString(), QStringLiteral("Drucker1"));
            QCOMPARE(row.value("PRINTUSER").toString(), QStringLiteral("MEIER"));
        }
        const QStringList protocol = m_f.service().protocol().lines();
        QCOMPARE(protocol.filter(QStringLiteral(":Verbindung zur Datenbank wiederhergestellt")).size(), 1);
        QCOMPARE(m_f.dialogs().messages().size(), 1);

        m_f.service().tick();
        QCOMPARE(printer->seen, QList<int>{id});
        QCOMPARE(m_f.completions().size(), 2);
    }

    // A statement that fails because of the job's own values (not a lost connection) fails that
    // job with the error's text, cut to the note column, and the cycle goes on; the job is not
    // printed again at the next cycle.
    void jobValuesBreakAStatement_data()
    {
        QTest::addColumn<QString>("column"); // selected by the routine; breaks the statement
        QTest::addColumn<QString>("noteContains");
        QTest::newRow("unknown column") << QStringLiteral("NIXDA") << QStringLiteral("NIXDA");
        QTest::newRow("error longer than the note column") << QString(300, u'X') << QString(100, u'X');
    }
    void jobValuesBreakAStatement()
    {
        QFETCH(QString, column);
        QFETCH(QString, noteContains);
        START(m_allKinds + "chkDruckJobDelete=0\r\n");
        auto fake = std::make_unique<FakePrinter>();
        fake->answer = [&](const PrintJob &job, QString &) {
            if (job.number == 1) {
                JobContext &context = *m_f.service().jobContext();
                context.gateway.openQueryLines(
                    context.query(QStringLiteral("QryHelp")),
                    {"select " + column + " from ~SPOOLEX where ID=" + QString::number(job.id)});
            }
            return true;
        };
        FakePrinter *printer = fake.get();
        m_f.service().printers().registerPrinter(JobKind::InspectionSlip, std::move(fake));
        const int broken = m_f.insertJob({0, QString(), 1, 6, at(24, 1)});
        const int next = m_f.insertJob({0, QString(), 2, 6, at(24, 2)});

        m_f.service().tick();
        QCOMPARE(printer->seen, (QList<int>{broken, next}));
        QCOMPARE(m_f.dialogs().messages().size(), 1); // the gateway's box for the failed statement
        const QVariantMap row = m_f.row(broken);
        QCOMPARE(row.value("PRINTSTATUS").toInt(), 2);
        const QString note = row.value("HINWEIS").toString();
        QVERIFY2(note.contains(noteContains), qPrintable(note));
        QVERIFY(note.size() <= 250);
        QCOMPARE(m_f.row(next).value("PRINTSTATUS").toInt(), 1);
        QCOMPARE(m_f.service().lastOutcome().failed, 1);
        QCOMPARE(m_f.service().lastOutcome().printed, 1);

        m_f.service().tick();
        QCOMPARE(printer->seen.size(), 2);
        QCOMPARE(m_f.dialogs().messages().size(), 1);
    }

    // A completion that the database refuses for a reason other than the connection cannot work
    // at a later cycle either: the printed job is left alone for the run (one protocol note)
    // instead of being printed at every cycle; the jobs behind it go on.
    void completionRefusedForGood()
    {
        START(m_allKinds + "chkDruckJobDelete=0\r\n");
        m_f.service().operatorSettings().protocolEnabled = true;
        struct DropTrigger
        {
            ServiceFixture &f;
            ~DropTrigger() { f.exec(QStringLiteral("DROP TRIGGER IF EXISTS spoolex_refuse")); }
        } dropTrigger{m_f};
        QVERIFY(m_f.exec(QStringLiteral("CREATE TRIGGER spoolex_refuse BEFORE UPDATE ON spoolex FOR EACH ROW "
                                        "IF OLD.NUMMER = 666 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = "
                                        "'Aenderung verweigert'; END IF")));
        auto fake = std::make_unique<FakePrinter>();
        fake->answer = [](const PrintJob &, QString &) { return true; };
        FakePrinter *printer = fake.get();
        m_f.service().printers().registerPrinter(JobKind::InspectionSlip, std::move(fake));
        const int refused = m_f.insertJob({0, QString(), 666, 6, at(24, 1)});
        const int next = m_f.insertJob({0, QString(), 2, 6, at(24, 2)});

        m_f.service().tick();
        QCOMPARE(printer->seen, (QList<int>{refused, next}));
        QCOMPARE(m_f.row(refused).value("PRINTSTATUS").toInt(), 0);
        QCOMPARE(m_f.row(next).value("PRINTSTATUS").toInt(), 1);
        QCOMPARE(m_f.dialogs().messages().size(), 1);
        const QString notePrefix = QStringLiteral(":* Job %1 konnte nicht abgeschlossen werden").arg(refused);
        QCOMPARE(m_f.service().protocol().lines().filter(notePrefix).size(), 1);
        QVERIFY(m_f.service()
                    .protocol()
                    .lines()
                    .filter(notePrefix)
                    .first()
                    .contains(QStringLiteral("Aenderung verweigert")));

        m_f.service().tick();
        QCOMPARE(printer->seen.size(), 2);
        QCOMPARE(m_f.dialogs().messages().size(), 1);
        QCOMPARE(m_f.service().protocol().lines().filter(notePrefix).size(), 1);
    }

    // Order slips: the lookups resolve the order; a job number without row is no error.
    void orderSlips()
    {
        START(m_allKinds);
        auto renderer = std::make_shared<RecordingRenderer>();
        m_f.service().printers().registerPrinter(
            JobKind::VehicleLoadingSlip,
            std::make_unique<OrderSlipPrinter>(JobKind::VehicleLoadingSlip, renderer));
        m_f.service().printers().registerPrinter(
            JobKind::PackingSlip, std::make_unique<OrderSlipPrinter>(JobKind::PackingSlip, renderer));
        QVERIFY(m_f.exec("INSERT INTO ladefahrzeuge (ID, LADEFAHRZEUG_AUFTRNR) VALUES (12, 1000)"));
        QVERIFY(m_f.exec(
            "INSERT INTO maufko (AUFTRNR, ADRNR, ADRKURZNAME, ANSPRPARTNER, VERANSTNAME, VERANSTORT, "
            "STATUSTEXT, FILIALE) VALUES (1000, 77, 'Müller GmbH ', 'Frau Ünal', 'Messe', 'Köln', "
            "'offen', '01')"));
        m_f.insertJob({0, QString(), 12, 4, at(24, 1)});
        m_f.insertJob({0, QString(), 99, 5, at(24, 2)});

        m_f.service().tick();
        QCOMPARE(m_f.dialogs().messageTexts(), QStringList());
        QCOMPARE(m_f.count(QStringLiteral("1=1")), 0);
        QCOMPARE(renderer->seen.size(), 2);
        const OrderSlipData vehicle = renderer->seen.at(0);
        QCOMPARE(vehicle.orderNumber, 1000);
        QCOMPARE(vehicle.addressNumber, 77);
        QCOMPARE(vehicle.addressShortName, QStringLiteral("Müller GmbH"));
        QCOMPARE(vehicle.contactPerson, QStringLiteral("Frau Ünal"));
        QCOMPARE(vehicle.eventName, QStringLiteral("Messe"));
        QCOMPARE(vehicle.eventPlace, QStringLiteral("Köln"));
        QCOMPARE(vehicle.statusText, QStringLiteral("offen"));
        QCOMPARE(vehicle.branch, QStringLiteral("01"));
        const OrderSlipData missing = renderer->seen.at(1);
        QCOMPARE(missing.orderNumber, 0);
        QCOMPARE(missing.addressShortName, QString());
    }

    // The routine's own department check, for callers other than the loop.
    void orderSlipUnknownDepartment()
    {
        START(m_allKinds + "[Options]\r\n");
        m_f.service().operatorSettings().protocolEnabled = true;
        OrderSlipPrinter printer(JobKind::PackingSlip);
        PrintJob job;
        job.kind = JobKind::PackingSlip;
        job.department = QStringLiteral("NIRGENDS");
        QString note;
        QVERIFY(!printer.print(job, *m_f.service().jobContext(), note));
        QCOMPARE(note, QStringLiteral("Abteilung \"NIRGENDS\" nicht gefunden!"));
        QVERIFY(m_f.service().protocol().lines().first().endsWith(
            QStringLiteral(":* Abteilung \"NIRGENDS\" nicht gefunden!")));
    }
};

QTEST_GUILESS_MAIN(TestJobLoop)
#include "TestJobLoop.moc"
