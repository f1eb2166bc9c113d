// Queues 1,000 delivery notes in the test MariaDB, with a stand-in form-print program that exits
// at once, and drives polling cycles until the queue is empty. Prints jobs per second, statements
// per job (the server's statement counter) and the peak memory. Needs the test services
// (scripts/test-services.sh start).
#include "BenchDrain.h"
#include "BenchMemory.h"

#include "common/TestEnv.h"
#include "jobs/ServiceFixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>

#include <cstdio>

namespace {

constexpr int kJobs = 1000;

long long serverQuestions(ServiceFixture &f)
{
    QSqlQuery query(f.direct());
    query.exec(QStringLiteral("SHOW GLOBAL STATUS LIKE 'Questions'"));
    return query.next() ? query.value(1).toLongLong() : -1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TestEnv::exportToEnvironment();
    ServiceFixture f;
    QString why;
    if (!f.setUpAndStart(&why, "[FrmMain]\r\nchkDruckJobDelete=1\r\n")) {
        std::fprintf(stderr, "bench_jobs_cycle: %s\n", qPrintable(why));
        return 1;
    }
    QFile program(f.folder() + QStringLiteral("/MeridanFormPrint.exe"));
    program.open(QIODevice::WriteOnly);
    program.write("#!/bin/sh\nexit 0\n");
    program.close();
    program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    f.addDepartment(QStringLiteral("LAGER"));
    f.setParam(QStringLiteral("PrintPrn"), QStringLiteral("1LAGER"), QStringLiteral("Drucker1"));
    f.setParam(QStringLiteral("PrintFrm"), QStringLiteral("1LAGER"), QStringLiteral("LS.fr3"));
    f.exec(QStringLiteral(
               "INSERT INTO spoolex (PRINTSTATUS, ABTEILUNG, NUMMER, PRINTART, EINGANGSUSER, EINGANGSDATUM) "
               "SELECT 0, 'LAGER', seq, 1, 'BENCH', '2018-12-24 08:00:00' FROM seq_1_to_%1")
               .arg(kJobs));
    if (f.count(QStringLiteral("1=1")) != kJobs) {
        std::fprintf(stderr, "bench_jobs_cycle: could not queue the jobs\n");
        return 1;
    }

    // The counter query itself counts once per reading.
    const long long before = serverQuestions(f);
    QElapsedTimer timer;
    timer.start();
    const int cycles = drainQueue(f);
    const qint64 elapsedMs = timer.elapsed();
    const long long after = serverQuestions(f);
    const int left = f.count(QStringLiteral("1=1"));
    // Each loop round reads the queue size (one statement) and the counter is read twice.
    const long long statements = after - before - cycles - 1;

    std::printf("jobs: %d in %d cycle(s), %d left, %lld ms\n", kJobs, cycles, left,
                static_cast<long long>(elapsedMs));
    std::printf("jobs per second: %.1f\n", kJobs * 1000.0 / double(qMax<qint64>(elapsedMs, 1)));
    std::printf("statements per job: %.2f (%lld statements, cycle overhead included)\n",
                double(statements) / kJobs, statements);
    std::printf("peak memory: %ld KiB (resident now %ld KiB)\n", residentKiB("VmHWM:"),
                residentKiB("VmRSS:"));
    std::printf("boxes shown: %lld\n", static_cast<long long>(f.dialogs().messages().size()));
    return left == 0 ? 0 : 1;
}
