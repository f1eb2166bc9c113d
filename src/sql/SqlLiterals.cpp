/*
 * Builds the text that dates, times, strings and integers take inside SQL statements for the
 * database type in use. A date is first tested by isEmptyDate, which decides between the empty
 * form (NULL or 0) and the written date. A string is trimmed and cut by sqlStringLiteral and then
 * passed to sqlEscapedText, which is the only place where characters are doubled or dropped.
 */
#include "sql/SqlLiterals.h"

#include "platform/TextCase.h"

namespace {

const QChar apostrophe = u'\'';

bool isEmptyDate(const QDate &date)
{
    return !date.isValid() || date <= QDate(1899, 12, 30);
}

} // namespace

QString sqlDateLiteral(const QDate &date, DatabaseType type)
{
    const bool empty = isEmptyDate(date);
    switch (type) {
    case DatabaseType::MySQL:
        return empty ? QStringLiteral("0")
                     : apostrophe + date.toString(QStringLiteral("yyyy/MM/dd")) + apostrophe;
    case DatabaseType::MSSQL:
        return empty ? QStringLiteral("NULL")
                     : apostrophe + date.toString(QStringLiteral("dd.MM.yyyy")) + apostrophe;
    case DatabaseType::Oracle:
        return empty ? QStringLiteral("NULL")
                     : QStringLiteral("TO_DATE('") + date.toString(QStringLiteral("dd.MM.yyyy")) +
                           QStringLiteral("','DD.MM.YYYY')");
    case DatabaseType::SQLite:
        return empty ? QStringLiteral("NULL")
                     : apostrophe + date.toString(QStringLiteral("yyyy-MM-dd")) + apostrophe;
    case DatabaseType::Interbase:
    case DatabaseType::None:
        break;
    }
    return QString();
}

QString sqlTimeLiteral(const QTime &time)
{
    // An invalid time is written as midnight, so a missing time gives '00:00'.
    const QTime t = time.isValid() ? time : QTime(0, 0);
    return apostrophe + t.toString(QStringLiteral("HH:mm")) + apostrophe;
}

QString sqlEscapedText(const QString &text, DatabaseType type)
{
    const bool mySql = type == DatabaseType::MySQL;
    QString result;
    result.reserve(text.size() + 8);
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        // A high surrogate is kept only together with the low one after it, and the index skips
        // past that partner. A lone high surrogate is skipped, so "a" followed by an unpaired high
        // surrogate becomes "a".
        if (c.isHighSurrogate()) {
            if (i + 1 < size && text.at(i + 1).isLowSurrogate()) {
                result.append(c);
                result.append(text.at(++i));
            }
            continue;
        }
        if (c.isLowSurrogate() || c.unicode() == 0)
            continue;
        // Doubling example: O'Neil becomes O''Neil for every type; for MySQL, C:\x also becomes
        // C:\\x.
        if (c == apostrophe || (mySql && c == u'\\'))
            result.append(c);
        result.append(c);
    }
    return result;
}

QString sqlStringLiteral(const QString &text, int maximumLength, DatabaseType type)
{
    // Trimming happens before the cut, so maximumLength counts only the characters that remain.
    QString value = TextCase::trimControls(text);
    // Example: maximumLength 3 on "ab" plus one emoji (4 UTF-16 units) truncates to "ab" plus the
    // high surrogate, and the chop then leaves "ab".
    if (maximumLength > 0 && value.size() > maximumLength) {
        value.truncate(maximumLength);
        // never leave half of a surrogate pair behind
        if (!value.isEmpty() && value.back().isHighSurrogate())
            value.chop(1);
    }
    return apostrophe + sqlEscapedText(value, type) + apostrophe;
}

QString sqlIntegerText(qint32 value)
{
    return QString::number(value);
}
