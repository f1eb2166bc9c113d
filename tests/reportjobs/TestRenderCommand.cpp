/*
 * Runs the built spoolex program as a child process with --render and judges each run by its exit
 * code, standard output, standard error and the PDF it leaves behind. init gives every test row a
 * fresh temporary folder holding an SQLite database that ArticleData fills and a Lager.INI that
 * names it. run starts the program with environment variables pointing into that folder. renders
 * checks successful runs through the PDF's text as pdftotext extracts it, and fails checks
 * argument and data errors, which end with exit code 2 or 1 and leave no PDF.
 * hostileTemplatesEndWithAMessage writes generated templates that strain the engine's arithmetic,
 * evaluation and nesting limits, and expects a normal end either way.
 */
#include "ArticleData.h"

#include "common/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The render command run as the program: a template written as PDF with the data of one single
// article or inspection slip from the SQLite database its configuration file names.
class TestRenderCommand : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void renders_data();
    void renders();
    void fails_data();
    void fails();
    void hostileTemplatesEndWithAMessage_data();
    void hostileTemplatesEndWithAMessage();

private:
    // The outcome of one run. When the program does not finish within the wait, every member keeps
    // its default, so exitCode stays -1 and both texts stay empty.
    struct Run
    {
        // -1 also marks a crash, so it can never match any of the expected codes 0, 1 or 2.
        int exitCode = -1;
        QString out;
        QString err;
    };
    Run run(const QStringList &arguments) const;
    // Rewrites Lager.INI with ProgTyp set to programFamily. renders calls it for each row because
    // families 0 and 1 are expected to print different group text.
    void writeConfig(int programFamily) const;
    QString path(const QString &name) const { return m_dir->filePath(name); }

    QString m_program;
    // Ends in a slash, so the tests append template names such as Etikett.fr3 directly.
    QString m_fixtures;
    // Replaced in every init, which deletes the previous folder. Each row therefore starts without
    // out.pdf and with a newly loaded database, and fails relies on that when it checks that no
    // PDF exists.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestRenderCommand::initTestCase()
{
    TestEnv::exportToEnvironment();
    m_program = TestEnv::buildDir() + QStringLiteral("/src/app/spoolex");
    // A missing or non-executable build fails initTestCase with the path as the message, and then
    // no test function runs.
    QVERIFY2(QFileInfo(m_program).isExecutable(), qPrintable(m_program));
    m_fixtures = TestEnv::sourceDir() + QStringLiteral("/tests/reportjobs/fixtures/");
}

void TestRenderCommand::init()
{
    // init runs before each data row, not only before each test function.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    {
        QSqlDatabase db = TestEnv::openSqlite(QStringLiteral("render"), path(QStringLiteral("lager.db")));
        QVERIFY(db.isOpen());
        // The rows expect to find inventory number INV 4711.2 and slip 7 in what this writes, and
        // not to find NIX or 999.
        QVERIFY(ArticleData::loadSqlite(db));
        db.close();
    }
    // The inner braces have already ended db's lifetime here; Qt warns when a connection is
    // removed while a handle to it still exists.
    QSqlDatabase::removeDatabase(QStringLiteral("render"));
    // Family 0 is the default for fails and for the hostile templates, which never call
    // writeConfig themselves.
    writeConfig(0);
}

