/*
 * Implements the check mode: after rejecting any further "--" option and making sure Qt can start
 * without a display, it reads the start-up configuration with console dialogs and prints one
 * "name: value" line per step. The connection is opened, given the server's date format, used for
 * one department query only when open, and closed before printers and template folders are
 * reported. Every step runs even when the connection fails; only the connection decides the exit
 * code.
 */
#include "app/AppMode.h"

#include "config/StartupConfigReader.h"
#include "db/DatabaseConnection.h"
#include "jobs/DepartmentList.h"
#include "jobs/JobKind.h"
#include "platform/ConsoleDialogs.h"
#include "platform/FileHelpers.h"
#include "platform/Folders.h"
#include "platform/SystemNames.h"
#include "reportjobs/FormFolders.h"
#include "sql/EventGuard.h"
#include "sql/SqlGateway.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QPrinterInfo>

namespace {

// Without a display Qt would abort; the checks draw nothing on screen.
void chooseOffscreenWithoutDisplay()
{
    // Offscreen is chosen only when no platform is forced and neither an X11 nor a Wayland display
    // is named; a set QT_QPA_PLATFORM always wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
}

} // namespace

// Runs the start-up steps that exist so far with console dialogs and reports each result on
// its own line; exit code 0 when the database connection is open.
int runCheck(int &argc, char **argv, const QStringList &arguments)
{
    // Switches such as /K=... pass on to the configuration reader; main has already removed
    // "--check" itself, so any "--" argument left here is unknown.
    for (const QString &argument : arguments) {
        if (argument.startsWith(QLatin1String("--"))) {
            printError(QStringLiteral("Unbekannte Option: ") + argument);
            printError(usageText());
            return kUsageExitCode;
        }
    }
#ifndef Q_OS_WIN
    chooseOffscreenWithoutDisplay();
#endif
    QGuiApplication app(argc, argv);
    setApplicationTitleAndVersion();

    ConsoleDialogs dialogs;
    const StartupConfigReader reader(Folders::fromEnvironment(), SystemNames::fromSystem());
    const StartupConfig config = reader.read(arguments, dialogs, QDate::currentDate());
    printOut(QStringLiteral("ini: ") + config.iniPath);
    const QString typeWord = databaseTypeWord(config.databaseType);
    // An empty type word prints as NONE, so the line never ends without a value.
    printOut(QStringLiteral("database type: ") + (typeWord.isEmpty() ? QStringLiteral("NONE") : typeWord));
    printOut(QStringLiteral("table prefix: ") + config.tablePrefix);

    DatabaseConnection connection(ConnectionSettings::fromConfig(config), config.iniPath);
    const bool connected = connection.open(dialogs);
    connection.applyDateFormat(config.serverTypeWord, dialogs);
    printOut(QStringLiteral("connection: ") + connection.productConnectionString(true));
    // Line breaks in the error text become spaces, so each result keeps to one output line.
    if (connected)
        printOut(QStringLiteral("connected: yes"));
    else
        printOut(QStringLiteral("connected: no: ") + QString(connection.lastError()).replace(u'\n', u' '));
    if (connected) {
        SqlGateway gateway(SqlContext{config.databaseType, config.tablePrefix}, dialogs, connection.connectionName());
        SqlQuery query(QStringLiteral("qryAbteilungen"));
        DepartmentList departments;
        // A failed load prints "Fehler" instead of a count.
        if (EventGuard::run(dialogs, [&] { departments.load(gateway, query, QString()); }))
            printOut(QStringLiteral("departments: ") + QString::number(departments.count()));
        else
            printOut(QStringLiteral("departments: Fehler"));
    }
    // Closed whether or not opening succeeded.
    connection.close(dialogs);

    const QStringList printers = QPrinterInfo::availablePrinterNames();
    printOut(QStringLiteral("printers: ") +
             (printers.isEmpty() ? QStringLiteral("(keine)") : printers.join(QStringLiteral(", "))));

    // The start-up creates the template folders; report each with the number of templates in it.
    FormFolders::ensureAll(config.formPath, dialogs);
    printOut(QStringLiteral("form folder: ") + config.formPath);
    // QR-code labels share the label folder of the barcode labels.
    for (int kind = JobKind::First; kind <= JobKind::BarcodeLabel; ++kind) {
        const QString folder = FormFolders::folder(config.formPath, kind);
        // A missing folder prints "fehlt"; otherwise the number of .fr3 files, e.g. three
        // templates give "forms <subfolder>: 3".
        const QString state = QFileInfo(folder).isDir()
                                  ? QString::number(listFolderFiles(folder, QStringLiteral("*.fr3")).size())
                                  : QStringLiteral("fehlt");
        printOut(QStringLiteral("forms %1: %2").arg(FormFolders::subfolder(kind), state));
    }
    // 1 whenever the connection failed, even if every later line looks fine.
    return connected ? 0 : 1;
}
