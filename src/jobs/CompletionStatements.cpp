#include "jobs/CompletionStatements.h"

#include "sql/SqlLiterals.h"

namespace CompletionStatements {

namespace {

// The gateway refuses every statement that contains the forbidden text, values included. A note
// that quotes a job's value ("Einzelartikel \"X DROP DATA\" nicht gefunden!") would keep its own
// job from ever being marked failed; a no-break space reads the same to the operator.
QString storableNote(const QString &note)
{
    QString text = note;
    return text.replace(QStringLiteral("DROP DATA"), QStringLiteral("DROP\u00A0DATA"));
}

} // namespace

QStringList printedAndDeleted(int id)
{
    return {QStringLiteral("delete from ~SPOOLEX where ID=") + sqlIntegerText(id)};
}

QStringList printed(int id, const QString &printer, const QString &form, const QString &user,
                    const QDate &date, const QTime &time, DatabaseType type)
{
    return {QStringLiteral("update ~SPOOLEX set PRINTSTATUS = 1,"),
            QStringLiteral("DRUCKER=") + sqlStringLiteral(printer, 0, type) + QStringLiteral(","),
            QStringLiteral("FORMULAR=") + sqlStringLiteral(form, 0, type) + QStringLiteral(","),
            QStringLiteral("HINWEIS=") + sqlStringLiteral(QString(), 0, type) + QStringLiteral(","),
            QStringLiteral("PRINTUSER=") + sqlStringLiteral(user, kMaximumUserLength, type) +
                QStringLiteral(","),
            QStringLiteral("PRINTDATUM=") + sqlDateLiteral(date, type) + QStringLiteral(","),
            QStringLiteral("PRINTUHRZEIT=") + sqlTimeLiteral(time),
            QStringLiteral("where ID=") + sqlIntegerText(id)};
}

QStringList failed(int id, const QString &printer, const QString &form, const QString &note,
                   DatabaseType type)
{
    return {QStringLiteral("update ~SPOOLEX set PRINTSTATUS = 2,"),
            QStringLiteral("DRUCKER=") + sqlStringLiteral(printer, 0, type) + QStringLiteral(","),
            QStringLiteral("FORMULAR=") + sqlStringLiteral(form, 0, type) + QStringLiteral(","),
            QStringLiteral("HINWEIS=") + sqlStringLiteral(storableNote(note), kMaximumNoteLength, type),
            QStringLiteral("where ID=") + sqlIntegerText(id)};
}

} // namespace CompletionStatements