void TestRenderCommand::writeConfig(int programFamily) const
{
    QFile file(path(QStringLiteral("Lager.INI")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // INI text with CRLF line ends and an [Options] section. DatabaseName is the absolute path of
    // lager.db in the same folder, and ProgTyp is the family number. Opening WriteOnly truncates
    // the file, so a second call replaces it, and the QFile destructor closes and flushes it on
    // return.
    file.write(QStringLiteral("[Options]\r\nDatabaseDriverName=SQLITE\r\nDatabaseName=%1\r\nProgTyp=%2\r\n")
                   .arg(path(QStringLiteral("lager.db")))
                   .arg(programFamily)
                   .toUtf8());
}

// Starts the program with the system environment plus four overrides, waits for it to finish and
// collects both output channels as UTF-8.
TestRenderCommand::Run TestRenderCommand::run(const QStringList &arguments) const
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // SPOOLEX_WINDOWS_DIR and XDG_RUNTIME_DIR point to the temporary folder, and
    // SPOOLEX_COMMON_DOCUMENTS points to a common subfolder that this test never creates.
    env.insert(QStringLiteral("SPOOLEX_WINDOWS_DIR"), m_dir->path());
    env.insert(QStringLiteral("SPOOLEX_COMMON_DOCUMENTS"), path(QStringLiteral("common")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir->path());
    // The offscreen platform lets the program render without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.start(m_program, arguments);
    Run result;
    // 120000 ms is two minutes. A hang returns the default Run, whose -1 fails every comparison,
    // and the QProcess destructor then kills the child.
    if (!process.waitForFinished(120000))
        return result;
    // After a crash exitCode() carries no meaning, so the result keeps -1.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

namespace {
// Extracts a PDF's text. "-" as the output name makes pdftotext write to standard output. If
// pdftotext is missing or fails, the result is empty, which still contains the empty expected text
// of the "without data" row.
QString pdfText(const QString &pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    // The return value is ignored: after a 60 s timeout the function returns whatever output had
    // arrived.
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}
} // namespace

// Each row names a template in the fixtures folder, optionally followed by one data source option
// and its value; renders inserts the output path right after the template.
void TestRenderCommand::renders_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("family");
    QTest::addColumn<QString>("expectedText");
    QTest::newRow("article label") << QStringList{"Etikett.fr3", "--article", "INV 4711.2"} << 0
                                   << "Gruppe Licht / Scheinwerfer Größe M";
    QTest::newRow("article label, TARMO-Professional")
        << QStringList{"Etikett.fr3", "--article", "INV 4711.2"} << 1 << "Gruppe Bühne";
    QTest::newRow("inspection slip") << QStringList{"Pruefzettel.fr3", "--slip", "7"} << 0
                                     << "Kabel geprüft: in Ordnung";
    // An empty expected text is contained in any string, so this row checks only the exit code,
    // the output line and a non-empty PDF.
    QTest::newRow("without data") << QStringList{"Pruefzettel.fr3"} << 0 << "";
}

void TestRenderCommand::renders()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, family);
    QFETCH(QString, expectedText);
    writeConfig(family);
    const QString pdf = path(QStringLiteral("out.pdf"));
    // Example: {"Etikett.fr3", "--article", "INV 4711.2"} becomes {<fixtures>/Etikett.fr3,
    // <tmp>/out.pdf, "--article", "INV 4711.2"}, and the call below prepends "--render" and
    // "/K=<tmp>/Lager".
    arguments[0] = m_fixtures + arguments[0];
    arguments.insert(1, pdf);
    const Run result =
        run(QStringList{QStringLiteral("--render"), QStringLiteral("/K=") + path(QStringLiteral("Lager"))} +
            arguments);
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    // The first output line must name the exact output path that was passed.
    QVERIFY2(result.out.startsWith(QStringLiteral("PDF geschrieben: ") + pdf), qPrintable(result.out));
    QVERIFY(QFileInfo(pdf).size() > 0);
    QVERIFY2(pdfText(pdf).contains(expectedText), qPrintable(pdfText(pdf)));
}

// Exit code 2 marks argument errors (no output file, a slip ID that is not a number, two sources,
// a missing value). Exit code 1 marks errors met while running (a missing or unreadable template,
// an unknown article or slip). The expected text is searched for in standard error.
void TestRenderCommand::fails_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("expectedError");
    QTest::newRow("template missing") << QStringList{"Fehlt.fr3", "out.pdf"} << 1 << "wurde nicht gefunden!";
    // For the unreadable template, the message is only required to name the file.
    QTest::newRow("template unreadable") << QStringList{"Kaputt.fr3", "out.pdf"} << 1 << "Kaputt.fr3";
    QTest::newRow("article not found") << QStringList{"Etikett.fr3", "out.pdf", "--article", "NIX"} << 1
                                       << "Kein Einzelartikel mit der Inventar-Nr. \"NIX\" gefunden.";
    QTest::newRow("slip not found") << QStringList{"Pruefzettel.fr3", "out.pdf", "--slip", "999"} << 1
                                    << "Prüfzettel 999 nicht gefunden.";
    QTest::newRow("no output file") << QStringList{"Etikett.fr3"} << 2 << "Vorlage und PDF-Datei angeben";
    QTest::newRow("slip id not a number") << QStringList{"Etikett.fr3", "out.pdf", "--slip", "x"} << 2
                                          << "Die Prüfzettel-ID \"x\" ist keine ganze Zahl.";
    QTest::newRow("two data sources")
        << QStringList{"Etikett.fr3", "out.pdf", "--slip", "7", "--article", "A"} << 2
        << "Nur eine Datenquelle angeben";
    QTest::newRow("value missing") << QStringList{"Etikett.fr3", "out.pdf", "--article"} << 2
                                   << "Nach --article fehlt der Wert.";
}

