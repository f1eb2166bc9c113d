#pragma once

#include <QString>

// The statements of the operator's commands on the queue, with the "~" table marker. Each is one
// statement; the delete commands cover the whole table whatever the overview's filters show.
// A job is named by its ID, written as a plain decimal number.
namespace OperatorCommands {

QString deletePrinted();      // every job with PRINTSTATUS 1
QString deleteFailed();       // every job with PRINTSTATUS 2
QString reprint(int jobId);   // back to PRINTSTATUS 0; the next cycle prints it again
QString deleteJob(int jobId); // this one job

// The information box text of "Hinweis zu diesem Job anzeigen": the note itself, or
// "Kein Hinweis vorhanden!" when the job has none.
QString noteText(const QString &note);

// The caption of the open item of the grid menu: "Spoolex öffnen    (<version>)".
QString openItemCaption(const QString &programVersion);

} // namespace OperatorCommands
