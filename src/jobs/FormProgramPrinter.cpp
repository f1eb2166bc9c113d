/*
 * Prints a job of one form kind by starting the external form-print program and blocking in a
 * local event loop until that program ends. print reads the department's printer, form and copies
 * from the parameter table under the kind's variant, adds the configured user data and the job
 * number, and passes the resulting text to runFormProgram. runFormProgram turns a missing file, a
 * failed start, a time-out or a crash into a note; a missing file first goes through
 * offerCopyFromUpdateFolder.
 */
#include "jobs/FormProgramPrinter.h"

#include "config/OperatorSettings.h"
#include "config/StartupConfig.h"
#include "jobs/DepartmentFormSettings.h"
#include "jobs/FormProgramCommand.h"
#include "jobs/JobContext.h"
#include "jobs/PrintJob.h"
#include "jobs/WindowsCommandLine.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "sql/ParamTable.h"
#include "sql/SqlGateway.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

#include <chrono>

FormProgramPrinter::FormProgramPrinter(int kind) : m_kind(kind) {}

bool FormProgramPrinter::print(const PrintJob &job, JobContext &context, QString &lastErrorMessage)
{
    SqlQuery &help = context.query(QStringLiteral("QryHelp"));
    // All three settings come from column PARAMTEXT1 of the rows keyed by this variant, so kind
    // and department together choose printer, form and copies.
    const QString variant = DepartmentFormSettings::variant(m_kind, job.department);
    const QString column = QStringLiteral("PARAMTEXT1");
    FormProgramCommand::Parameters parameters;
    parameters.printer =
        context.params.readParamColumn(help, QLatin1String(DepartmentFormSettings::printer), variant, column);
    parameters.form =
        context.params.readParamColumn(help, QLatin1String(DepartmentFormSettings::form), variant, column);
    const QString copies =
        context.params.readParamColumn(help, QLatin1String(DepartmentFormSettings::copies), variant, column);
    // A copies value that is not an integer, such as an empty column, sends /KOPIEN=0.
    if (!IniFile::parseInteger(copies, &parameters.copies))
        parameters.copies = 0;
    parameters.iniFile = context.config.iniFile;
    parameters.documentWord = FormProgramCommand::documentWord(m_kind);
    parameters.programFamily = context.settings.programFamily;
    parameters.user = context.config.shortName;
    parameters.password = context.config.password;
    parameters.number = job.number;

    const RunResult result = runFormProgram(FormProgramCommand::parameterText(parameters), context);
    // The status is cleared and the help query reset on every outcome, before the result is looked
    // at, so a failed run leaves neither a stale status nor an open query.
    context.setStatusText(QString());
    context.gateway.resetQuery(help);
    // Only started decides here; the exit code is never read, so a program that ran and exited
    // with an error still counts as printed.
    if (!result.started) {
        lastErrorMessage = result.note;
        return false;
    }
    return true;
}

FormProgramPrinter::RunResult FormProgramPrinter::runFormProgram(const QString &parameterText,
                                                                 JobContext &context)
{
    const QString programFile = FormProgramCommand::programFileName();
    const QString programFolder = context.currentProgramFolder();
    const QString programPath = (programFolder + programFile).trimmed();
    RunResult result;
    // The job fails here even when the operator lets the updater copy the program, because the
    // copy runs detached; only a later run can find the file.
    if (!QFileInfo(programPath).isFile()) {
        offerCopyFromUpdateFolder(programFolder, context);
        result.note = FormProgramCommand::missingProgramNote(programFile);
        return result;
    }

    QProcess process;
    process.setProgram(programPath);
    process.setArguments(WindowsCommandLine::split(parameterText));
    process.setWorkingDirectory(context.config.appPath);
    // Its output is not ours: standard output belongs to the protocol in headless runs.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);

    QEventLoop loop;
    bool ended = false;
    bool failedToStart = false;
    bool timedOut = false;
    QObject::connect(&process, &QProcess::finished, &loop, [&] {
        ended = true;
        loop.quit();
    });
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            failedToStart = true;
            ended = true;
            loop.quit();
        }
    });
    // The program may wait for its printer, but not for ever: a hung program would keep the
    // cycle in progress and nothing else would print. Killed, it ends and `finished` follows.
    const int timeoutSeconds = context.config.formProgramTimeoutSeconds;
    QTimer limit;
    limit.setSingleShot(true);
    limit.setInterval(std::chrono::seconds(timeoutSeconds));
    QObject::connect(&limit, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        process.kill();
    });
    process.start();
    // An error raised while start() runs can already have set ended; entering the loop then would
    // wait for a quit that never comes.
    if (!ended) {
        limit.start();
        loop.exec();
    }
    limit.stop();

    if (failedToStart) {
        result.note = FormProgramCommand::startFailedNote(
            programFile, startFailureReason(programPath, context.config.appPath, process.errorString()));
        return result;
    }
    // This is checked before the exit status because a killed program also ends with CrashExit;
    // the order keeps a time-out from being reported as a crash.
    if (timedOut) {
        result.note = FormProgramCommand::timedOutNote(programFile, timeoutSeconds);
        return result;
    }
    // Killed by a signal (a crash, or someone ended it): the document was most likely not
    // printed. Its exit code, by contrast, is its own business.
    if (process.exitStatus() == QProcess::CrashExit) {
        result.note = FormProgramCommand::crashedNote(programFile, process.exitCode());
        return result;
    }
    result.started = true;
    return result;
}

QString FormProgramPrinter::startFailureReason(const QString &program, const QString &workingFolder,
                                               const QString &qtError)
{
    // A file that is not executable is reported before a missing working folder, an empty working
    // folder is not checked, and only when both checks pass does Qt's own error text come back.
    if (!QFileInfo(program).isExecutable())
        return QStringLiteral("Die Datei ist nicht ausführbar.");
    if (!workingFolder.isEmpty() && !QFileInfo(workingFolder).isDir())
        return QStringLiteral("Der Programmordner \"") + workingFolder +
               QStringLiteral("\" ist nicht vorhanden.");
    return qtError;
}

void FormProgramPrinter::offerCopyFromUpdateFolder(const QString &programFolder, JobContext &context)
{
    const QString programFile = FormProgramCommand::programFileName();
    const QString updatePath = context.config.updatePath;
    const QString inUpdateFolder = (updatePath + QDir::separator() + programFile).trimmed();
    // Without a copy in the update folder the operator can only acknowledge the notice, since Ok
    // is its only button.
    if (!QFileInfo(inUpdateFolder).isFile()) {
        context.dialogs.showMessage(MessageKind::Confirmation,
                                    FormProgramCommand::notFoundMessage(programFile, programFolder),
                                    DialogButton::Ok, DialogButton::Ok);
        return;
    }
    const DialogButton answer = context.dialogs.showMessage(
        MessageKind::Confirmation,
        FormProgramCommand::foundInUpdateFolderQuestion(programFile, programFolder),
        DialogButton::Yes | DialogButton::No, DialogButton::No);
    // No is the default button, and any answer but Yes leaves the program folder as it is.
    if (answer != DialogButton::Yes)
        return;
    QStringList arguments = WindowsCommandLine::split(
        FormProgramCommand::updaterCopyCommandLine(updatePath, programFolder, programFile));
    // The first piece of the split command line is the updater itself; the rest are its arguments.
    const QString updater = arguments.takeFirst();
    // The updater copies on its own; nobody waits for it. Its failures are its own.
    QProcess::startDetached(updater, arguments);
}
