#include "app/AppMode.h"
#include "platform/LocalTimeZone.h"
#include "platform/ProgramVersion.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QString>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <iterator>

namespace {

// Adding a way to run the program is adding a row here and its function.
const AppMode kModes[] = {
    {"--check", "[/K=Datei] [/U=Kurzname] [/P=Kennwort] [/NC] [/NU]",
     "liest die Konfiguration, verbindet mit der Datenbank und zeigt das Ergebnis", runCheck},
    {"--headless", "[--status-port N] [/K=Datei] [/U=Kurzname] [/P=Kennwort] [/NC] [/NU]",
     "druckt ohne Fenster bis SIGTERM/SIGINT; Protokollzeilen auf der Standardausgabe; mit --status-port "
     "(oder [Options] StatusPort) eine Statusseite unter http://127.0.0.1:N/",
     runHeadless},
    {"--render", "VORLAGE.fr3 AUSGABE.pdf [--article INVENTARNR | --slip ID] [/K=Datei]",
     "schreibt die Vorlage mit den Daten eines Einzelartikels oder Prüfzettels als PDF-Datei", runRender},
    {"--scramble", "TEXT", "gibt TEXT verschleiert aus, wie er unter [Options] DPW= eingetragen wird",
     runScramble},
};

void writeLine(std::FILE *stream, const QString &line)
{
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

} // namespace

void setApplicationTitleAndVersion()
{
    QGuiApplication::setApplicationDisplayName(applicationTitle());
    QGuiApplication::setApplicationVersion(programVersion());
}

void printOut(const QString &line)
{
    writeLine(stdout, line);
}

void printError(const QString &line)
{
    writeLine(stderr, line);
}

QString usageText()
{
    QString text = QStringLiteral("Aufruf:\n  spoolex [/K=Datei] [/U=Kurzname] [/P=Kennwort] [/NC] [/NU]\n"
                                  "      öffnet das Fenster des Druckdienstes (braucht einen Bildschirm)\n");
    for (const AppMode &mode : kModes) {
        text += QStringLiteral("  spoolex %1 %2\n      %3\n")
                    .arg(QLatin1String(mode.option), QLatin1String(mode.synopsis),
                         QString::fromUtf8(mode.description));
    }
    text += QStringLiteral("  spoolex --version | --help\n      zeigt die Version oder diese Hilfe\n");
    text += QStringLiteral("Schalter: /K=Datei (Konfigurationsdatei ohne .INI), /U=Kurzname, /P=Kennwort, "
                           "/NC (Computername als Kurzname), /NU (Anmeldename als Kurzname)");
    return text;
}

namespace {

// Qt wants a private runtime folder and warns on the console at every start without one (a
// service started by systemd, a root shell, a cron job). Without XDG_RUNTIME_DIR the program
// uses a folder of its own in the temporary folder, owned by the user and closed to others.
void ensureRuntimeFolder()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    const uid_t uid = ::getuid();
    const QByteArray folder = QByteArray("/tmp/spoolex-runtime-") + QByteArray::number(uint(uid));
    ::mkdir(folder.constData(), 0700);
    struct stat info
    {
    };
    if (::lstat(folder.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != uid)
        return; // someone else's: leave it to Qt, which warns
    if ((info.st_mode & 0777) != 0700)
        ::chmod(folder.constData(), 0700);
    qputenv("XDG_RUNTIME_DIR", folder);
}

} // namespace

int main(int argc, char **argv)
{
    LocalTimeZone::readOncePerRun();
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));

    if (arguments.contains(QLatin1String("--version"))) {
        printOut(QStringLiteral("spoolex ") + programVersion());
        return 0;
    }
    if (arguments.contains(QLatin1String("--help")) || arguments.contains(QLatin1String("-h"))) {
        printOut(usageText());
        return 0;
    }
    ensureRuntimeFolder();

    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (!arguments.at(i).startsWith(QLatin1String("--")))
            continue;
        for (const AppMode &mode : kModes) {
            if (arguments.at(i) == QLatin1String(mode.option)) {
                QStringList rest = arguments;
                rest.removeAt(i);
                return mode.run(argc, argv, rest);
            }
        }
        printError(QStringLiteral("Unbekannte Option: ") + arguments.at(i));
        printError(usageText());
        return kUsageExitCode;
    }
    // No mode: the window, with the switches of the product family.
    return runWindow(argc, argv, arguments);
}
