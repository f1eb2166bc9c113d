#include "app/AppMode.h"

#include "app/TerminationSignals.h"
#include "app/UpdateCheckStep.h"

#include "platform/Clock.h"
#include "platform/ConsoleDialogs.h"
#include "service/Service.h"

#include <QGuiApplication>

namespace {

QString startAbortedText()
{
    return QStringLiteral("Der Start wurde abgebrochen; es wird nicht gedruckt.");
}

} // namespace

// The print service without a window: starts the service with console boxes (questions get the
// answer that changes nothing, every box is also a protocol line), writes the protocol lines to
// standard output, polls until SIGTERM or SIGINT, then shuts down in order. A database that is
// not there yet is waited for (SIGTERM and SIGINT end the waiting at once).
// Exit code 0 after a clean shutdown; 1 when the start-up ended early, the configured database
// type is unusable, or a write at shutdown failed.
int runHeadless(int &argc, char **argv, const QStringList &arguments)
{
    for (const QString &argument : arguments) {
        if (argument.startsWith(QLatin1String("--"))) {
            printError(QStringLiteral("Unbekannte Option: ") + argument);
            printError(usageText());
            return kUsageExitCode;
        }
    }
    // Fonts and printing work on the offscreen platform; without it Qt needs a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    setApplicationTitleAndVersion();

    const Clock clock;
    ConsoleDialogs dialogs;
    Service service(ServiceEnvironment::fromSystem(arguments), dialogs, clock);
    // Boxes always show on standard output; they become protocol lines (and so reach the
    // protocol file) only when the operator keeps the protocol.
    dialogs.setLineSink([&service](const QString &line) {
        if (service.operatorSettings().protocolEnabled)
            service.protocol().addLine(line);
        else
            service.protocol().echoOnly(line);
    });
    service.protocol().setEchoToStandardOutput(true);

    const auto finish = [&app](bool ok) { app.exit(ok ? 0 : 1); };
    QObject::connect(&service, &Service::shutdownFinished, &app, finish);
    const auto requestShutdown = [&service, &finish] {
        switch (service.shutdown()) {
        case Service::ShutdownResult::Done:
            finish(true);
            break;
        case Service::ShutdownResult::Failed:
            finish(false);
            break;
        case Service::ShutdownResult::Deferred:
            break; // shutdownFinished follows when the cycle has ended
        }
    };

    if (!installTerminationSignals(&app, requestShutdown)) {
        printError(QStringLiteral("Die Signalbehandlung konnte nicht eingerichtet werden."));
        return 1;
    }
    // Nobody is there to answer an update offer: the check only writes its protocol lines.
    service.setUpdateCheck(makeUpdateCheckStep(service, {}, nullptr));

    const bool started = service.start();
    if (service.endRequested())
        return 1;
    if (!started) {
        // Without its timer the service would never poll: end, keeping what was restored.
        printError(startAbortedText());
        service.shutdown();
        return 1;
    }
    // Waiting for the database: the rest of the start follows once it is there, and may still
    // end early.
    QObject::connect(&service, &Service::startupFinished, &app, [&service, &app](bool ok) {
        if (ok)
            return;
        printError(startAbortedText());
        service.shutdown();
        app.exit(1);
    });
    return app.exec();
}
