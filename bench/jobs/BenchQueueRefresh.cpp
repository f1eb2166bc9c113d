// Fills SPOOLEX in the test MariaDB with 10,000 and then 100,000 rows of today and prints the
// time and memory of one queue refresh (failed-job count and queue query, rows read).
// Needs the test services (scripts/test-services.sh start).
#include "BenchMemory.h"

#include "common/TestEnv.h"
#include "jobs/ServiceFixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

int main(int argc, char **argv)
{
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
        f.service().refreshJobQueue(false);
        const qint64 elapsedMs = timer.elapsed();
        const long rssAfter = residentKiB("VmRSS:");
        std::printf(
            "rows %lld: refresh %lld ms, %lld rows read, resident %ld -> %ld KiB (+%ld), peak %ld KiB\n",
            count, static_cast<long long>(elapsedMs), static_cast<long long>(f.service().jobs().size()),
            rssBefore, rssAfter, rssAfter - rssBefore, residentKiB("VmHWM:"));
    }
    return 0;
}
