// Fills SPOOLEX in the test MariaDB with 10,000 and then 100,000 rows of today and prints the
// time and memory of one queue refresh (failed-job count and queue query, rows read), then the
// service's own CPU time per idle polling tick over those rows (all printed, so the job loop has
// nothing to do) and what that makes of one core at the 2-second interval. The database server's
// CPU is not counted. Figures on a shared machine are noisy: each is the best of a few runs.
// Needs the test services (scripts/test-services.sh start).
#include "BenchMemory.h"

#include "common/TestEnv.h"
#include "platform/LocalTimeZone.h"
#include "jobs/ServiceFixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <ctime>

namespace {

// CPU time of this process (all threads) in milliseconds.
double processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1.0e6;
}

} // namespace

int main(int argc, char **argv)
{
    LocalTimeZone::readOncePerRun(); // as the program does
    QCoreApplication app(argc, argv);
    TestEnv::exportToEnvironment();
    ServiceFixture f;
    QString why;
    // Every kind, so the query has no kind condition.
    if (!f.setUpAndStart(
            &why, "[FrmMain]\r\ncheckBoxLadeliste=1\r\ncheckBoxRueckschein=1\r\ncheckBoxEtiketten=1\r\n"
                  "checkBoxQrEtiketten=1\r\ncheckBoxLadeschein=1\r\ncheckBoxPackzettel=1\r\n"
                  "checkBoxPruefzettel=1\r\n")) {
        std::fprintf(stderr, "bench_jobs_refresh: %s\n", qPrintable(why));
        return 1;
    }
    const QString today = f.clock().today().toString(QStringLiteral("yyyy-MM-dd"));
    int inserted = 0;
    for (const int rows : {10000, 100000}) {
        // Printed rows of today with filled columns, as a busy site's grid shows them.
        f.exec(
            QStringLiteral("INSERT INTO spoolex (PRINTSTATUS, ABTEILUNG, NUMMER, PRINTART, EINGANGSUSER, "
                           "EINGANGSDATUM, PRINTUSER, PRINTDATUM, PRINTUHRZEIT, DRUCKER, FORMULAR, HINWEIS, "
                           "INVENTARNR, FILIALE) SELECT 1, 'LAGER', seq, 1 + seq MOD 8, 'SCANNER', "
                           "'%1 08:00:00' + INTERVAL seq SECOND, 'MEIER', '%1', '08:05', 'Drucker1', "
                           "'Lieferschein.fr3', '', CONCAT('INV', seq), '01' FROM seq_1_to_%2")
                .arg(today)
                .arg(rows - inserted));
        inserted = rows;
        const long long count = f.count(QStringLiteral("1=1"));
        const long rssBefore = residentKiB("VmRSS:");
        QElapsedTimer timer;
        timer.start();
        double cpuBefore = processCpuMs();
        f.service().refreshJobQueue(false);
        double bestCpuMs = processCpuMs() - cpuBefore;
        qint64 bestMs = timer.elapsed();
        const long rssAfter = residentKiB("VmRSS:");
        for (int run = 0; run < 2; ++run) {
            timer.restart();
            cpuBefore = processCpuMs();
            f.service().refreshJobQueue(false);
            bestCpuMs = qMin(bestCpuMs, processCpuMs() - cpuBefore);
            bestMs = qMin(bestMs, timer.elapsed());
        }
        std::printf("rows %lld: refresh %lld ms (service CPU %.1f ms), %lld rows read, resident %ld -> %ld KiB "
                    "(+%ld), peak %ld KiB\n",
                    count, static_cast<long long>(bestMs), bestCpuMs,
                    static_cast<long long>(f.service().jobs().size()), rssBefore, rssAfter, rssAfter - rssBefore,
                    residentKiB("VmHWM:"));

        // Idle polling: whole ticks (failed-job count, queue query, job loop over printed rows).
        constexpr int kTicks = 5;
        double tickCpuMs = 1.0e9;
        qint64 tickWallMs = 0;
        for (int tick = 0; tick < kTicks; ++tick) {
            timer.restart();
            cpuBefore = processCpuMs();
            f.service().tick();
            tickCpuMs = qMin(tickCpuMs, processCpuMs() - cpuBefore);
            tickWallMs += timer.elapsed();
        }
        std::printf("rows %lld: idle tick %.1f ms service CPU (best of %d; %.1f ms wall on average), "
                    "%.2f %% of one core at a 2 s interval\n",
                    count, tickCpuMs, kTicks, double(tickWallMs) / kTicks, tickCpuMs / 2000.0 * 100.0);
    }
    return 0;
}
