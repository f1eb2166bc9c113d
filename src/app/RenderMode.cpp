#include "app/AppMode.h"

#include "config/OperatorSettings.h"
#include "config/StartupConfigReader.h"
#include "db/DatabaseConnection.h"
#include "platform/ConsoleDialogs.h"
#include "platform/Folders.h"
#include "platform/IniFile.h"
#include "platform/SystemNames.h"
#include "report/Report.h"
#include "report/data/StandardDataSets.h"
#include "reportjobs/ReportQueries.h"
#include "sql/QueryRegistry.h"
#include "sql/SilentAbort.h"
#include "sql/SqlGateway.h"

#include <QGuiApplication>

#include <exception>
#include <memory>

namespace {

struct RenderArguments
{
    QString templatePath;
    QString pdfPath;
    QString inventoryNumber; // --article
    int slipId = 0;          // --slip
    bool article = false;
    bool slip = false;
    QStringList switches; // /K, /U, ... for the configuration
};

// A switch of the configuration: /K=..., /U=..., /P=... (with "=", so an absolute path such as
// /usr/... is not taken for /U) or /NC, /NU; letters in any case.
bool isSwitch(const QString &argument)
{
    const QString upper = argument.toUpper();
    for (const char *prefix : {"/K=", "/U=", "/P="}) {
        if (upper.startsWith(QLatin1String(prefix)))
            return true;
    }
    return upper == QLatin1String("/NC") || upper == QLatin1String("/NU");
}

// False with a message for the operator when the command line does not fit: template and PDF in
// this order, "--article" or "--slip" with its value, switches anywhere.
bool parse(const QStringList &arguments, RenderArguments &result, QString &error)
{
    QStringList positional;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == QLatin1String("--article") || argument == QLatin1String("--slip")) {
            if (result.article || result.slip) {
                error = QStringLiteral("Nur eine Datenquelle angeben: --article oder --slip.");
                return false;
            }
            if (i + 1 >= arguments.size()) {
                error = QStringLiteral("Nach %1 fehlt der Wert.").arg(argument);
                return false;
            }
            const QString value = arguments.at(++i);
            if (argument == QLatin1String("--article")) {
                result.article = true;
                result.inventoryNumber = value;
            } else {
                bool ok = false;
                result.slipId = value.toInt(&ok);
                if (!ok) {
                    error = QStringLiteral("Die Prüfzettel-ID \"%1\" ist keine ganze Zahl.").arg(value);
                    return false;
                }
                result.slip = true;
            }
        } else if (argument.startsWith(QLatin1String("--"))) {
            error = QStringLiteral("Unbekannte Option: ") + argument;
            return false;
        } else if (isSwitch(argument)) {
            result.switches.append(argument);
        } else {
            positional.append(argument);
        }
    }
    if (positional.size() != 2) {
        error = QStringLiteral("Vorlage und PDF-Datei angeben: spoolex --render VORLAGE.fr3 AUSGABE.pdf");
        return false;
    }
    result.templatePath = positional.at(0);
    result.pdfPath = positional.at(1);
    return true;
}

// Loads, prepares and writes the PDF; 0 on success.
int render(const RenderArguments &args, const QList<ReportDataSet *> &dataSets)
{
    Report report([](const QString &line) { printError(QStringLiteral("Hinweis: ") + line); });
    report.setDataSets(dataSets);
    ReportResult result = report.loadFromFile(args.templatePath);
    if (result)
        result = report.prepare();
    if (result)
        result = report.exportPdf(args.pdfPath);
    if (!result) {
        printError(result.message());
        return 1;
    }
    const int pages = report.pageCount();
    printOut(QStringLiteral("PDF geschrieben: %1 (%2 %3)")
                 .arg(args.pdfPath)
                 .arg(pages)
                 .arg(pages == 1 ? QStringLiteral("Seite") : QStringLiteral("Seiten")));
    return 0;
}

// Opens the article or inspection-slip query on the configured database and renders with it.
int renderWithData(const RenderArguments &args, ConsoleDialogs &dialogs)
{
    const StartupConfigReader reader(Folders::fromEnvironment(), SystemNames::fromSystem());
    const StartupConfig config = reader.read(args.switches, dialogs, QDate::currentDate());
    if (config.databaseType == DatabaseType::None)
        return 1; // the reader has said why
    DatabaseConnection connection(ConnectionSettings::fromConfig(config), config.iniPath);
    if (!connection.open(dialogs))
        return 1;
    connection.applyDateFormat(config.serverTypeWord, dialogs);

    int exitCode = 1;
    {
        SqlGateway gateway(SqlContext{config.databaseType, config.tablePrefix}, dialogs,
                           connection.connectionName(),
                           [&connection](QString *error) { return connection.reopen(error); });
        QueryRegistry queries;
        try {
            std::unique_ptr<SqlQueryDataSet> dataSet;
            if (args.article) {
                const OperatorSettings settings =
                    OperatorSettings::load(IniFile(config.iniPath), QDate::currentDate());
                SqlQuery &query = queries.add(ReportQueries::articleQueryName());
                ReportQueries::openArticleForLabel(gateway, query, args.inventoryNumber,
                                                   settings.topGroupColumn());
                if (query.isOpen() && query.eof())
                    printError(QStringLiteral("Kein Einzelartikel mit der Inventar-Nr. \"%1\" gefunden.")
                                   .arg(args.inventoryNumber));
                else if (query.sqlQuery())
                    dataSet = StandardDataSets::article(*query.sqlQuery());
            } else {
                SqlQuery &query = queries.add(ReportQueries::inspectionSlipQueryName());
                ReportQueries::openInspectionSlip(gateway, query, args.slipId);
                if (query.isOpen() && query.eof())
                    printError(QStringLiteral("Prüfzettel %1 nicht gefunden.").arg(args.slipId));
                else if (query.sqlQuery())
                    dataSet = StandardDataSets::inspectionSlip(*query.sqlQuery());
            }
            if (dataSet)
                exitCode = render(args, {dataSet.get()});
        } catch (const SilentAbort &) {
            exitCode = 1; // the database error has been shown
        } catch (const std::exception &error) {
            printError(QString::fromLocal8Bit(error.what()));
            exitCode = 1;
        }
        queries.closeAll();
    }
    connection.close(dialogs);
    return exitCode;
}

} // namespace

// Renders a template into a PDF file, with the data of one single article (--article, the label
// data set "Einzelartikel") or one inspection slip (--slip, "Prüfzettel") read from the configured
// database, or without data. For sites checking their templates. Exit code 0 when the PDF was
// written; 1 when the template, the data or the file failed; 2 for a malformed command line.
int runRender(int &argc, char **argv, const QStringList &arguments)
{
    RenderArguments args;
    QString error;
    if (!parse(arguments, args, error)) {
        printError(error);
        printError(usageText());
        return kUsageExitCode;
    }
    // Fonts and PDF output work on the offscreen platform; without it Qt needs a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    setApplicationTitleAndVersion();

    if (!args.article && !args.slip)
        return render(args, {});
    ConsoleDialogs dialogs;
    return renderWithData(args, dialogs);
}
