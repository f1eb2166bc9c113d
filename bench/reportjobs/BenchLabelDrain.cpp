// Queues 1,000 barcode-label jobs (kind 7) in the test MariaDB and lets the service drain them
// through its polling cycles into the raw CUPS queue (which keeps each job's bytes), twice: once
// with the print queue held, for the service's own CPU per job, and once end to end. Prints jobs
// per second for the service's part (queue read, article query, template render, hand-over to
// CUPS, completion) and until CUPS has taken every job, the CPU of the scheduler and the
// database server per job, and the peak memory.
// Needs the test services (scripts/test-services.sh start).
#include "BenchDrain.h"
#include "BenchMemory.h"
#include "common/TestEnv.h"
#include "jobs/JobKind.h"
#include "jobs/ServiceFixture.h"
#include "platform/LocalTimeZone.h"
#include "reportjobs/FormFolders.h"
#include "reportjobs/ReportJobPrinters.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QThread>

#include <cstdio>
#include <ctime>

#include <unistd.h>

namespace {

constexpr int kJobs = 1000;

bool queueEmpty(const QString &queue)
{
    QProcess lpstat;
    lpstat.start(QStringLiteral("lpstat"), {QStringLiteral("-o"), queue});
    return lpstat.waitForFinished(10000) && lpstat.exitCode() == 0 &&
           lpstat.readAllStandardOutput().trimmed().isEmpty();
}

// CPU time in milliseconds of a test-service process and of its children that have ended (CUPS
// backends, one per job), read from /proc; -1 when the process is not there.
double serviceProcessCpuMs(const QString &pidFile)
{
    QFile file(pidFile);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray pid = file.readAll().trimmed();
    QFile stat(QStringLiteral("/proc/%1/stat").arg(QString::fromLatin1(pid)));
    if (pid.isEmpty() || !stat.open(QIODevice::ReadOnly))
        return -1;
    // The fields after the command name (which may hold blanks) start at the state, field 3.
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 15)
        return -1;
    const double ticks = double(fields.at(11).toLongLong() + fields.at(12).toLongLong() +
                                fields.at(13).toLongLong() + fields.at(14).toLongLong());
    return ticks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

// Counted without keeping the names: the folder holds every job of every earlier run, and a list
// of them would weigh on this process's peak memory.
int fileCount(const QString &folder)
{
    int count = 0;
    for (QDirIterator it(folder, {QStringLiteral("job_*.prn")}, QDir::Files); it.hasNext(); it.next())
        ++count;
    return count;
}

} // namespace

