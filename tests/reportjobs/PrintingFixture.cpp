/*
 * Builds a full job context on a test database for printing tests and offers helpers to inspect
 * what was printed. open closes any earlier state, opens the database with the article data,
 * points the config at a temporary form folder, resets the clock, copies the fixture templates
 * into their kind folders, then creates the protocol, parameter table and JobContext that refers
 * to them. close takes these down in reverse, context first. The PrintedOutput helpers run lpstat,
 * pdfinfo, pdftotext, pdftoppm and zbarimg and parse their text output.
 */
#include "PrintingFixture.h"

#include "common/TestEnv.h"
#include "jobs/DepartmentFormSettings.h"
#include "reportjobs/FormFolders.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QThread>

bool PrintingFixture::open(const QString &backend, QString *why)
{
    // Closing first lets open() be called again on the same fixture.
    close();
    // why is written without a null check, so callers must pass a string.
    if (!m_dir.isValid()) {
        *why = QStringLiteral("no temporary folder");
        return false;
    }
    if (!m_db.open(backend, why))
        return false;
    if (!ArticleData::load(m_db)) {
        *why = QStringLiteral("cannot load the article data");
        return false;
    }
    m_config = StartupConfig();
    m_config.formPath = m_dir.filePath(QStringLiteral("Formulare"));
    m_config.shortName = QStringLiteral("TEST");
    m_config.databaseType = m_db.type();
    m_settings = OperatorSettings();
    m_settings.protocolEnabled = true;
    // Resets the clock to its start instant, so a test that moved it does not affect the next
    // open.
    m_clock.set(QDateTime(QDate(2024, 12, 10), QTime(15, 42, 7)));
    QDir().mkpath(m_config.formPath);
    if (!FormFolders::ensureAll(m_config.formPath, m_db.dialogs())) {
        *why = QStringLiteral("cannot create the form folders");
        return false;
    }
    const QString fixtures = TestEnv::sourceDir() + QStringLiteral("/tests/reportjobs/fixtures/");
    const QList<QPair<int, QString>> templates = {
        {7, QStringLiteral("Etikett.fr3")},     {7, QStringLiteral("QR-Etikett.fr3")},
        {7, QStringLiteral("Kaputt.fr3")},      {7, QStringLiteral("EAN-Etikett.fr3")},
        {6, QStringLiteral("Pruefzettel.fr3")}, {4, QStringLiteral("Ladeschein.fr3")},
        {5, QStringLiteral("Packzettel.fr3")},  {7, QStringLiteral("Schleife.fr3")},
        {7, QStringLiteral("QR-zu-klein.fr3")},
    };
    for (const auto &[kind, name] : templates) {
        const QString target = FormFolders::templatePath(m_config.formPath, kind, name);
        // QFile::copy does not overwrite an existing file, so a leftover copy is removed first.
        QFile::remove(target);
        if (!QFile::copy(fixtures + name, target)) {
            *why = QStringLiteral("cannot copy the template ") + name;
            return false;
        }
    }
    // Created after database and config, since the context built next holds references to the
    // protocol and parameter table.
    m_protocol = std::make_unique<ProtocolLog>(m_clock);
    m_params = std::make_unique<ParamTable>(m_db.gateway(), m_db.queries().query(QStringLiteral("qry1")));
    // Members in order; the hooks (program folder, status text, stop request, completion
    // observer) stay empty.
    m_context.reset(new JobContext{m_db.gateway(),
                                   m_db.queries(),
                                   *m_params,
                                   m_config,
                                   m_settings,
                                   m_db.dialogs(),
                                   m_clock,
                                   *m_protocol,
                                   {},
                                   {},
                                   {},
                                   {}});
    // Stores the department LAGER, which the fixture's description relies on.
    m_params->writeParam(m_db.queries().query(QStringLiteral("qrySklave")), QStringLiteral("PrintAbt"),
                         QStringLiteral("LAGER"), QStringLiteral("LAGER"), QStringLiteral("Abteilungsname"));
    // Drops whatever the setup left in the dialog record, so tests see only their own messages.
    m_db.dialogs().clear();
    return true;
}

void PrintingFixture::close()
{
    // The context goes first, since it refers to the parameter table and the protocol.
    m_context.reset();
    m_params.reset();
    m_protocol.reset();
    // Runs before close(), because emptying the tables needs the open connection.
    ArticleData::clear(m_db);
    m_db.close();
}

