/*
 * Turns rows of the queue select into PrintJob values, either from a QSqlQuery (readAll) or from
 * block-fetched ODBC rows (PrintJobRows: begin, then row for each row, then take). Column
 * positions are looked up once per result set. A missing column has index -1 and reads as 0, empty
 * text or a null date. Every text loses its trailing blanks and then goes through a per-column
 * TextPool, so repeated values share one string. PrintJobRows keeps its pools and its last row
 * count from one result set to the next.
 */
#include "jobs/PrintJob.h"

#include "jobs/PrintJobRows.h"
#include "platform/TextCase.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <utility>

// Column positions looked up once per result set.
struct PrintJobColumns
{
    // Each field holds the record index of its column, or -1 when the result set has no such
    // column.
    int status, department, number, kind, enteredBy, enteredAt, printedBy, printedAt, printedTime, printer,
        form, note, inventoryNumber, copies, branch, id;

    explicit PrintJobColumns(const QSqlRecord &record)
        : status(record.indexOf(QStringLiteral("PRINTSTATUS"))),
          department(record.indexOf(QStringLiteral("ABTEILUNG"))),
          number(record.indexOf(QStringLiteral("NUMMER"))), kind(record.indexOf(QStringLiteral("PRINTART"))),
          enteredBy(record.indexOf(QStringLiteral("EINGANGSUSER"))),
          enteredAt(record.indexOf(QStringLiteral("EINGANGSDATUM"))),
          printedBy(record.indexOf(QStringLiteral("PRINTUSER"))),
          printedAt(record.indexOf(QStringLiteral("PRINTDATUM"))),
          printedTime(record.indexOf(QStringLiteral("PRINTUHRZEIT"))),
          printer(record.indexOf(QStringLiteral("DRUCKER"))),
          form(record.indexOf(QStringLiteral("FORMULAR"))), note(record.indexOf(QStringLiteral("HINWEIS"))),
          inventoryNumber(record.indexOf(QStringLiteral("INVENTARNR"))),
          copies(record.indexOf(QStringLiteral("Exemplare"))),
          branch(record.indexOf(QStringLiteral("FILIALE"))), id(record.indexOf(QStringLiteral("ID")))
    {
    }
};

namespace {

// Values of the current row of a QSqlQuery, as the queue's fields take them.
class QueryValues
{
public:
    explicit QueryValues(const QSqlQuery &query) : m_query(query) {}

    int integer(int column) const
    {
        // A missing column, a NULL value and a value that does not convert all read 0. For
        // example, text "abc" fails toInt and gives 0.
        if (column < 0)
            return 0;
        const QVariant value = m_query.value(column);
        if (value.isNull())
            return 0;
        bool ok = false;
        const int number = value.toInt(&ok);
        return ok ? number : 0;
    }

    QString text(int column) const { return column < 0 ? QString() : m_query.value(column).toString(); }

    QDateTime dateTime(int column) const
    {
        if (column < 0)
            return {};
        const QVariant value = m_query.value(column);
        if (value.isNull())
            return {};
        // A value that converts neither directly nor as ISO text comes back as an invalid
        // QDateTime.
        QDateTime at = value.toDateTime();
        if (!at.isValid()) // SQLite hands DATETIME columns over as ISO text
            at = QDateTime::fromString(value.toString(), Qt::ISODate);
        return at;
    }

private:
    const QSqlQuery &m_query;
};

// The same from a row handed over by a block fetch, without a QVariant for the common types.
class FetchedValues
{
public:
    explicit FetchedValues(const OdbcBlockFetch::Row &row) : m_row(row) {}

    int integer(int column) const
    {
        // NULL and missing columns are caught before the row is asked for an integer. The row's
        // conversion is tried only on values that are present.
        if (column < 0 || m_row.isNull(column))
            return 0;
        bool ok = false;
        const int number = m_row.integer(column, &ok);
        return ok ? number : 0;
    }

    QString text(int column) const { return column < 0 ? QString() : m_row.text(column); }

