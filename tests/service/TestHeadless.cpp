#include "jobs/ServiceFixture.h"

#include "common/TestEnv.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QtTest/QTest>

#include <csignal>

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
};

QTEST_GUILESS_MAIN(TestHeadless)
#include "TestHeadless.moc"
