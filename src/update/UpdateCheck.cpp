/*
 * Runs the start-up update check as a chain of early returns. It logs the folder, creates it if
 * needed, and compares the DOS times of the running program file and its namesake in the update
 * folder. It then looks up the time remembered as declined for good. After that it either only
 * logs, starts the updater and clears the mark, or asks about reminders and may store the offered
 * time. The ask and start functions are injected, so the flow can run without a window or a real
 * process.
 */
#include "update/UpdateCheck.h"

#include "jobs/WindowsCommandLine.h"
#include "log/ProtocolLog.h"
#include "platform/Dialogs.h"
#include "platform/EnsureFolder.h"
#include "platform/IniFile.h"
#include "update/DosTime.h"

#include <QDir>
#include <QProcess>

namespace {
const QString kOptions = QStringLiteral("Options");
}

UpdateCheck::UpdateCheck(Dialogs &dialogs, ProtocolLog &protocol, AskFunction ask, StartFunction start)
    : m_dialogs(dialogs), m_protocol(protocol), m_ask(std::move(ask)), m_start(std::move(start))
{
    // An empty start function is replaced, so m_start is always callable in run.
    if (!m_start) {
        m_start = [](const QString &program, const QStringList &arguments) {
            QProcess::startDetached(program, arguments);
        };
    }
}

QString UpdateCheck::folderLine(const QString &updateFolder)
{
    return QStringLiteral("Update-Check von Pfad \"") + updateFolder + QStringLiteral("\"!");
}

QString UpdateCheck::noNewerVersionLine()
{
    return QStringLiteral("Update-Check: Keine neuere Version verfügbar!");
}

QString UpdateCheck::newerUnattendedLine()
{
    return QStringLiteral("Update-Check: Es gibt eine neuere Programmversion im Update-Ordner!");
}

QString UpdateCheck::remindQuestion()
{
    return QStringLiteral("Wollen Sie weiterhin auf die neuere Programmversion\naufmerksam gemacht werden?");
}

QString UpdateCheck::declinedKey(const QString &programFileName)
{
    return QStringLiteral("UpdateAge") + programFileName;
}

QString UpdateCheck::updaterPath(const QString &updateFolder)
{
    // QDir::separator() is a backslash on Windows and a slash elsewhere.
    return updateFolder + QDir::separator() + QStringLiteral("NOVATE.EXE");
}

QString UpdateCheck::updaterParameterText(const QString &programFolder, const QString &programFileName,
                                          const QString &updateFolder)
{
    // programFolder is joined without a separator, so it must already end in one. For folder
    // "/opt/p/", file "prog" and update folder "/upd", the result is /ZMN /CP /A="/opt/p/prog"
    // /N="/upd/prog" followed by a blank.
    return QStringLiteral("/ZMN /CP /A=\"") + programFolder + programFileName + QStringLiteral("\" /N=\"") +
           updateFolder + QDir::separator() + programFileName + QStringLiteral("\" ");
}

void UpdateCheck::protocolLine(const UpdateCheckInput &input, const QString &line)
{
    if (input.protocolEnabled)
        m_protocol.addLine(line);
}

UpdateCheck::Result UpdateCheck::run(const UpdateCheckInput &input)
{
    protocolLine(input, folderLine(input.updateFolder));
    // With no update folder configured, only the folder line is logged.
    if (input.updateFolder.isEmpty())
        return Result::NothingOffered;

    // A folder that cannot be created has been reported; the comparison then finds no file.
    ensureFolder(input.updateFolder, m_dialogs);

    const qint32 local = DosTime::ofFile(input.programFolder + input.programFileName);
    const qint32 offered = DosTime::ofFile(input.updateFolder + QDir::separator() + input.programFileName);
    // ofFile gives -1 for a missing file, so a missing update file never counts as newer, while a
    // missing local file loses against any packable update file. Equal times mean no update.
    if (local >= offered) {
        protocolLine(input, noNewerVersionLine());
        return Result::NothingOffered;
    }

    const QString key = declinedKey(input.programFileName);
    // The remembered time is compared with the current offer. A different, later file in the
    // update folder no longer matches, so it is offered again.
    const int declined = IniFile(input.iniPath).readInteger(kOptions, key, -1);
    if (declined > 0 && declined == offered) {
        protocolLine(input, noNewerVersionLine());
        return Result::NothingOffered;
    }

    // Without an ask function nothing is written to the configuration, so the same file is
    // reported again at the next start.
    if (!m_ask) {
        protocolLine(input, newerUnattendedLine());
        return Result::NewerUnattended;
    }

    if (m_ask()) {
        // The command is built as one quoted Windows command line and split again. The quoted
        // updater path comes first, and takeFirst takes it as the program; the remaining pieces
        // are its parameters.
        const QString text =
            QLatin1Char('"') + updaterPath(input.updateFolder) + QStringLiteral("\" ") +
            updaterParameterText(input.programFolder, input.programFileName, input.updateFolder);
        QStringList arguments = WindowsCommandLine::split(text);
        const QString program = arguments.takeFirst();
        // Whether the updater started is not examined: the program ends either way, so that a
        // running updater can replace its file.
        m_start(program, arguments);
        IniFile ini(input.iniPath);
        // Writing -1 clears any remembered decline after an accepted update.
        ini.writeInteger(kOptions, key, -1);
        QString error;
        // A failed save is shown as an error, but the result stays UpdateStarted, because the
        // updater has already been started.
        if (!ini.save(&error))
            m_dialogs.notice(MessageKind::Error, error);
        return Result::UpdateStarted;
    }

    // Yes is the safe answer, so Escape keeps the reminders; only an explicit No stores the
    // offered time.
    const DialogButton again = m_dialogs.showMessage(MessageKind::Confirmation, remindQuestion(),
                                                     DialogButton::Yes | DialogButton::No, DialogButton::Yes);
    if (again == DialogButton::No) {
        IniFile ini(input.iniPath);
        ini.writeInteger(kOptions, key, offered);
        QString error;
        if (!ini.save(&error))
            m_dialogs.notice(MessageKind::Error, error);
    }
    // Declined is returned whichever reminder answer was given.
    return Result::Declined;
}