int main(int argc, char **argv)
{
    LocalTimeZone::readOncePerRun();
    TestEnv::exportToEnvironment();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QString why;
    if (!TestEnv::cupsAvailable(&why)) {
        std::fprintf(stderr, "bench_reportjobs_labels: %s\n", qPrintable(why));
        return 1;
    }
    const QString queue = TestEnv::value("SPOOLEX_TEST_RAW_PRINTER");
    const QString rawDir = TestEnv::value("SPOOLEX_TEST_RAW_DIR");

    ServiceFixture f;
    if (!f.setUpAndStart(&why, "[FrmMain]\r\nchkDruckJobDelete=1\r\ncheckBoxLieferschein=0\r\n"
                               "checkBoxEtiketten=1\r\n")) {
        std::fprintf(stderr, "bench_reportjobs_labels: %s\n", qPrintable(why));
        return 1;
    }
    registerReportJobPrinters(f.service().printers());

    const QString formPath = f.service().config().formPath;
    QDir().mkpath(FormFolders::folder(formPath, JobKind::BarcodeLabel));
    const QString templatePath =
        FormFolders::templatePath(formPath, JobKind::BarcodeLabel, QStringLiteral("Etikett.fr3"));
    if (!QFile::copy(TestEnv::sourceDir() + QStringLiteral("/tests/reportjobs/fixtures/Etikett.fr3"),
                     templatePath)) {
        std::fprintf(stderr, "bench_reportjobs_labels: cannot copy the template\n");
        return 1;
    }

    f.addDepartment(QStringLiteral("LAGER"));
    f.setParam(QStringLiteral("PrintPrn"), QStringLiteral("7LAGER"), queue);
    f.setParam(QStringLiteral("PrintFrm"), QStringLiteral("7LAGER"), QStringLiteral("Etikett.fr3"));
    f.setParam(QStringLiteral("PrintKop"), QStringLiteral("7LAGER"), QStringLiteral("1"));
    for (const char *table : {"mart", "marteinz", "setpos", "setkopf"})
        f.exec(QStringLiteral("DELETE FROM %1 WHERE 1=1").arg(QLatin1String(table)));
    f.exec(QStringLiteral("INSERT INTO mart (ArtNr, Typ, Bezeichnung, OBERGRUPPE) VALUES "
                          "('A-100', 'PAR 64', 'Scheinwerfer', 'Licht')"));
    f.exec(QStringLiteral("INSERT INTO marteinz (ARTNR, LFDNR, INVENTARNR, IDENTNR) "
                          "SELECT 'A-100', seq, CONCAT('INV ', seq), CONCAT('SN-', seq) FROM seq_1_to_%1")
               .arg(kJobs));
    const QString servicesDir = TestEnv::value("SPOOLEX_TEST_SERVICES_DIR");
    const QString cupsPidFile = servicesDir + QStringLiteral("/cups/cupsd.pid");
    const QString databasePidFile = servicesDir + QStringLiteral("/mariadb/mysqld.pid");
    const auto queueJobs = [&f]() {
        f.exec(QStringLiteral(
                   "INSERT INTO spoolex (PRINTSTATUS, ABTEILUNG, NUMMER, PRINTART, EINGANGSUSER, "
                   "EINGANGSDATUM, INVENTARNR) SELECT 0, 'LAGER', 0, 7, 'BENCH', '2018-12-24 08:00:00', "
                   "CONCAT('INV ', seq) FROM seq_1_to_%1")
                   .arg(kJobs));
        return f.count(QStringLiteral("1=1")) == kJobs;
    };
    const auto processCpuMs = [] {
        timespec now{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1.0e6;
    };
    bool allReceived = true;
    int left = 0;

    // First pass: the queue holds the jobs (cupsdisable) and its backend runs only afterwards,
    // so the service's CPU is measured without the test printer competing for the two cores
    // (on this machine they are threads of one core: a busy neighbour makes the same work
    // cost half as much CPU time again).
    if (!queueJobs()) {
        std::fprintf(stderr, "bench_reportjobs_labels: could not queue the jobs\n");
        return 1;
    }
    if (!queueEmpty(queue))
        std::fprintf(stderr, "bench_reportjobs_labels: the print queue was not empty at the start\n");
    int filesBefore = fileCount(rawDir);
    QProcess::execute(QStringLiteral("cupsdisable"), {queue});
    double cpuStart = processCpuMs();
    int cycles = drainQueue(f);
    const double heldCpuMs = processCpuMs() - cpuStart;
    left += f.count(QStringLiteral("1=1"));
    QProcess::execute(QStringLiteral("cupsenable"), {queue});
    QElapsedTimer waited;
    waited.start();
    while (!queueEmpty(queue) && waited.elapsed() < 300000)
        QThread::msleep(20);
    allReceived = allReceived && fileCount(rawDir) - filesBefore == kJobs;
    std::printf("labels: %d in %d cycle(s), print queue held\n", kJobs, cycles);
    std::printf("service CPU per label job: %.2f ms (this process only, the print queue held)\n",
                heldCpuMs / kJobs);

    // Second pass: end to end, the printing system working beside the service.
    if (!queueJobs()) {
        std::fprintf(stderr, "bench_reportjobs_labels: could not queue the jobs\n");
        return 1;
    }
    filesBefore = fileCount(rawDir);
    const double cupsCpuStart = serviceProcessCpuMs(cupsPidFile);
    const double databaseCpuStart = serviceProcessCpuMs(databasePidFile);
    QElapsedTimer timer;
    timer.start();
    cpuStart = processCpuMs();
    cycles = drainQueue(f);
    const qint64 serviceMs = timer.elapsed();
    const double serviceCpuMs = processCpuMs() - cpuStart;
    left += f.count(QStringLiteral("1=1"));
    // CUPS hands the jobs to the backend one after the other; wait (at most 5 minutes) for it.
    while (!queueEmpty(queue) && timer.elapsed() < 300000)
        QThread::msleep(20);
    const qint64 totalMs = timer.elapsed();
    const int received = fileCount(rawDir) - filesBefore;
    allReceived = allReceived && received == kJobs;
    const double cupsCpuEnd = serviceProcessCpuMs(cupsPidFile);
    const double databaseCpuEnd = serviceProcessCpuMs(databasePidFile);

    std::printf("labels: %d in %d cycle(s), %d left, %d received by the print queue\n", kJobs, cycles, left,
                received);
    std::printf("service: %lld ms, %.1f jobs per second\n", static_cast<long long>(serviceMs),
                kJobs * 1000.0 / double(qMax<qint64>(serviceMs, 1)));
    std::printf("service CPU per label job: %.2f ms (this process only, with the printing system at work "
                "beside it)\n",
                serviceCpuMs / kJobs);
    std::printf("until the print queue was empty: %lld ms, %.1f jobs per second\n",
                static_cast<long long>(totalMs), kJobs * 1000.0 / double(qMax<qint64>(totalMs, 1)));
    // On a machine of two cores the drain rate is bound by the sum of these and the service's CPU.
    if (cupsCpuStart >= 0 && cupsCpuEnd >= 0 && databaseCpuStart >= 0 && databaseCpuEnd >= 0)
        std::printf("CPU per label job elsewhere: CUPS scheduler and backends %.2f ms, database server "
                    "%.2f ms\n",
                    (cupsCpuEnd - cupsCpuStart) / kJobs, (databaseCpuEnd - databaseCpuStart) / kJobs);
    std::printf("peak memory: %ld KiB (resident now %ld KiB)\n", residentKiB("VmHWM:"),
                residentKiB("VmRSS:"));
    std::printf("boxes shown: %lld\n", static_cast<long long>(f.dialogs().messages().size()));
    for (const auto &message : f.dialogs().messages().mid(0, 3))
        std::printf("  box: %s\n", qPrintable(message.text));
    // Other programs of the test set load their own data into the same tables.
    for (const char *table : {"mart", "marteinz", "tarparam", "spoolex"})
        f.exec(QStringLiteral("DELETE FROM %1 WHERE 1=1").arg(QLatin1String(table)));
    return left == 0 && allReceived ? 0 : 1;
}
