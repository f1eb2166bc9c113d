#pragma once

#include <QSqlError>
#include <QSqlQuery>

#include <memory>

// Reads the whole result of a statement that Qt's ODBC driver has just executed, straight from
// its statement handle: every column bound to an array, many rows per fetch call. Qt's own
// row-by-row reading asks the driver once per value (about 2 µs each); this costs a fraction of
// that. The statement is executed by Qt exactly as before; only the reading differs.
//
// Values come out as Qt's driver would give them: the same QVariant types, NULLs as null values
// of the column's type, texts as the driver delivers them (UTF-16, no trimming), dates and times
// in local time. Column types this reader does not handle, text columns without a declared size
// or longer than kMaxTextCharacters, and drivers that are not Unicode leave the query to Qt's
// reading.
namespace OdbcBlockFetch {

enum class Outcome {
    Read,          // `rows` holds a query over every row, positioned before the first
    NotApplicable, // `query` is untouched; read it the usual way
    ReadAgain,     // the driver could not hand over a value in bulk (a conversion it refuses, a
                   // value longer than its column's size): run the statement again and read it
                   // the usual way, which reports such values one by one
    Failed,        // a fetch failed; `error` says why (as Qt's driver would report it)
};

// `query` must be an active SELECT just executed on a QODBC connection and not yet read.
// On every outcome but NotApplicable the Qt query has been read from and must not be read again.
Outcome readAll(QSqlQuery &query, std::unique_ptr<QSqlQuery> *rows, QSqlError *error);

// Text columns up to this declared size (characters) are read in bulk; a value of such a column
// takes up to 2 bytes per UTF-16 unit, two units per character, in the fetch buffers.
constexpr int kMaxTextCharacters = 65535;

} // namespace OdbcBlockFetch
