/*
 * Builds, as plain strings, the command lines around the form-print program and the operator texts
 * that go with them; nothing here touches files or processes. parameterText joins a Parameters
 * value into one list of switches, with documentWord, familySwitch and configurationName supplying
 * three of its pieces. updaterCopyCommandLine builds the call that copies the program out of the
 * update folder, and the remaining functions return German texts that name the program file the
 * caller passes in.
 */
#include "jobs/FormProgramCommand.h"

#include "jobs/JobKind.h"

#include <QDir>

namespace FormProgramCommand {

QString programFileName()
{
    return QStringLiteral("MeridanFormPrint.exe");
}

QString updaterFileName()
{
    return QStringLiteral("NOVATE.EXE");
}

QString documentWord(int kind)
{
    // Kinds 4 to 8 and any other code give an empty word, which leaves a bare " /" in
    // parameterText.
    switch (kind) {
    case JobKind::DeliveryNote:
        return QStringLiteral("LIEFERSCHEIN");
    case JobKind::LoadingList:
        return QStringLiteral("LADELISTE");
    case JobKind::ReturnSlip:
        return QStringLiteral("RUECKSCHEIN");
    default:
        return {};
    }
}

QString familySwitch(int programFamily)
{
    switch (programFamily) {
    case 0:
        return QStringLiteral(" /KELVOR");
    case 1:
        return QStringLiteral(" /TARMO");
    default:
        return {};
    }
}

QString configurationName(const QString &iniFile)
{
    QString name = iniFile;
    // Only the first match is removed, ignoring case: "Spool.ini" becomes "Spool", "A.INI.INI"
    // becomes "A.INI", and a name without it comes back unchanged.
    const qsizetype at = name.indexOf(QLatin1String(".INI"), 0, Qt::CaseInsensitive);
    if (at >= 0)
        name.remove(at, 4);
    return name;
}

QString parameterText(const Parameters &p)
{
    const QChar quote = u'"';
    // The switches come in a fixed order, and only configuration, form, printer and title are
    // quoted. For example, Spool.ini, LADELISTE, family 1, user AB, password pw, number 42, form
    // L.rpt, printer P1, an empty title and 2 copies give /K="Spool" /LADELISTE /TARMO /U=AB /P=pw
    // /NR=42 /AUTO /REPORT="L.rpt" /DRUCKER="P1" /TITEL="" /KOPIEN=2 /MAKEDOK.
    return QStringLiteral(" /K=") + quote + configurationName(p.iniFile) + quote + QStringLiteral(" /") +
           p.documentWord + familySwitch(p.programFamily) + QStringLiteral(" /U=") + p.user +
           QStringLiteral(" /P=") + p.password + QStringLiteral(" /NR=") + QString::number(p.number) +
           QStringLiteral(" /AUTO") + QStringLiteral(" /REPORT=") + quote + p.form + quote +
           QStringLiteral(" /DRUCKER=") + quote + p.printer + quote + QStringLiteral(" /TITEL=") + quote +
           p.title + quote + QStringLiteral(" /KOPIEN=") + QString::number(p.copies) +
           QStringLiteral(" /MAKEDOK");
}

QString updaterCopyCommandLine(const QString &updatePath, const QString &programFolder,
                               const QString &programFile)
{
    const QChar quote = u'"';
    const QChar separator = QDir::separator();
    return quote + updatePath + separator + updaterFileName() + quote + u' ' + QStringLiteral("/ZMN ") +
           QStringLiteral("/CP ") + QStringLiteral("/A=") + quote + programFolder + programFile + quote +
           u' ' + QStringLiteral("/N=") + quote + updatePath + separator + programFile + quote + u' ';
}

QString foundInUpdateFolderQuestion(const QString &programFile, const QString &programFolder)
{
    return QStringLiteral("Das Programm \"") + programFile + QStringLiteral("\" wurde in \n\n\"") +
           programFolder +
           QStringLiteral(
               "\"\n\nnicht gefunden, aber im Update-Ordner!\nWollen Sie diese Programmdatei verwenden?\n"
               "(Bei \"Ja\" wird die Programmdatei in das Programmverzeichnis kopiert)");
}

QString notFoundMessage(const QString &programFile, const QString &programFolder)
{
    return QStringLiteral("Das Programm \"") + programFile + QStringLiteral("\" wurde in \n\n\"") +
           programFolder +
           QStringLiteral(
               "\"\n\nund im Update-Ordner nicht gefunden!\nWenden Sie sich an Ihren Administrator, um die "
               "Programmdatei zu installieren!");
}

QString missingProgramNote(const QString &programFile)
{
    return QStringLiteral("Das Programm \"") + programFile + QStringLiteral("\" wurde nicht gefunden!");
}

QString startFailedNote(const QString &programFile, const QString &reason)
{
    return QStringLiteral("Das Programm \"") + programFile +
           QStringLiteral("\" konnte nicht gestartet werden: ") + reason;
}

QString crashedNote(const QString &programFile, int signal)
{
    QString note = QStringLiteral("Das Programm \"") + programFile + QStringLiteral("\" ist abgestürzt");
    // Zero or a negative value adds no signal number to the note.
    if (signal > 0)
        note += QStringLiteral(" (Signal %1)").arg(signal);
    return note + QStringLiteral("; der Job wurde nicht gedruckt.");
}

QString timedOutNote(const QString &programFile, int seconds)
{
    // Only exactly 1 takes the singular, so 0 reads "0 Sekunden".
    const QString duration =
        seconds == 1 ? QStringLiteral("1 Sekunde") : QStringLiteral("%1 Sekunden").arg(seconds);
    return QStringLiteral("Das Programm \"") + programFile + QStringLiteral("\" lief länger als ") +
           duration +
           QStringLiteral(" und wurde abgebrochen (FormProgramTimeout); der Job wurde nicht gedruckt.");
}

} // namespace FormProgramCommand
