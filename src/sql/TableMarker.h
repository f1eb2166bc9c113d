#pragma once

#include "sql/SqlContext.h"

#include <QString>

// Statements are composed with a "~" in front of every table name ("delete from ~SPOOLEX where ...").
// Just before a statement runs, the marker is replaced by the configured table prefix and the
// name is put into the case the database wants (lower case for MySQL, upper case otherwise).
//
// The rewrite is a single left-to-right scan with a 14-character window: keywords that introduce
// table names (FROM, UPDATE, INSERT INTO, ...) switch a "table context" on, keywords that introduce
// columns, conditions or bodies (WHERE, SET, VALUES, ...) switch it off, and only markers met while
// it is on are rewritten. So a "~" inside a value after SET or WHERE stays as it is.
namespace TableMarker {

// Returns the statement with every marker in table context rewritten. Never fails.
QString applyTablePrefix(const QString &statement, const SqlContext &context);

// The table name following the marker at `markerIndex` (0-based index of the "~"): the text up
// to the next blank or CR LF, trimmed, case-normalised for `type`. Returns false (and an empty
// name) when that name is empty.
bool tableNameAfterMarker(const QString &statement, qsizetype markerIndex, DatabaseType type, QString *name);

// True when the text contains "DROP DATA" (exact characters, case sensitive).
bool containsForbiddenStatement(const QString &text);

// False when the statement is an UPDATE or DELETE without any "WHERE" in it (checked on the
// trimmed, a-z upper-cased text); true otherwise, also for an empty statement.
bool checkWhereClause(const QString &statement);

} // namespace TableMarker
