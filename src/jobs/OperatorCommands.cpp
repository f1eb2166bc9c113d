/*
 * Builds the operator's single-statement commands on the queue table, plus two display texts. Only
 * reprint and deleteJob take input: a job ID, written through sqlIntegerText.
 */
#include "jobs/OperatorCommands.h"

#include "sql/SqlLiterals.h"

namespace OperatorCommands {

QString deletePrinted()
{
    return QStringLiteral("delete from ~SPOOLEX where PRINTSTATUS=1");
}

QString deleteFailed()
{
    return QStringLiteral("delete from ~SPOOLEX where PRINTSTATUS=2");
}

QString reprint(int jobId)
{
    return QStringLiteral("update ~SPOOLEX set PRINTSTATUS=0 where ID=") + sqlIntegerText(jobId);
}

QString deleteJob(int jobId)
{
    return QStringLiteral("delete from ~SPOOLEX where ID=") + sqlIntegerText(jobId);
}

QString noteText(const QString &note)
{
    // A note that was NULL in the database reads empty, so it also gets the fallback text.
    return note.isEmpty() ? QStringLiteral("Kein Hinweis vorhanden!") : note;
}

QString openItemCaption(const QString &programVersion)
{
    return QStringLiteral("Spoolex öffnen    (") + programVersion + u')';
}

} // namespace OperatorCommands
