// The window's part of a polling tick with 10,000 and 100,000 rows: handing the refreshed rows to
// the job grid (model updated in place, search/sort proxy, a shown table view with a selected
// row) and painting it. Prints milliseconds per step and the peak memory; runs on Qt's offscreen
// platform, no database needed. The fetch of the rows is measured by bench_jobs_refresh.
#include "BenchMemory.h"

#include "ui/JobFilterProxy.h"
#include "ui/JobGridDelegate.h"
#include "ui/JobTableModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>

#include <cstdio>

namespace {

QList<PrintJob> makeJobs(int count)
{
    QList<PrintJob> jobs;
    jobs.reserve(count);
    const QDateTime start(QDate(2018, 12, 24), QTime(6, 0));
    for (int i = 0; i < count; ++i) {
        PrintJob job;
        job.id = i + 1;
        job.status = i % 10 == 0 ? 2 : (i % 3 == 0 ? 1 : 0);
        job.kind = i % 8 + 1;
        job.department = i % 2 ? QStringLiteral("LAGER") : QStringLiteral("VERSAND");
        job.number = 10000 + i;
        job.enteredBy = QStringLiteral("SCANNER1");
        job.enteredAt = start.addSecs(i);
        job.printer = QStringLiteral("Etiketten-Zebra");
        job.form = QStringLiteral("Barcode-Etikett.fr3");
        job.inventoryNumber = QStringLiteral("INV-%1").arg(i);
        job.note = job.status == 2 ? QStringLiteral("Drucker ausgeschaltet") : QString();
        job.copies = 1;
        job.branch = QStringLiteral("01");
        jobs.append(job);
    }
    return jobs;
}

template <typename F> double millis(F &&step)
{
    QElapsedTimer timer;
    timer.start();
    step();
    return double(timer.nsecsElapsed()) / 1e6;
}

void run(int rows)
{
    JobTableModel model;
    JobFilterProxy proxy;
    proxy.setSourceModel(&model);
    QTableView view;
    view.setItemDelegate(new JobGridDelegate(&view));
    view.setModel(&proxy);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.resize(1400, 700);
    view.show();
    QCoreApplication::processEvents();

    QList<PrintJob> jobs = makeJobs(rows);
    const double first = millis([&] {
        model.setJobs(jobs);
        QCoreApplication::processEvents();
    });
    view.selectRow(rows / 2);
    QCoreApplication::processEvents();
    // An unchanged queue: the service hands over the list the model already holds.
    const double unchanged = millis([&] {
        model.setJobs(jobs);
        QCoreApplication::processEvents();
    });
    // The same rows in a list of their own: every row compared.
    const QList<PrintJob> equalCopy(jobs.cbegin(), jobs.cend());
    const double unchangedCopy = millis([&] {
        model.setJobs(equalCopy);
        QCoreApplication::processEvents();
    });
    // A tick's usual news: one job printed, one new, one deleted.
    jobs[rows / 3].status = 1;
    jobs.removeAt(10);
    PrintJob fresh = jobs.last();
    fresh.id = rows + 1;
    jobs.append(fresh);
    const double changed = millis([&] {
        model.setJobs(jobs);
        QCoreApplication::processEvents();
    });
    const double search = millis([&] {
        proxy.setSearchText(QStringLiteral("ausgeschaltet"));
        QCoreApplication::processEvents();
    });
    const double searchCleared = millis([&] {
        proxy.setSearchText(QString());
        QCoreApplication::processEvents();
    });
    const double sort = millis([&] {
        proxy.cycleSort(JobTableModel::Number);
        proxy.cycleSort(JobTableModel::Number);
        QCoreApplication::processEvents();
    });
    const double sortedRefresh = millis([&] {
        model.setJobs(jobs);
        QCoreApplication::processEvents();
    });
    const double paint = millis([&] { view.viewport()->repaint(); });
    std::printf(
        "%7d rows: first fill %8.1f ms | refresh unchanged %6.1f ms (equal new list %6.1f ms) | "
        "refresh with 3 changes %6.1f ms | "
        "search %6.1f ms, cleared %6.1f ms | sort descending %6.1f ms, refresh sorted %6.1f ms | "
        "paint %5.1f ms\n",
        rows, first, unchanged, unchangedCopy, changed, search, searchCleared, sort, sortedRefresh, paint);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    run(10000);
    run(100000);
    std::printf("peak memory %ld KiB\n", residentKiB("VmHWM:"));
    return 0;
}
