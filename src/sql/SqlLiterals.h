#pragma once

#include "config/DatabaseType.h"

#include <QDate>
#include <QString>
#include <QTime>

// Every value that goes into a statement passes through these routines; they know how the
// database type writes dates and strings. They never fail.

// A null or invalid date, or one on/before 30 Dec 1899 (day count 0 or below), is the empty date:
// NULL for SQL Server, Oracle and SQLite, 0 for MySQL, empty text for InterBase and None.
// Otherwise '18.10.2018' (SQL Server), '2018/10/18' (MySQL), '2018-10-18' (SQLite),
// TO_DATE('18.10.2018','DD.MM.YYYY') (Oracle), empty text (InterBase, None).
QString sqlDateLiteral(const QDate &date, DatabaseType type);

// 'hh:mm' (24 hours, seconds dropped) for every database type.
QString sqlTimeLiteral(const QTime &time);

// The text trimmed of blanks and control characters, cut to `maximumLength` characters when that
// is above 0 (never between the halves of a surrogate pair), escaped with sqlEscapedText and
// enclosed in apostrophes. Apostrophes are kept (doubled), so a value matches the stored key it
// names (an article number such as O'Neil-7).
QString sqlStringLiteral(const QString &text, int maximumLength, DatabaseType type);

// The one escaping rule for text between the apostrophes of a string literal, used for every value
// that goes into a statement:
// - NUL characters and unpaired UTF-16 surrogates are dropped: no column can hold them and the
//   client libraries end or reject the statement text at them;
// - every other character is kept as it is, TAB, CR, LF and the other control characters
//   included (the databases take them raw inside a literal);
// - an apostrophe is doubled; for MySQL a backslash is doubled too (its escape character).
QString sqlEscapedText(const QString &text, DatabaseType type);

// Decimal text without grouping, "-" for negative values.
QString sqlIntegerText(qint32 value);
