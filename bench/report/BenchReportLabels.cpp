// Renders N labels (100 x 50 mm: one Code 128 of an inventory number, three text lines) into one
// PDF with our engine, and the same label with glabels-3-batch from an N-row CSV merge, each in
// a child process of its own, and prints labels per second and peak memory of both.
//
//   bench_report_labels [--count N] [--runs R] [--keep DIR]
//
// Each side runs R times (default 3), in turns; the fastest run and the highest peak memory
// count, so that other work on the machine disturbs the comparison as little as possible.
//
// glabels-3-batch comes from the Debian package "glabels"; without it only our figures print.
// Internal mode, used for the child process: bench_report_labels --render N OUT.pdf

#include "report/data/MemoryDataSet.h"
#include "report/Report.h"
#include "report/data/StandardDataSets.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

const QString labelTemplate =
    QStringLiteral(SPOOLEX_BENCH_SOURCE_DIR "/templates/Etiketten/Barcode-Etikett.fr3");
const QString glabelsDocument = QStringLiteral(SPOOLEX_BENCH_SOURCE_DIR "/bench/report/label-100x50.glabels");

struct Row
{
    QString inventory, name, type, maker, place;
};

Row row(int i)
{
    return {QStringLiteral("INV-%1").arg(i, 6, 10, QLatin1Char('0')),
            QStringLiteral("Hubwagen grün %1").arg(i), QStringLiteral("HW-2000"),
            QStringLiteral("Müller & Söhne"), QStringLiteral("R-%1").arg(i % 40, 2, 10, QLatin1Char('0'))};
}

int renderOurs(int count, const QString &pdf)
{
    QElapsedTimer timer;
    timer.start();
    const QStringList fields = StandardDataSets::articleFields();
    MemoryDataSet articles(StandardDataSets::articleName(), fields);
    for (int i = 1; i <= count; ++i) {
        const Row r = row(i);
        QVariantList values;
        for (const QString &f : fields) {
            if (f == QLatin1String("InventarNr"))
                values << r.inventory;
            else if (f == QLatin1String("Bezeichnung"))
                values << r.name;
            else if (f == QLatin1String("Typ"))
                values << r.type;
            else if (f == QLatin1String("ArtikelHersteller"))
                values << r.maker;
            else if (f == QLatin1String("EinzelartikelLagerort"))
                values << r.place;
            else
                values << QVariant();
        }
        articles.appendRow(values);
    }
    Report report;
    report.addDataSet(&articles);
    ReportResult result = report.loadFromFile(labelTemplate);
    if (result)
        result = report.prepare();
    const qint64 prepared = timer.elapsed();
    if (result)
        result = report.exportPdf(pdf);
    if (!result) {
        std::fprintf(stderr, "%s\n", qPrintable(result.message()));
        return 1;
    }
    std::printf("  engine: %d pages, layout %lld ms, layout and PDF %lld ms (after start-up)\n",
                report.pageCount(), prepared, timer.elapsed());
    return 0;
}

struct Run
{
    bool ok = false;
    double seconds = 0.0;
    long peakKiB = 0;
};

