#include "jobs/ServiceFixture.h"

#include "common/TestEnv.h"

#include <QFile>
#include <QHash>
#include <QProcess>
#include <QtTest/QTest>

#include <csignal>
#include <memory>

namespace {

constexpr int kJobs = 600;

// The numbers the stand-in form-print program was called with, and how often.
QHash<int, int> printedNumbers(const QString &file)
{
    QHash<int, int> seen;
    QFile record(file);
    if (!record.open(QIODevice::ReadOnly))
        return seen;
    for (const QByteArray &line : record.readAll().split('\n')) {
        if (!line.isEmpty())
            ++seen[line.split(' ').first().toInt()];
    }
    return seen;
}

} // namespace

// Two headless services on one queue and one department, as on two print servers of a site:
// every job is printed once, and when one of them dies mid-drain the other prints the rest.
class TestSharedQueue : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnv::exportToEnvironment(); }

    void twoServicesDrainOneQueue_data()
    {
        QTest::addColumn<bool>("killOne");
        QTest::newRow("both run") << false;
        QTest::newRow("one killed mid-drain") << true;
    }
    void twoServicesDrainOneQueue()
    {
        QFETCH(bool, killOne);
        SPOOLEX_NEED_MARIADB();
        ServiceFixture f;
        QString why;
        QVERIFY2(f.setUp(&why, "[FrmMain]\r\nchkDruckJobDelete=0\r\n[Options]\r\nTimerInterval=2\r\n"),
                 qPrintable(why));
        const QString folder = f.folder();
        const QString record = folder + QStringLiteral("/printed.txt");
        // One line per call, written at once, so the two services' lines do not mix.
        f.installStandInFormProgram(
            0, "0.005",
            "for a in \"$@\"; do case \"$a\" in /NR=*) printf '%s %s\\n' \"${a#/NR=}\" "
            "\"$PPID\" >> \"$(dirname \"$0\")/printed.txt\";; esac; done");
        QString values;
        for (int number = 1; number <= kJobs; ++number) {
            values += QStringLiteral("%1(0, '', %2, 1, 'SCANNER', NOW())")
                          .arg(number == 1 ? QString() : QStringLiteral(","))
                          .arg(number);
        }
        QVERIFY(f.exec(QStringLiteral("INSERT INTO spoolex (PRINTSTATUS, ABTEILUNG, NUMMER, PRINTART, "
                                      "EINGANGSUSER, EINGANGSDATUM) VALUES ") +
                       values));

        const QString binary = folder + QStringLiteral("/spoolex");
        QVERIFY(QFile::copy(TestEnv::buildDir() + QStringLiteral("/src/app/spoolex"), binary));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder);
        std::unique_ptr<QProcess> services[2];
        const QString shortNames[2] = {QStringLiteral("EINS"), QStringLiteral("ZWEI")};
        for (int i = 0; i < 2; ++i) {
            services[i] = std::make_unique<QProcess>();
            services[i]->setProcessEnvironment(environment);
            services[i]->setStandardOutputFile(QProcess::nullDevice());
            services[i]->start(binary, {QStringLiteral("--headless"),
                                        QStringLiteral("/K=") + folder + QStringLiteral("/KELVOR"),
                                        QStringLiteral("/U=") + shortNames[i]});
            QVERIFY(services[i]->waitForStarted());
        }
        const auto stopAll = qScopeGuard([&services] {
            for (auto &service : services) {
                if (service->state() != QProcess::NotRunning) {
                    ::kill(pid_t(service->processId()), SIGTERM);
                    if (!service->waitForFinished(10000))
                        service->kill();
                }
            }
        });

        qint64 killedPid = 0;
        if (killOne) {
            QTRY_VERIFY_WITH_TIMEOUT(printedNumbers(record).size() >= kJobs / 4, 60000);
            killedPid = services[0]->processId();
            ::kill(pid_t(killedPid), SIGKILL);
            QVERIFY(services[0]->waitForFinished(5000));
        }
        QTRY_COMPARE_WITH_TIMEOUT(f.count(QStringLiteral("PRINTSTATUS=0")), 0, 120000);

        QCOMPARE(f.count(QStringLiteral("PRINTSTATUS=1")), kJobs);
        const int byFirst = f.count(QStringLiteral("PRINTUSER='EINS'"));
        const int bySecond = f.count(QStringLiteral("PRINTUSER='ZWEI'"));
        QCOMPARE(byFirst + bySecond, kJobs);
        QVERIFY2(byFirst > 0 && bySecond > 0, qPrintable(QStringLiteral("%1/%2").arg(byFirst).arg(bySecond)));

        // Give a stand-in started just before the end time to write its line.
        QTest::qWait(200);
        const QHash<int, int> printed = printedNumbers(record);
        QList<int> twice;
        for (int number = 1; number <= kJobs; ++number) {
            QVERIFY2(printed.value(number) > 0, qPrintable(QStringLiteral("job %1 not printed").arg(number)));
            if (printed.value(number) > 1)
                twice.append(number);
        }
        QCOMPARE(printed.size(), kJobs);
        // A service killed between calling the form-print program and completing the job leaves
        // that one job unprinted in the database: the other service prints it again. Nothing
        // else may be printed twice.
        QVERIFY2(twice.size() <= (killOne ? 1 : 0),
                 qPrintable(QStringLiteral("printed twice: %1").arg(twice.size())));
    }
};

QTEST_GUILESS_MAIN(TestSharedQueue)
#include "TestSharedQueue.moc"
