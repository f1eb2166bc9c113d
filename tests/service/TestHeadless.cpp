#include "jobs/ServiceFixture.h"

#include "common/TestEnv.h"
#include "log/ProtocolLog.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QtTest/QTest>

#include <csignal>

namespace {

// Runs a copy of the binary from the fixture's folder (where the form-print program is looked
// for) with --headless on the fixture's configuration.
bool launch(ServiceFixture &f, QProcess &spoolex)
{
    const QString folder = f.folder();
    const QString binary = folder + QStringLiteral("/spoolex");
    if (!QFile::exists(binary) &&
        !QFile::copy(TestEnv::buildDir() + QStringLiteral("/src/app/spoolex"), binary))
        return false;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder);
    spoolex.setProcessEnvironment(environment);
    spoolex.setProcessChannelMode(QProcess::SeparateChannels);
    spoolex.start(binary,
                  {QStringLiteral("--headless"), QStringLiteral("/K=") + folder + QStringLiteral("/KELVOR"),
                   QStringLiteral("/U=NACHT")});
    return spoolex.waitForStarted();
}

// Starts the test database again when a test that stopped it ends, however it ends.
struct DatabaseBackOnExit
{
    ~DatabaseBackOnExit() { TestEnv::startMariaDb(); }
};

} // namespace

