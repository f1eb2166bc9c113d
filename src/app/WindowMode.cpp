#include "app/AppMode.h"

#include "app/TerminationSignals.h"
#include "app/UpdateCheckStep.h"
#include "platform/Clock.h"
#include "platform/Folders.h"
#include "service/Service.h"
#include "ui/MainWindow.h"
#include "ui/UpdateTipDialog.h"
#include "ui/WidgetDialogs.h"

#include <QApplication>
#include <QSessionManager>

bool displayAvailable()
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return true;
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#else
    return true;
#endif
}

// The print service with its window: starts the service with real boxes, shows the window and
// runs until the window is closed (or SIGTERM, SIGINT or the end of the desktop session), which
// shuts the service down in order. "Beenden" only hides the window.
// Exit code 0 after a clean shutdown or an accepted update; 1 when the configured database type is
// unusable.
int runWindow(int &argc, char **argv, const QStringList &arguments)
{
    if (!displayAvailable()) {
        printError(
            QStringLiteral("Kein Bildschirm verfügbar (DISPLAY ist nicht gesetzt): das Fenster kann nicht "
                           "geöffnet werden."));
        printError(QStringLiteral("Für den Betrieb ohne Fenster: spoolex --headless [Schalter]"));
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Spoolex"));
    setApplicationTitleAndVersion();
    // The window goes away to the tray; boxes closing while it is hidden must not end the program.
    QApplication::setQuitOnLastWindowClosed(false);

    const Clock clock;
    WidgetDialogs dialogs;
    const ServiceEnvironment environment = ServiceEnvironment::fromSystem(arguments);
    Service service(environment, dialogs, clock);
    MainWindow window(service, environment.folders.resolveProfilePath(QStringLiteral("Druckservice")));
    dialogs.setParent(&window);

    bool updateStarted = false;
    service.setUpdateCheck(makeUpdateCheckStep(
        service, [&window] { return UpdateTipDialog::ask(&window); }, &updateStarted));

    QObject::connect(&window, &MainWindow::ended, &app, [] { QCoreApplication::exit(0); });
    const auto closeInOrder = [&window] {
        if (!window.hasEnded())
            window.close();
    };
    if (!installTerminationSignals(&app, closeInOrder)) {
        printError(QStringLiteral("Die Signalbehandlung konnte nicht eingerichtet werden."));
        return 1;
    }
    // The end of the desktop session: the same orderly end as closing the window.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &window,
                     [closeInOrder](QSessionManager &) { closeInOrder(); });

    service.start();
    if (service.endRequested())
        return 1;
    if (updateStarted) {
        // The updater replaces the program file: end without storing anything.
        return 0;
    }
    window.afterStart();
    window.show();
    return app.exec();
}