// Runs a program as a child process and measures its wall time and peak resident memory.
Run measure(const QStringList &command, bool quiet)
{
    Run run;
    std::vector<QByteArray> storage;
    std::vector<char *> argv;
    for (const QString &part : command)
        storage.push_back(part.toLocal8Bit());
    for (QByteArray &part : storage)
        argv.push_back(part.data());
    argv.push_back(nullptr);
    std::fflush(stdout);
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (quiet)
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return run;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return run;
    run.seconds = timer.nsecsElapsed() / 1e9;
    run.peakKiB = usage.ru_maxrss;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

bool writeGlabelsInput(const QDir &dir, int count, QString &document)
{
    QFile csv(dir.filePath(QStringLiteral("labels.csv")));
    if (!csv.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream out(&csv);
    out << "InventarNr,Bezeichnung,Typ,Hersteller,Lagerort\n";
    for (int i = 1; i <= count; ++i) {
        const Row r = row(i);
        out << r.inventory << ',' << r.name << ',' << r.type << ",\"" << r.maker << "\"," << r.place << '\n';
    }
    QFile source(glabelsDocument);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    QString text = QString::fromUtf8(source.readAll());
    text.replace(QStringLiteral("@CSV@"), csv.fileName());
    document = dir.filePath(QStringLiteral("label.glabels"));
    QFile target(document);
    if (!target.open(QIODevice::WriteOnly))
        return false;
    target.write(text.toUtf8());
    return true;
}

// Keeps the fastest run's time and the highest peak memory seen.
void keepBest(Run &best, const Run &run)
{
    if (!best.ok) {
        best = run;
        return;
    }
    best.seconds = std::min(best.seconds, run.seconds);
    best.peakKiB = std::max(best.peakKiB, run.peakKiB);
}

void print(const char *who, int count, const Run &run)
{
    std::printf("%-22s %8.3f s %10.0f labels/s %9.1f MiB peak\n", who, run.seconds, count / run.seconds,
                run.peakKiB / 1024.0);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && qstrcmp(argv[1], "--render") == 0) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        return renderOurs(QByteArray(argv[2]).toInt(), QString::fromLocal8Bit(argv[3]));
    }
    QCoreApplication app(argc, argv);
    int count = 1000;
    int runs = 3;
    QString keep;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--count"))
            count = std::max(1, args.at(i + 1).toInt());
        else if (args.at(i) == QLatin1String("--runs"))
            runs = std::max(1, args.at(i + 1).toInt());
        else if (args.at(i) == QLatin1String("--keep"))
            keep = args.at(i + 1);
    }
    QTemporaryDir temporary;
    const QDir dir(keep.isEmpty() ? temporary.path() : keep);
    if (!keep.isEmpty())
        QDir().mkpath(keep);

    std::printf("%d labels, 100 x 50 mm, Code 128 + three text lines, one PDF; best of %d runs each\n", count,
                runs);
    const QStringList oursCommand = {app.applicationFilePath(), QStringLiteral("--render"),
                                     QString::number(count), dir.filePath(QStringLiteral("spoolex.pdf"))};
    const QString glabels = QStandardPaths::findExecutable(QStringLiteral("glabels-3-batch"));
    QString document;
    if (!glabels.isEmpty() && !writeGlabelsInput(dir, count, document)) {
        std::fprintf(stderr, "cannot write the glabels input\n");
        return 1;
    }
    const QStringList theirCommand = {glabels, QStringLiteral("-o"),
                                      dir.filePath(QStringLiteral("glabels.pdf")), document};

    // The two run in turns, so that other work on the machine weighs on both alike.
    Run ours, theirs;
    bool theirsFailed = glabels.isEmpty();
    for (int i = 0; i < runs; ++i) {
        const Run a = measure(oursCommand, i > 0);
        if (!a.ok) {
            std::fprintf(stderr, "our render failed\n");
            return 1;
        }
        keepBest(ours, a);
        if (theirsFailed)
            continue;
        const Run b = measure(theirCommand, true);
        if (!b.ok) {
            theirsFailed = true;
            continue;
        }
        keepBest(theirs, b);
    }
    print("spoolex report engine", count, ours);
    if (glabels.isEmpty()) {
        std::printf("glabels-3-batch not installed (Debian package glabels): no comparison\n");
        return 0;
    }
    if (!theirs.ok) {
        std::printf("glabels-3-batch failed: no comparison\n");
        return 0;
    }
    print("glabels-3-batch", count, theirs);
    std::printf("rate %.1f x glabels (goal >= 40), memory %.3f of glabels (goal <= 0.05)\n",
                theirs.seconds / ours.seconds, double(ours.peakKiB) / double(theirs.peakKiB));
    return 0;
}
