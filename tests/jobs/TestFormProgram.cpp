#include "ServiceFixture.h"

#include "common/TestEnv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest/QTest>

namespace {
// Jobs are created at this time plus a few seconds, so each job has a distinct time; the recorded
// calls come back in that same order.
const QDateTime kMorning(QDate(2018, 12, 24), QTime(8, 0));
// Stored in HINWEIS of the failed job whether or not the operator takes the copy from the update
// folder.
const QString kMissingNote = QStringLiteral("Das Programm \"MeridanFormPrint.exe\" wurde nicht gefunden!");
} // namespace

class TestFormProgram : public QObject
{
    Q_OBJECT

private:
    // One fixture serves every slot, and each slot sets it up again through START.
    ServiceFixture m_f;
    // Enables kinds 1 to 3, which the arguments name LIEFERSCHEIN, LADELISTE and RUECKSCHEIN; the
    // tests append further sections to this text.
    const QByteArray m_kinds13 =
        "[FrmMain]\r\ncheckBoxLieferschein=1\r\ncheckBoxLadeliste=1\r\ncheckBoxRueckschein=1\r\n";

private slots:
    void initTestCase() { TestEnv::exportToEnvironment(); }

    // The program gets exactly the arguments of the composed text, runs in the configured program
    // folder, and its exit code is not examined.
    void argumentsAndWorkingFolder()
    {
        START(m_kinds13 + "[Options]\r\nProgTyp=1\r\n");
        m_f.installStandInFormProgram(3);
        m_f.addDepartment(QStringLiteral("LAGER"));
        // Settings are keyed by the kind digit followed by the department, so "1LAGER" applies
        // only to kind-1 jobs of LAGER.
        m_f.setParam(QStringLiteral("PrintPrn"), QStringLiteral("1LAGER"), QStringLiteral("Drucker 1"));
        m_f.setParam(QStringLiteral("PrintFrm"), QStringLiteral("1LAGER"), QStringLiteral("LS.fr3"));
        m_f.setParam(QStringLiteral("PrintKop"), QStringLiteral("1LAGER"), QStringLiteral("2"));
        // A copies value that is not a number; the third call shows it as /KOPIEN=0.
        m_f.setParam(QStringLiteral("PrintKop"), QStringLiteral("3LAGER"), QStringLiteral("zwei"));
        // Fields are status, department, job number, kind and creation time; status 0 marks a job
        // not yet printed.
        m_f.insertJob({0, QStringLiteral("LAGER"), 4711, 1, kMorning.addSecs(1)});
        m_f.insertJob({0, QStringLiteral("LAGER"), 12, 2, kMorning.addSecs(2)});
        m_f.insertJob({0, QStringLiteral("LAGER"), 13, 3, kMorning.addSecs(3)});

        // A single tick handles all three jobs in one cycle.
        m_f.service().tick();

        QCOMPARE(m_f.dialogs().messageTexts(), QStringList());
        // All three rows are gone after printing.
        QCOMPARE(m_f.count(QStringLiteral("1=1")), 0);
        const QList<QStringList> calls = m_f.standInCalls();
        QCOMPARE(calls.size(), 3);
        // The recorded working directory is compared in resolved form, while /K= carries the
        // folder exactly as the fixture gives it.
        const QString folder = QDir(m_f.folder()).canonicalPath();
        QCOMPARE(calls.at(0),
                 (QStringList{"cwd=" + folder, "arg=/K=" + m_f.folder() + "/KELVOR", "arg=/LIEFERSCHEIN",
                              "arg=/TARMO", "arg=/U=MEIER", "arg=/P=", "arg=/NR=4711", "arg=/AUTO",
                              "arg=/REPORT=LS.fr3", "arg=/DRUCKER=Drucker 1", "arg=/TITEL=", "arg=/KOPIEN=2",
                              "arg=/MAKEDOK"}));
        // No settings stored for the kind: empty printer and form, 0 copies; text copies give 0.
        QCOMPARE(calls.at(1), (QStringList{"cwd=" + folder, "arg=/K=" + m_f.folder() + "/KELVOR",
                                           "arg=/LADELISTE", "arg=/TARMO", "arg=/U=MEIER",
                                           "arg=/P=", "arg=/NR=12", "arg=/AUTO", "arg=/REPORT=",
                                           "arg=/DRUCKER=", "arg=/TITEL=", "arg=/KOPIEN=0", "arg=/MAKEDOK"}));
        // Only the kind and copies are checked here: "zwei" is not a number, so the copies come
        // out as 0.
        QVERIFY(calls.at(2).contains(QStringLiteral("arg=/RUECKSCHEIN")));
        QVERIFY(calls.at(2).contains(QStringLiteral("arg=/KOPIEN=0")));
    }

