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
// is above 0, backslashes doubled for MySQL, apostrophes turned into "´" (except in rich text,
// recognised by "\rtf", where they are doubled), enclosed in apostrophes.
QString sqlStringLiteral(const QString &text, int maximumLength, DatabaseType type);

// Decimal text without grouping, "-" for negative values.
QString sqlIntegerText(qint32 value);