    QDateTime dateTime(int column) const
    {
        if (column < 0 || m_row.isNull(column))
            return {};
        QDateTime at = m_row.dateTime(column);
        // An invalid typed date falls back to parsing the column's text as ISO, the same as the
        // QSqlQuery reader does.
        if (!at.isValid())
            at = QDateTime::fromString(m_row.text(column), Qt::ISODate);
        return at;
    }

private:
    const OdbcBlockFetch::Row &m_row;
};

using TextCase::withoutTrailingBlanks;

// Queue rows repeat the same few departments, users, printers and forms: rows share one copy of
// each such text. A column with many different values (inventory numbers) stops being pooled.
class TextPool
{
public:
    // Takes the text by value so that the pooled copy can be returned in its place. Empty texts,
    // and all texts once the pool has overflowed, pass through unchanged.
    QString operator()(QString text)
    {
        if (text.isEmpty() || m_full)
            return text;
        // Rows read in blocks already share equal texts: the same text as the row before is the
        // one handed out then, without hashing it again.
        if (text.constData() == m_lastIn.constData() && text.size() == m_lastIn.size())
            return m_lastOut;
        // Holding m_lastIn keeps its buffer alive. A later matching data pointer is therefore this
        // same shared text and not a reused address.
        m_lastIn = text;
        m_lastOut = pooled(std::move(text));
        return m_lastOut;
    }

private:
    QString pooled(QString text)
    {
        // Returns the stored copy, so equal texts from different rows share one buffer.
        const auto found = m_texts.constFind(text);
        if (found != m_texts.constEnd())
            return *found;
        // The 257th distinct text ends pooling for good. The table is freed, and this column's
        // later texts are returned as read; texts already handed out stay shared.
        if (m_texts.size() >= kMaximumDistinct) {
            m_full = true;
            m_texts.clear();
            return text;
        }
        m_texts.insert(text, text);
        return text;
    }

    static constexpr qsizetype kMaximumDistinct = 256;
    QHash<QString, QString> m_texts;
    QString m_lastIn;
    QString m_lastOut;
    bool m_full = false;
};

} // namespace

// One TextPool per pooled column.
struct PrintJobTextPools
{
    // The pools live as long as this object: one readAll call, or the whole life of a
    // PrintJobRows.
    TextPool departments, enteredBy, printedBy, printedTime, printers, forms, notes, inventoryNumbers,
        branches;
};

namespace {

// Reads one row through either value reader. Texts are stripped of trailing blanks before pooling,
// so the pooled copies are already trimmed.
template <typename Values> PrintJob readJob(const Values &v, const PrintJobColumns &c, PrintJobTextPools &p)
{
    PrintJob job;
    job.status = v.integer(c.status);
    job.department = p.departments(withoutTrailingBlanks(v.text(c.department)));
    job.number = v.integer(c.number);
    job.kind = v.integer(c.kind);
    job.enteredBy = p.enteredBy(withoutTrailingBlanks(v.text(c.enteredBy)));
    job.enteredAt = v.dateTime(c.enteredAt);
    job.printedBy = p.printedBy(withoutTrailingBlanks(v.text(c.printedBy)));
    job.printedAt = v.dateTime(c.printedAt);
    job.printedTime = p.printedTime(withoutTrailingBlanks(v.text(c.printedTime)));
    job.printer = p.printers(withoutTrailingBlanks(v.text(c.printer)));
    job.form = p.forms(withoutTrailingBlanks(v.text(c.form)));
    job.note = p.notes(withoutTrailingBlanks(v.text(c.note)));
    job.inventoryNumber = p.inventoryNumbers(withoutTrailingBlanks(v.text(c.inventoryNumber)));
    job.copies = v.integer(c.copies);
    job.branch = p.branches(withoutTrailingBlanks(v.text(c.branch)));
    job.id = v.integer(c.id);
    return job;
}

} // namespace

QList<PrintJob> PrintJob::readAll(QSqlQuery &query)
{
    QList<PrintJob> jobs;
    // A query that is not active gives an empty list.
    if (!query.isActive())
        return jobs;
    const PrintJobColumns c(query.record());
    PrintJobTextPools pools;
    // A query not yet stepped is moved to its first row, while one already on a row starts from
    // that row. A result with no rows, or a query past its end, gives an empty list.
    if (query.at() < 0 && !query.next())
        return jobs;
    // size() is -1 when the driver cannot report the row count, and the reservation is then
    // skipped.
    if (query.size() > 0)
        jobs.reserve(query.size());
    // values always reads the row the query stands on, so it is built once, before the loop.
    const QueryValues values(query);
    do {
        jobs.append(readJob(values, c, pools));
    } while (query.next());
    return jobs;
}

PrintJobRows::PrintJobRows() : m_pools(std::make_unique<PrintJobTextPools>()) {}

PrintJobRows::~PrintJobRows() = default;

void PrintJobRows::begin(const QSqlRecord &record)
{
    // Columns are looked up anew for each result set. The reservation is the last count plus a
    // sixteenth: 160 rows last time reserves 170.
    m_columns = std::make_unique<PrintJobColumns>(record);
    m_jobs.clear();
    // The queue rarely changes much between two reads.
    m_jobs.reserve(m_lastCount + m_lastCount / 16);
}

void PrintJobRows::row(const OdbcBlockFetch::Row &row)
{
    // Must be called only between begin and take, since m_columns is null outside that span.
    m_jobs.append(readJob(FetchedValues(row), *m_columns, *m_pools));
}

QList<PrintJob> PrintJobRows::take()
{
    // Dropping the columns ends the result set. The pools remain, so texts stay shared across
    // reads and a full pool stays full.
    m_columns.reset();
    m_lastCount = m_jobs.size();
    // The rows are handed out and m_jobs is left empty for the next begin.
    return std::exchange(m_jobs, {});
}
