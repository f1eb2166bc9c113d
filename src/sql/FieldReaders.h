#pragma once

#include "sql/SqlQuery.h"

#include <QString>

// Readers of one column of the current row of an open query. They never fail loudly: a closed
// query, a query past its last row, an unknown or null column, or a value that cannot be
// converted gives the failure result.

// True and `value` set when the column holds an integer (or text or a number that is exactly one).
// On failure `value` becomes 0 when `zeroOnFailure` is set, otherwise keeps its previous value.
bool fieldAsInteger(const SqlQuery &query, const QString &field, int &value, bool zeroOnFailure);

// The column as integer, 0 on failure.
int fieldAsIntegerOrZero(const SqlQuery &query, const QString &field);

// True only for a non-empty text after trimming blanks and control characters; `text` receives
// the trimmed text (empty on failure).
bool fieldAsText(const SqlQuery &query, const QString &field, QString &text);

// The column as trimmed text; empty on any failure.
QString fieldAsTrimmedText(const SqlQuery &query, const QString &field);