void TestRenderCommand::fails()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, expectedError);
    arguments[0] = m_fixtures + arguments[0];
    // Only the output file is moved into the temporary folder. A row with a single argument has no
    // output file, as in "no output file".
    if (arguments.size() > 1)
        arguments[1] = path(arguments[1]);
    const Run result =
        run(QStringList{QStringLiteral("--render"), QStringLiteral("/K=") + path(QStringLiteral("Lager"))} +
            arguments);
    QCOMPARE(result.exitCode, exitCode);
    QVERIFY2(result.err.contains(expectedError), qPrintable(result.err));
    // No failing run may leave out.pdf, argument errors included. The folder is fresh for each
    // row, so any file found here came from this run.
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("out.pdf"))));
}

namespace {

// Escapes &, <, > and " for an attribute in double quotes, and writes newlines as character
// references, because an XML parser turns a literal newline inside an attribute into a space.
QString attribute(const QString &value)
{
    return value.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("&#10;"));
}

// A one-page template whose title band shows a memo with `text` (and optionally a QR code with
// `qrValue`), with report variables given as "Name=Expression".
QByteArray hostileTemplate(const QString &text, const QStringList &variables = {},
                           const QString &qrValue = QString())
{
    QString xml =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TfrxReport Version=\"6.0\">\n");
    if (!variables.isEmpty()) {
        xml += QStringLiteral("<Variables>\n");
        for (const QString &v : variables) {
            // Splits at the first '=', so the expression may itself contain '='; "V1=V2+V2" gives
            // Name V1 and Value V2+V2.
            const qsizetype equals = v.indexOf(QLatin1Char('='));
            xml += QStringLiteral("<item Name=\"%1\" Value=\"%2\"/>\n")
                       .arg(attribute(v.left(equals)), attribute(v.mid(equals + 1)));
        }
        xml += QStringLiteral("</Variables>\n");
    }
    // The memo's Text holds the bracketed expression that the engine evaluates when rendering.
    xml += QStringLiteral(
               "<TfrxReportPage Name=\"Page1\" PaperWidth=\"100\" PaperHeight=\"50\" PaperSize=\"256\">\n"
               "<TfrxReportTitle Name=\"Titel\" Left=\"0\" Top=\"0\" Width=\"300\" Height=\"100\">\n"
               "<TfrxMemoView Name=\"Memo\" Left=\"0\" Top=\"0\" Width=\"300\" Height=\"20\" Text=\"%1\"/>\n")
               .arg(attribute(text));
    // The QR object sits below the memo inside the same title band; an empty qrValue leaves it
    // out.
    if (!qrValue.isEmpty())
        xml += QStringLiteral(
                   "<TfrxBarcode2DView Name=\"QR\" Left=\"0\" Top=\"30\" Width=\"40\" Height=\"40\" "
                   "BarType=\"bcCodeQR\" BarProperties.PixelSize=\"4\" ShowText=\"False\" Text=\"%1\"/>\n")
                   .arg(attribute(qrValue));
    xml += QStringLiteral("</TfrxReportTitle>\n</TfrxReportPage>\n</TfrxReport>\n");
    return xml.toUtf8();
}

} // namespace