    // A missing program: the operator is told (or offered the copy from the update folder), and
    // the job is kept as failed with a note instead of being deleted unprinted.
    void missingProgram_data()
    {
        QTest::addColumn<bool>("inUpdateFolder");
        QTest::addColumn<int>("answer");
        // Without any copy the box offers only Ok; with a copy in the update folder it asks
        // Yes/No, and both answers are tested.
        QTest::newRow("nowhere") << false << int(DialogButton::Ok);
        QTest::newRow("update folder, no") << true << int(DialogButton::No);
        QTest::newRow("update folder, yes") << true << int(DialogButton::Yes);
    }
    void missingProgram()
    {
        QFETCH(bool, inUpdateFolder);
        QFETCH(int, answer);
        START(m_kinds13);
        const QString update = m_f.folder() + QStringLiteral("/update");
        if (inUpdateFolder) {
            // An empty file is enough for the program to count as present in the update folder;
            // the recorder writes its arguments to a .calls file beside itself.
            QFile(update + QStringLiteral("/MeridanFormPrint.exe")).open(QIODevice::WriteOnly);
            ServiceFixture::installRecorder(update + QStringLiteral("/NOVATE.EXE"));
        }
        // The scripted dialog returns this answer for the next box it is asked to show.
        m_f.dialogs().queueAnswer(DialogButton(answer));
        const int id = m_f.insertJob({0, QString(), 1, 2, kMorning});

        m_f.service().tick();

        // The box is a confirmation even when it offers only Ok.
        QCOMPARE(m_f.dialogs().messages().size(), 1);
        const ScriptedDialogs::Message box = m_f.dialogs().messages().first();
        QCOMPARE(box.kind, MessageKind::Confirmation);
        const QString programFolder = m_f.folder() + QDir::separator();
        if (inUpdateFolder) {
            QCOMPARE(box.buttons, DialogButton::Yes | DialogButton::No);
            QCOMPARE(
                box.text,
                "Das Programm \"MeridanFormPrint.exe\" wurde in \n\n\"" + programFolder +
                    "\"\n\nnicht gefunden, aber im Update-Ordner!\nWollen Sie diese Programmdatei "
                    "verwenden?\n(Bei \"Ja\" wird die Programmdatei in das Programmverzeichnis kopiert)");
        } else {
            QCOMPARE(box.buttons, DialogButtons(DialogButton::Ok));
            QCOMPARE(box.text, "Das Programm \"MeridanFormPrint.exe\" wurde in \n\n\"" + programFolder +
                                   "\"\n\nund im Update-Ordner nicht gefunden!\nWenden Sie sich an Ihren "
                                   "Administrator, um die Programmdatei zu installieren!");
        }
        // Even after Yes the job stays failed in this cycle; the copy comes from the updater, not
        // from a retry.
        const QVariantMap row = m_f.row(id);
        QCOMPARE(row.value("PRINTSTATUS").toInt(), 2);
        QCOMPARE(row.value("HINWEIS").toString(), kMissingNote);

        const QString updaterCalls = update + QStringLiteral("/NOVATE.EXE.calls");
        // On Yes the updater gets /ZMN /CP, the target path after /A= and the source after /N=.
        // QTRY_VERIFY polls because the updater may finish after tick() returns.
        if (answer == int(DialogButton::Yes)) {
            QTRY_VERIFY(QFile::exists(updaterCalls));
            QFile file(updaterCalls);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts),
                     (QStringList{"/ZMN", "/CP", "/A=" + programFolder + "MeridanFormPrint.exe",
                                  "/N=" + update + QDir::separator() + "MeridanFormPrint.exe"}));
        } else {
            // The short wait gives a late updater start time to write its file before its absence
            // is checked.
            QTest::qWait(50);
            QVERIFY(!QFile::exists(updaterCalls));
        }
    }

    // The file exists but holds text, so starting it fails; there is no dialog, and the job fails
    // with the start error as its note.
    void programCannotBeStarted()
    {
        START(m_kinds13);
        QFile program(m_f.folder() + QStringLiteral("/MeridanFormPrint.exe"));
        QVERIFY(program.open(QIODevice::WriteOnly));
        program.write("not a program");
        program.close();
        const int id = m_f.insertJob({0, QString(), 1, 1, kMorning});

        m_f.service().tick();

        QCOMPARE(m_f.dialogs().messageTexts(), QStringList());
        const QVariantMap row = m_f.row(id);
        QCOMPARE(row.value("PRINTSTATUS").toInt(), 2);
        QCOMPARE(row.value("HINWEIS").toString(),
                 QStringLiteral(
                     "Das Programm \"MeridanFormPrint.exe\" konnte nicht gestartet werden: Die Datei ist "
                     "nicht ausführbar."));
    }

    // A program ended by a signal, or killed when it runs past the configured limit, leaves its
    // job failed with a note instead of counting it as printed; the next job prints as usual.
    void crashOrTimeoutFailsTheJob_data()
    {
        // A marker file beside the program makes only the first call misbehave, so the second job
        // prints normally.
        QTest::addColumn<QByteArray>("firstCall"); // shell lines run on the first call only
        QTest::addColumn<QString>("note");
        // SIGSEGV appears in the note as signal 11.
        QTest::newRow("killed by a signal")
            << QByteArray("kill -SEGV $$")
            << "Das Programm \"MeridanFormPrint.exe\" ist abgestürzt (Signal 11); der Job wurde nicht "
               "gedruckt.";
        // exec replaces the shell with sleep, so stopping the process at the limit ends the sleep
        // itself.
        QTest::newRow("hangs past the limit")
            << QByteArray("exec sleep 60")
            << "Das Programm \"MeridanFormPrint.exe\" lief länger als 1 Sekunde und wurde abgebrochen "
               "(FormProgramTimeout); der Job wurde nicht gedruckt.";
    }
    void crashOrTimeoutFailsTheJob()
    {
        QFETCH(QByteArray, firstCall);
        QFETCH(QString, note);
        // A limit of one second, matching "1 Sekunde" in the expected note.
        START(m_kinds13 + "[Options]\r\nFormProgramTimeout=1\r\n");
        m_f.installStandInFormProgram(0, "0",
                                      "marker=\"$(dirname \"$0\")/first-call-done\"\n"
                                      "if [ ! -e \"$marker\" ]; then touch \"$marker\"; " +
                                          firstCall + "; fi");
        const int broken = m_f.insertJob({0, QString(), 1, 1, kMorning});
        const int next = m_f.insertJob({0, QString(), 2, 1, kMorning.addSecs(1)});
        QElapsedTimer elapsed;
        elapsed.start();

        m_f.service().tick();

        // Under 10 s shows that the 60 s sleep was cut short by the limit.
        QVERIFY2(elapsed.elapsed() < 10000, qPrintable(QString::number(elapsed.elapsed())));
        QCOMPARE(m_f.dialogs().messageTexts(), QStringList());
        // Both jobs reached the program: the failure of the first did not stop the cycle.
        QCOMPARE(m_f.standInCalls().size(), 2);
        const QVariantMap row = m_f.row(broken);
        QCOMPARE(row.value("PRINTSTATUS").toInt(), 2);
        QCOMPARE(row.value("HINWEIS").toString(), note);
        // An empty map means the second job was printed and its row deleted.
        QCOMPARE(m_f.row(next), QVariantMap());
        QVERIFY(!m_f.service().cycleInProgress());
    }

    // While the program runs the event loop goes on: ticks start no second cycle, and a shutdown
    // asked for meanwhile takes effect once the job is completed; later jobs wait.
    void waitKeepsTheCycleInProgress()
    {
        START(m_kinds13);
        // The single call must last long enough for at least three 50 ms pokes, as the check below
        // requires.
        m_f.installStandInFormProgram(0, "0.6");
        const int id = m_f.insertJob({0, QString(), 1, 1, kMorning});
        const int waiting = m_f.insertJob({0, QString(), 2, 1, kMorning.addSecs(1)});
        QSignalSpy finished(&m_f.service(), &Service::shutdownFinished);
        Service::ShutdownResult during = Service::ShutdownResult::Done;
        int ticksDuring = 0;
        QTimer poke;
        poke.setInterval(50);
        // The timer fires inside tick() while it waits for the program; pokes outside a running
        // cycle do nothing.
        QObject::connect(&poke, &QTimer::timeout, [&] {
            if (!m_f.service().cycleInProgress())
                return;
            ++ticksDuring;
            m_f.service().tick();
            // The third poke asks for shutdown while the job is still running, which must be
            // deferred.
            if (ticksDuring == 3)
                during = m_f.service().shutdown();
        });
        poke.start();

        // Returns only after the cycle and the deferred shutdown have finished.
        m_f.service().tick();
        poke.stop();

        QVERIFY(ticksDuring >= 3);
        QCOMPARE(during, Service::ShutdownResult::Deferred);
        // Only one call: the shutdown took effect after the first job, so the second job was never
        // started.
        QCOMPARE(m_f.standInCalls().size(), 1);
        QCOMPARE(m_f.row(id), QVariantMap()); // printed and deleted before the shutdown ran
        QCOMPARE(m_f.row(waiting).value("PRINTSTATUS").toInt(), 0); // left for the next run
        // The shutdown reports once, with success, and stops the service timer.
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().toBool(), true);
        QVERIFY(m_f.service().hasEnded());
        QVERIFY(!m_f.service().timer().isActive());
    }
};

QTEST_GUILESS_MAIN(TestFormProgram)
#include "TestFormProgram.moc"