void PrintingFixture::setSetting(int kind, const QString &department, const char *name, const QString &value)
{
    // The department's variant key is built by DepartmentFormSettings, and the last column is left
    // empty.
    m_params->writeParam(m_db.queries().query(QStringLiteral("qrySklave")), QLatin1String(name),
                         DepartmentFormSettings::variant(kind, department), value, QString());
}

void PrintingFixture::setDocumentFolder(const QString &variant, const QString &folder)
{
    m_params->writeParam(m_db.queries().query(QStringLiteral("qrySklave")), QStringLiteral("DOKUMENTE"),
                         variant, folder, QString());
}

namespace PrintedOutput {

QStringList files(const QString &folder, const QString &pattern)
{
    // Sorted by name, so lists taken at different times compare in a stable order.
    return QDir(folder).entryList({pattern}, QDir::Files, QDir::Name);
}

bool waitForQueue(const QString &queue)
{
    QElapsedTimer timer;
    timer.start();
    // Polls for up to 60 s; each lpstat run may take up to 10 s. The queue counts as empty when
    // lpstat exits with 0 and prints nothing; a failed or slow run just polls again.
    while (timer.elapsed() < 60000) {
        QProcess lpstat;
        lpstat.start(QStringLiteral("lpstat"), {QStringLiteral("-o"), queue});
        if (lpstat.waitForFinished(10000) && lpstat.exitCode() == 0 &&
            lpstat.readAllStandardOutput().trimmed().isEmpty())
            return true;
        // A short pause between polls.
        QThread::msleep(50);
    }
    return false;
}

QStringList newFiles(const QString &folder, const QString &pattern, const QStringList &before)
{
    // A set: the raw queue's folder keeps every job of the test services' life (benchmarks add
    // a thousand per run), and a list look-up per name made this quadratic.
    const QSet<QString> known(before.cbegin(), before.cend());
    QStringList result;
    for (const QString &name : files(folder, pattern)) {
        if (!known.contains(name))
            result.append(QDir(folder).filePath(name));
    }
    return result;
}

QMap<QString, QString> rawJobInfo(const QString &prnPath)
{
    QString infoPath = prnPath;
    infoPath.replace(QStringLiteral(".prn"), QStringLiteral(".info"));
    QFile file(infoPath);
    QMap<QString, QString> info;
    if (!file.open(QIODevice::ReadOnly))
        return info;
    for (const QByteArray &line : file.readAll().split('\n')) {
        // eq > 0 skips lines without "=" and lines starting with it; the value keeps everything
        // after the first "=".
        const qsizetype eq = line.indexOf('=');
        if (eq > 0)
            info.insert(QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)));
    }
    return info;
}

namespace {
QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A time-out gives an empty string, so pdfPages() returns -1 and pdfText() returns nothing.
    if (!process.waitForFinished(60000))
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}
} // namespace

int pdfPages(const QString &pdfPath)
{
    for (const QString &line : run(QStringLiteral("pdfinfo"), {pdfPath}).split(u'\n')) {
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    }
    return -1;
}

QString pdfText(const QString &pdfPath)
{
    // "-" sends the text to standard output, which run() collects.
    return run(QStringLiteral("pdftotext"), {pdfPath, QStringLiteral("-")});
}

QStringList decodedCodes(const QString &pdfPath)
{
    QTemporaryDir dir;
    // pdftoppm writes one PNG per page, named from this prefix, into a folder deleted on return.
    const QString prefix = dir.filePath(QStringLiteral("page"));
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), pdfPath, prefix});
    QStringList codes;
    for (const QString &png :
         QDir(dir.path()).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name)) {
        const QString out = run(QStringLiteral("zbarimg"),
                                {QStringLiteral("-q"), QStringLiteral("--nodbus"), dir.filePath(png)});
        // zbarimg prints one line per code with the symbol type before the first colon; only the
        // data after it is kept, so data holding colons stays whole.
        for (const QString &line : out.split(u'\n', Qt::SkipEmptyParts)) {
            const qsizetype colon = line.indexOf(u':');
            codes.append(colon >= 0 ? line.mid(colon + 1) : line);
        }
    }
    return codes;
}

} // namespace PrintedOutput
