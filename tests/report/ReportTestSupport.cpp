/*
 * Finds test fixtures and templates under the source folder, builds sample data for any parsed
 * template, and runs external command-line tools that read PDF output back. Sample data comes from
 * scanning every band and object of a template for data-set aliases and the quoted field names
 * after them. aliasKey folds spellings that differ only in case onto the first one stored, so each
 * data set is created once. The PDF helpers all go through run, which starts a process, waits for
 * it and returns its standard output.
 */
#include "ReportTestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace ReportTestSupport {

namespace {

// The SPOOLEX_SOURCE_DIR variable overrides the compiled-in SPOOLEX_TEST_SOURCE_DIR. An empty
// variable counts as unset.
QString sourceDir()
{
    const QString fromEnv = qEnvironmentVariable("SPOOLEX_SOURCE_DIR");
    return fromEnv.isEmpty() ? QStringLiteral(SPOOLEX_TEST_SOURCE_DIR) : fromEnv;
}

// Templates spell a data set's name in varying case; the first spelling names the sample set.
QString aliasKey(const QHash<QString, QSet<QString>> &fields, const QString &alias)
{
    // A linear scan over the keys. Later spellings are mapped onto an existing key, so at most one
    // key per case-insensitive spelling is ever stored.
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        if (it.key().compare(alias, Qt::CaseInsensitive) == 0)
            return it.key();
    // An alias not seen before is used as given and becomes a new key.
    return alias;
}

void collectAliases(const ReportObject &o, QHash<QString, QSet<QString>> &fields, const QString &bandAlias)
{
    // Matches an alias followed by a dot and a quoted field, with optional spaces around the dot.
    // For example, Einzelartikel."InventarNr" captures Einzelartikel and InventarNr. Unicode
    // properties let \w match umlauts.
    static const QRegularExpression reference(QStringLiteral("([\\w]+)\\s*\\.\\s*\"([^\"]+)\""),
                                              QRegularExpression::UseUnicodePropertiesOption);
    // References may appear in the text, the expression or the file link, so all three are
    // searched.
    for (const QString &text : {o.text, o.expression, o.fileLink}) {
        auto it = reference.globalMatch(text);
        while (it.hasNext()) {
            const auto m = it.next();
            fields[aliasKey(fields, m.captured(1))].insert(m.captured(2));
        }
    }
    // A data-bound object uses its own data set name, or else the band's. Page-level objects pass
    // an empty band alias, so they count only when they name their own set.
    if (!o.dataField.isEmpty()) {
        const QString alias = o.dataSetName.isEmpty() ? bandAlias : o.dataSetName;
        if (!alias.isEmpty())
            fields[aliasKey(fields, alias)].insert(o.dataField);
    }
}

} // namespace

QString fixturesDir()
{
    return sourceDir() + QStringLiteral("/tests/report/fixtures");
}

QString templatesDir()
{
    return sourceDir() + QStringLiteral("/templates");
}

QStringList allTemplateFiles()
{
    QStringList files;
    for (const QString &dir : {fixturesDir(), templatesDir()}) {
        // Searches subfolders too and lists only files.
        QDirIterator it(dir, {QStringLiteral("*.fr3")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
    }
    // Sorted so that the test rows built from this list keep a stable order.
    files.sort();
    return files;
}

std::vector<std::unique_ptr<MemoryDataSet>> sampleDataFor(const ReportTemplate &report, const QString &value)
{
    QHash<QString, QSet<QString>> fields;
    for (const ReportPage &page : report.pages) {
        for (const ReportBand &band : page.bands) {
            if (!band.dataSetName.isEmpty())
                fields[aliasKey(fields, band.dataSetName)];
            for (const ReportObject &o : band.objects)
                collectAliases(o, fields, band.dataSetName);
        }
        for (const ReportObject &o : page.objects)
            collectAliases(o, fields, QString());
    }
    std::vector<std::unique_ptr<MemoryDataSet>> sets;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        // Field names are sorted so that the column order is stable. The order of the data sets
        // follows hash iteration.
        QStringList names(it.value().cbegin(), it.value().cend());
        names.sort();
        QVariantList row;
        // One copy of value per column: fields {A, B} give the single row [value, value].
        for (int i = 0; i < names.size(); ++i)
            row << value;
        sets.push_back(std::make_unique<MemoryDataSet>(it.key(), names, QList<QVariantList>{row}));
    }
    return sets;
}

bool haveTool(const QString &program)
{
    return !QStandardPaths::findExecutable(program).isEmpty();
}

QString run(const QString &program, const QStringList &arguments, bool *ok, int timeoutMs)
{
    QProcess process;
    process.start(program, arguments);
    // The process gets 10 s to start. finished is false if either wait times out, and
    // waitForFinished is skipped when the start fails.
    const bool finished = process.waitForStarted(10000) && process.waitForFinished(timeoutMs);
    if (ok)
        *ok = finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    // The output is returned even on failure, so it may be empty or partial. Callers that care
    // must check ok.
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString pdfText(const QString &pdf)
{
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

QStringList decodedCodes(const QString &pdf, int page)
{
    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("page"));
    // -singlefile writes only the given page to prefix.png, with no page-number suffix. The
    // temporary folder and the image are removed when the function returns.
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"),
                                     QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                     QString::number(page), QStringLiteral("-singlefile"), pdf, prefix});
    const QString out = run(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--nodbus"),
                                                        prefix + QStringLiteral(".png")});
    QStringList codes;
    // zbarimg prints each decoded code on its own line. Empty lines are skipped.
    for (const QString &line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        codes << line;
    return codes;
}

int pdfImageCount(const QString &pdf)
{
    const QString out = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    // Two header lines, then one line per image.
    return std::max(0, int(out.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size()) - 2);
}

int pdfPageCount(const QString &pdf)
{
    const QString out = run(QStringLiteral("pdfinfo"), {pdf});
    // -1 when the output has no Pages line, for example when pdfinfo could not run.
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(out);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

double inkCoverage(const QImage &image)
{
    if (image.isNull())
        return 0.0;
    // Converting to RGB32 lets each scanline be read as an array of QRgb.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    qint64 ink = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            if (qGray(line[x]) < 200)
                ++ink;
    }
    return double(ink) / (double(rgb.width()) * rgb.height());
}

} // namespace ReportTestSupport