// Rows ending in 0 expect the PDF and, on standard error, the named fault. Rows ending in 1 expect
// no PDF. An empty expected error matches any output, so those rows only require a normal end
// within run's two-minute wait.
void TestRenderCommand::hostileTemplatesEndWithAMessage_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("expectedError"); // on standard error
    // Faults of one expression print its text empty and are named; the PDF is written.
    QTest::newRow("smallest number div -1")
        << hostileTemplate(QStringLiteral("[(-9223372036854775807 - 1) div -1]")) << 0 << "Zahlenüberlauf";
    QTest::newRow("mod by zero") << hostileTemplate(QStringLiteral("[7 mod 0]")) << 0
                                 << "Division durch null";
    // 100001 ones joined by '+' give 100000 operators in a single expression.
    QStringList ones(100001, QStringLiteral("1"));
    QTest::newRow("100000 operators")
        << hostileTemplate(QLatin1Char('[') + ones.join(QLatin1Char('+')) + QLatin1Char(']')) << 0 << "";
    // V1 to V8 each add ten copies of the next variable, and V9 is 1. V1 is therefore 10^8, and
    // evaluating every reference anew would visit V9 10^8 times.
    QStringList fanOut;
    for (int i = 1; i < 9; ++i)
        fanOut << QStringLiteral("V%1=").arg(i) +
                      QStringList(10, QStringLiteral("V%1").arg(i + 1)).join(QLatin1Char('+'));
    fanOut << QStringLiteral("V9=1");
    QTest::newRow("nine variables using each other")
        << hostileTemplate(QStringLiteral("[V1]"), fanOut) << 0 << "";
    QTest::newRow("huge format width")
        << hostileTemplate(QStringLiteral("[5 #n%2000000000d]|[1,5 #n%.999999999f]")) << 0 << "";
    // Templates beyond a limit fail with the reason.
    QTest::newRow("elements nested 50000 deep")
        << QByteArray("<TfrxReport>") + QByteArray("<a>").repeated(50000) +
               QByteArray("</a>").repeated(50000) + QByteArray("</TfrxReport>")
        << 1 << "tiefer als 64 Ebenen verschachtelt";
    QTest::newRow("variables that refer to each other")
        << hostileTemplate(QStringLiteral("[A]"), {QStringLiteral("A=B"), QStringLiteral("B=A")}) << 1
        << "Die Variable \"A\" bezieht sich auf sich selbst (A → B → A).";
    // 100001 two-character pieces concatenated give 200002 characters, twice the 100000-character
    // limit.
    QStringList pieces(100001, QStringLiteral("'ab'"));
    QTest::newRow("text beyond the limit")
        << hostileTemplate(QLatin1Char('[') + pieces.join(QLatin1Char('+')) + QLatin1Char(']')) << 1
        << "länger als 100000 Zeichen";
    // 500 characters of QR data in a 40 by 40 box with PixelSize 4.
    QTest::newRow("QR code that cannot fit its box")
        << hostileTemplate(QStringLiteral("x"), {}, QString(500, QLatin1Char('x'))) << 1
        << "Barcode \"QR\": Der Code für";
}

// The program ends normally: exit code 0 with the PDF and the problems named as notes, or 1 with
// the reason and no PDF; never a crash or a hang.
void TestRenderCommand::hostileTemplatesEndWithAMessage()
{
    QFETCH(QByteArray, content);
    QFETCH(int, exitCode);
    QFETCH(QString, expectedError);
    // The template is written into the temporary folder under a fixed name, and the program is run
    // without the /K= argument.
    const QString templatePath = path(QStringLiteral("Boese.fr3"));
    QFile file(templatePath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    const QString pdf = path(QStringLiteral("out.pdf"));
    const Run result = run({QStringLiteral("--render"), templatePath, pdf});
    QCOMPARE(result.exitCode, exitCode);
    QVERIFY2(result.err.contains(expectedError), qPrintable(result.err));
    // The PDF must exist exactly when the exit code is 0.
    QCOMPARE(QFileInfo::exists(pdf), exitCode == 0);
    if (exitCode == 0)
        QVERIFY2(result.out.startsWith(QStringLiteral("PDF geschrieben: ")), qPrintable(result.out));
}

// A core application is enough here; the child process sets up its own offscreen platform.
QTEST_GUILESS_MAIN(TestRenderCommand)
#include "TestRenderCommand.moc"
