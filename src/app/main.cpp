#include "app/AppMode.h"
#include "platform/HeapTuning.h"
#include "platform/LocalTimeZone.h"
#include "platform/ProgramVersion.h"

#include <QGuiApplication>
#include <QString>

#include <cstdio>
#include <iterator>

namespace {

// Adding a way to run the program is adding a row here and its function.
const AppMode kModes[] = {
    {"--check", "[/K=Datei] [/U=Kurzname] [/P=Kennwort] [/NC] [/NU]",
     "liest die Konfiguration, verbindet mit der Datenbank und zeigt das Ergebnis", runCheck},
    {"--headless", "[/K=Datei] [/U=Kurzname] [/P=Kennwort] [/NC] [/NU]",
     "druckt ohne Fenster bis SIGTERM/SIGINT; Protokollzeilen auf der Standardausgabe", runHeadless},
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
    text += QStringLiteral("Schalter: /K=Datei (Konfigurationsdatei ohne .INI), /U=Kurzname, /P=Kennwort, "
                           "/NC (Computername als Kurzname), /NU (Anmeldename als Kurzname)");
    return text;
}

int main(int argc, char **argv)
{
    keepPageBuffersInHeap();
    LocalTimeZone::readOncePerRun();
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));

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
