#pragma once

#include "config/DatabaseType.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

// The statement that completes a job, one list element per line, with the "~" table marker.
namespace CompletionStatements {

// The longest note stored in HINWEIS and the longest operator name stored in PRINTUSER (the
// column widths: a longer value would be refused by the database, the completion would fail and
// the job would be printed again at every cycle).
constexpr int kMaximumNoteLength = 250;
constexpr int kMaximumUserLength = 20;

// A printed job that is not kept.
QStringList printedAndDeleted(int id);

// A printed job that is kept: status 1 with printer, form, an empty note, operator, date and time.
QStringList printed(int id, const QString &printer, const QString &form, const QString &user,
                    const QDate &date, const QTime &time, DatabaseType type);

// A job that was not printed: status 2 with printer, form and the note (at most 250 characters).
QStringList failed(int id, const QString &printer, const QString &form, const QString &note,
                   DatabaseType type);

} // namespace CompletionStatements
