#pragma once

#include "sql/SqlGateway.h"
#include "sql/SqlQuery.h"

#include <QString>

// Access to TARPARAM, the key-value table the product family's programs share. A row is
// addressed by PARAMNAME + PARAMVARIANTE, compared without regard to case (UPPER(column) against
// the given text upper-cased here). Inserted rows keep name and variant as passed. The text
// columns are fixed-length, so values come back padded: readColumn trims, readText does not.
//
// Keys with letters outside a-z (department "Kühlung"): servers differ in what UPPER() does with
// them (MariaDB and SQL Server map "ü" to "Ü", SQLite's built-in UPPER leaves it) and in whether
// the comparison then ignores case (collation). So every routine compares UPPER(column) with both
// upper-cased forms of the key, a-z only and full, and finds the row on every server whichever
// routine wrote it and whichever of the two forms another program of the family used. Pure
// ASCII keys give one form and the plain "= '...'" comparison.
//
// Names, variants, values and descriptions are escaped before they go into a statement by the same
// rule as every literal (sqlEscapedText: an apostrophe is doubled, for MySQL also a backslash), so
// they are stored and found exactly as given; a department name written by another program cannot
// change a statement.
class ParamTable
{
public:
    // `qry1` is the general query object that readParamText and departmentExists use.
    ParamTable(SqlGateway &gateway, SqlQuery &qry1);

    // PARAMTEXT1 as the database returns it (not trimmed), `defaultValue` when there is no row or
    // the connection is down. Shows any error itself (question sound, information box) and then
    // returns empty text; nothing is thrown.
    QString readParamText(const QString &name, const QString &variant, const QString &defaultValue);

    // Inserts the row or updates its value; the description is written only when not empty.
    // Lets window messages through before and after. Gateway errors pass on as SilentAbort.
    void writeParam(SqlQuery &query, const QString &name, const QString &variant, const QString &value,
                    const QString &description);

    // The given column of the row, trimmed; empty when there is no row or it is null.
    // Gateway errors pass on as SilentAbort.
    QString readParamColumn(SqlQuery &query, const QString &name, const QString &variant,
                            const QString &column);

    // Deletes the row; sends nothing when the name or the variant is blank.
    void deleteParam(SqlQuery &query, const QString &name, const QString &variant);

    // True when the "PrintAbt" row of the department exists and its PARAMTEXT1, trimmed, equals
    // `department` exactly (same case). Leaves qry1 reset; errors pass on.
    bool departmentExists(const QString &department);

    static QString boolToParamText(bool value);
    // True for exactly "True"; `defaultValue` for an empty text; false otherwise.
    static bool paramTextToBool(const QString &text, bool defaultValue);

    // The text placed between apostrophes in a statement (sqlEscapedText).
    static QString escaped(const QString &text, DatabaseType type);

    // The comparison of UPPER(`column`) with the key: " = 'KEY'" when upper-casing a-z only and
    // upper-casing every letter give the same text, else " IN ('KüHLUNG','KÜHLUNG')".
    static QString keyComparison(const QString &key, DatabaseType type);

private:
    QString quoted(const QString &text) const;
    void letMessagesThrough() const;
    void reportReadError(const QString &name, const QString &variant, const QString &errorText) const;

    SqlGateway &m_gateway;
    SqlQuery &m_qry1;
};