// The spoolex binary end to end: started with --headless on a configuration for the test
// MariaDB, it prints a job inserted while it runs and shuts down in order on SIGTERM.
class TestHeadless : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnv::exportToEnvironment(); }

    void printsAndShutsDownOnSigterm()
    {
        SPOOLEX_NEED_MARIADB();
        ServiceFixture f;
        QString why;
        QVERIFY2(f.setUp(&why, "[FrmMain]\r\nchkDruckJobDelete=0\r\n[Options]\r\nTimerInterval=2\r\n"
                               "chkShowProtChecked=1\r\n"),
                 qPrintable(why));
        const QString folder = f.folder();
        const QString protocolFile = folder + QStringLiteral("/SpoolexProtokoll.txt");
        {
            IniFile ini(f.iniPath());
            ini.writeString(QStringLiteral("Options"), QStringLiteral("editShowProtFile"), protocolFile);
            QVERIFY(ini.save());
            QFile protocol(protocolFile);
            QVERIFY(protocol.open(QIODevice::WriteOnly));
            protocol.write("01-12-2018 10:00:00:000:Programm beendet\r\n");
        }
        // The form-print program is looked for beside the running program file: run a copy of
        // the binary from the test's folder, next to a stand-in.
        const QString binary = folder + QStringLiteral("/spoolex");
        QVERIFY(QFile::copy(TestEnv::buildDir() + QStringLiteral("/src/app/spoolex"), binary));
        f.installStandInFormProgram();

        QProcess spoolex;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder);
        spoolex.setProcessEnvironment(environment);
        spoolex.setProcessChannelMode(QProcess::SeparateChannels);
        spoolex.start(binary, {QStringLiteral("--headless"),
                               QStringLiteral("/K=") + folder + QStringLiteral("/KELVOR"),
                               QStringLiteral("/U=NACHT")});
        QVERIFY(spoolex.waitForStarted());
        QByteArray output;
        QTRY_VERIFY_WITH_TIMEOUT((output += spoolex.readAllStandardOutput()).contains(":Programm gestartet"),
                                 10000);

        const int id = f.insertJob({0, QString(), 4711, 1, QDateTime::currentDateTime()});
        QElapsedTimer elapsed;
        elapsed.start();
        QTRY_VERIFY_WITH_TIMEOUT(f.row(id).value("PRINTSTATUS").toInt() == 1, 4000 + 1000);
        QVERIFY2(elapsed.elapsed() <= 4000 + 500, qPrintable(QString::number(elapsed.elapsed())));
        QCOMPARE(f.row(id).value("PRINTUSER").toString(), QStringLiteral("NACHT"));
        QCOMPARE(f.standInCalls().size(), 1);
        QVERIFY(f.standInCalls().first().contains(QStringLiteral("arg=/NR=4711")));

        ::kill(pid_t(spoolex.processId()), SIGTERM);
        QVERIFY(spoolex.waitForFinished(10000));
        QCOMPARE(spoolex.exitStatus(), QProcess::NormalExit);
        QCOMPARE(spoolex.exitCode(), 0);
        output += spoolex.readAllStandardOutput();
        QVERIFY(output.trimmed().endsWith(":Programm beendet"));

        QFile protocol(protocolFile);
        QVERIFY(protocol.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = protocol.readAll().split('\n');
        QVERIFY(lines.at(0).trimmed().endsWith(":Programm beendet"));
        // The update check at start only writes its lines: nobody is there to answer an offer.
        QVERIFY(lines.at(1).trimmed().endsWith(":Update-Check: Keine neuere Version verfügbar!"));
        QVERIFY(lines.at(2).trimmed().endsWith(
            (QStringLiteral(":Update-Check von Pfad \"") + folder + QStringLiteral("/update\"!")).toUtf8()));
        QVERIFY(lines.at(3).trimmed().endsWith(":Programm gestartet"));
        QVERIFY(lines.at(4).trimmed().endsWith("01-12-2018 10:00:00:000:Programm beendet"));

        const IniFile ini(f.iniPath());
        QVERIFY(ini.hasKey(QStringLiteral("FrmMain"), QStringLiteral("DatumVon")));
        QVERIFY(ini.hasKey(QStringLiteral("Options"), QStringLiteral("DruckFilterAbteilung")));
        QCOMPARE(ini.readInteger(QStringLiteral("Options"), QStringLiteral("TimerInterval"), 0), 2);
    }

    // The database server comes up seconds after the service: the service waits, connects,
    // finishes its start and prints the job queued meanwhile, without being restarted.
    void waitsForADatabaseThatStartsLater()
    {
        SPOOLEX_NEED_MARIADB();
        ServiceFixture f;
        QString why;
        QVERIFY2(f.setUp(&why, "[FrmMain]\r\nchkDruckJobDelete=0\r\n[Options]\r\nTimerInterval=2\r\n"),
                 qPrintable(why));
        f.installStandInFormProgram();
        const int id = f.insertJob({0, QString(), 4711, 1, QDateTime::currentDateTime()});
        const DatabaseBackOnExit databaseBack;
        QVERIFY2(TestEnv::stopMariaDb(&why), qPrintable(why));

        QProcess spoolex;
        QVERIFY(launch(f, spoolex));
        QByteArray output;
        QTRY_VERIFY_WITH_TIMEOUT(
            (output += spoolex.readAllStandardOutput()).contains(":Die Datenbank ist nicht erreichbar."),
            10000);
        QTest::qWait(3000);
        QCOMPARE(spoolex.state(), QProcess::Running);

        QVERIFY2(TestEnv::startMariaDb(&why), qPrintable(why));
        QVERIFY(f.reconnectDirect());
        QTRY_VERIFY_WITH_TIMEOUT(f.row(id).value("PRINTSTATUS").toInt() == 1, 10000);
        QCOMPARE(f.row(id).value("PRINTUSER").toString(), QStringLiteral("NACHT"));
        QCOMPARE(f.standInCalls().size(), 1);
        output += spoolex.readAllStandardOutput();
        QVERIFY2(output.contains(":Verbindung zur Datenbank hergestellt"), output.constData());

        ::kill(pid_t(spoolex.processId()), SIGTERM);
        QVERIFY(spoolex.waitForFinished(10000));
        QCOMPARE(spoolex.exitStatus(), QProcess::NormalExit);
        QCOMPARE(spoolex.exitCode(), 0);
    }

    // A box (here: the form-print program is missing) always shows on standard output, and is a
    // protocol line only with the protocol on. The protocol file is kept up to date while the
    // service runs, so a killed service leaves it behind.
    void boxesAndProtocolFile_data()
    {
        QTest::addColumn<bool>("protocolOn");
        QTest::newRow("protocol on") << true;
        QTest::newRow("protocol off") << false;
    }
    void boxesAndProtocolFile()
    {
        QFETCH(bool, protocolOn);
        SPOOLEX_NEED_MARIADB();
        ServiceFixture f;
        QString why;
        QVERIFY2(f.setUp(&why, QByteArray("[Options]\r\nTimerInterval=2\r\nchkShowProtChecked=") +
                                   (protocolOn ? "1" : "0") + "\r\n"),
                 qPrintable(why));
        const QString protocolFile = f.folder() + QStringLiteral("/SpoolexProtokoll.txt");
        {
            IniFile ini(f.iniPath());
            ini.writeString(QStringLiteral("Options"), QStringLiteral("editShowProtFile"), protocolFile);
            QVERIFY(ini.save());
        }
        const int id = f.insertJob({0, QString(), 4711, 1, QDateTime::currentDateTime()});
        const QByteArray box = "Das Programm \"MeridanFormPrint.exe\" wurde in";

        QProcess spoolex;
        QVERIFY(launch(f, spoolex));
        QTRY_VERIFY_WITH_TIMEOUT(f.row(id).value("PRINTSTATUS").toInt() == 2, 10000);
        QByteArray output;
        QTRY_VERIFY_WITH_TIMEOUT((output += spoolex.readAllStandardOutput()).contains(box), 5000);

        const auto protocolText = [&protocolFile] {
            QFile file(protocolFile);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        if (protocolOn) {
            // Within the auto-save delay, without any shutdown.
            QTRY_VERIFY_WITH_TIMEOUT(protocolText().contains(box), 10000);
            QVERIFY(protocolText().contains(":Programm gestartet"));
        } else {
            QTest::qWait(ProtocolLog::kDefaultAutoSaveDelayMs + 1000);
        }
        spoolex.kill();
        QVERIFY(spoolex.waitForFinished(10000));
        if (protocolOn)
            QVERIFY(protocolText().contains(box));
        else
            QVERIFY(!QFile::exists(protocolFile));
    }

    // SIGTERM while the start waits for the database ends the program at once, cleanly.
    void sigtermWhileWaitingForTheDatabase()
    {
        SPOOLEX_NEED_MARIADB();
        ServiceFixture f;
        QString why;
        QVERIFY2(f.setUp(&why, "[Options]\r\nTimerInterval=100\r\n"), qPrintable(why));
        const DatabaseBackOnExit databaseBack;
        QVERIFY2(TestEnv::stopMariaDb(&why), qPrintable(why));

        QProcess spoolex;
        QVERIFY(launch(f, spoolex));
        QByteArray output;
        QTRY_VERIFY_WITH_TIMEOUT(
            (output += spoolex.readAllStandardOutput()).contains(":Die Datenbank ist nicht erreichbar."),
            10000);
        QElapsedTimer elapsed;
        elapsed.start();
        ::kill(pid_t(spoolex.processId()), SIGTERM);
        QVERIFY(spoolex.waitForFinished(10000));
        QVERIFY2(elapsed.elapsed() < 2000, qPrintable(QString::number(elapsed.elapsed())));
        QCOMPARE(spoolex.exitStatus(), QProcess::NormalExit);
        QCOMPARE(spoolex.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(TestHeadless)
#include "TestHeadless.moc"
