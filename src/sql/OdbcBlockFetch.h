#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <QDateTime>
#include <QString>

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

enum class Outcome
{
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

struct Column;

// One fetched row, read straight from the bound buffers; valid only during RowSink::row. Each
// accessor gives what Qt's reading of the same value would give: value() the QVariant of
// QSqlQuery::value(), the others that QVariant converted (toString, toInt, toDateTime), without
// building it for the common column types. Texts of a column that repeat share one QString.
class Row
{
public:
    Row(Column *columns, int count, qsizetype index) : m_columns(columns), m_count(count), m_index(index) {}

    int count() const { return m_count; }
    bool isNull(int column) const;
    QVariant value(int column) const;
    QString text(int column) const;
    int integer(int column, bool *ok) const;
    QDateTime dateTime(int column) const;

private:
    Column *m_columns;
    int m_count;
    qsizetype m_index; // within the fetched block
};

// Takes the rows of a block-fetched result one by one instead of keeping them in a QSqlQuery:
// the caller builds its own records without a second copy of every value.
class RowSink
{
public:
    virtual ~RowSink() = default;
    // Before the first row. Rows handed over before an outcome other than Read are to be dropped.
    virtual void begin(const QSqlRecord &record) = 0;
    virtual void row(const Row &row) = 0;
};

// As above, handing each row to `sink`. On Read every row has been handed over.
Outcome readAll(QSqlQuery &query, RowSink &sink, QSqlError *error);

// Runs `statement` on a statement handle of its own on the ODBC connection of `database` and
// reads its whole result as readAll does, without Qt's statement object: Qt's driver asks for
// several column attributes per column and reads value by value, each value converted to UTF-16
// by the driver. Only where the driver hands text over as UTF-8 (MariaDB, see readAll); the
// statement text is sent as it is, in UTF-16 as Qt sends it.
// Read: `rows` holds the result (also for a statement without one: no columns, the rows it
// changed as numRowsAffected). Failed: the statement failed, `error` as Qt's driver reports it.
// ReadAgain: the statement ran but its values must be read value by value: run it again the
// usual way. NotApplicable: nothing was run (another driver or database).
Outcome execute(const QSqlDatabase &database, const QString &statement, std::unique_ptr<QSqlQuery> *rows,
                QSqlError *error);

// Text columns up to this declared size (characters) are read in bulk; a value of such a column
// takes up to 2 bytes per UTF-16 unit, two units per character, in the fetch buffers.
constexpr int kMaxTextCharacters = 65535;

} // namespace OdbcBlockFetch
