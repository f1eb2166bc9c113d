/*
 * Serves the rows of an open QSqlQuery. A scrollable query is read in place through its own
 * cursor. A forward-only one is copied row by row into m_rows by first, and while m_cached is set,
 * next, eof and fieldValue work on that copy. For the uncached path, field positions come from a
 * column record kept per statement text.
 */
#include "report/data/SqlQueryDataSet.h"

#include <QSqlField>
#include <QSqlQuery>

SqlQueryDataSet::SqlQueryDataSet(QString name, QSqlQuery &query, QStringList fields, QStringList hiddenFields)
    : ReportDataSet(std::move(name), std::move(hiddenFields)), m_query(query), m_fields(std::move(fields))
{
}

QStringList SqlQueryDataSet::fieldNames() const
{
    QStringList all = m_fields;
    // Without a field list, the query's current record supplies the columns.
    if (all.isEmpty()) {
        const QSqlRecord record = m_query.record();
        for (int i = 0; i < record.count(); ++i)
            all << record.fieldName(i);
    }
    QStringList visible;
    for (const auto &f : all)
        if (!hiddenFields().contains(f, Qt::CaseInsensitive))
            visible << f;
    return visible;
}

bool SqlQueryDataSet::usable() const
{
    return m_query.isActive() && m_query.isSelect();
}

bool SqlQueryDataSet::first()
{
    m_row = 0;
    if (!usable()) {
        m_cached = false;
        m_rows.clear();
        return false;
    }
    // Scrollable queries drop any copy and use the query's own cursor.
    if (!m_query.isForwardOnly()) {
        m_cached = false;
        m_rows.clear();
        return m_query.first();
    }
    // A forward-only result can be read once: take the rows from where the query stands, unless
    // they were taken before and the query has not been run again since.
    const int at = m_query.at();
    // Rows are copied again when nothing is cached yet or the query stands before or on its first
    // row. Otherwise the earlier copy is reused, so the layout can call first more than once.
    if (!m_cached || at == QSql::BeforeFirstRow || at == 0) {
        m_rows.clear();
        // Moves onto the first row, so the loop copies from there to the end.
        if (at == QSql::BeforeFirstRow)
            m_query.next();
        while (m_query.isValid()) {
            m_rows.append(m_query.record());
            m_query.next();
        }
        m_cached = true;
    }
    return !m_rows.isEmpty();
}

bool SqlQueryDataSet::next()
{
    if (m_cached) {
        if (m_row < m_rows.size())
            ++m_row;
        return m_row < m_rows.size();
    }
    if (!usable() || !m_query.isValid())
        return false;
    return m_query.next();
}

bool SqlQueryDataSet::eof() const
{
    if (m_cached)
        return m_row >= m_rows.size();
    return !usable() || !m_query.isValid();
}

void SqlQueryDataSet::setColumns(const QSqlRecord &columns)
{
    if (columns.isEmpty())
        return;
    m_columns = columns;
    // Tying the columns to the statement text makes columnIndex keep them until another statement
    // runs.
    m_columnsStatement = m_query.lastQuery();
    m_columnsKnown = true;
}

int SqlQueryDataSet::columnIndex(const QString &field) const
{
    // On first use or after a new statement, the record is fetched once and reused for later
    // lookups.
    if (!m_columnsKnown || m_columnsStatement != m_query.lastQuery()) {
        m_columns = m_query.record();
        m_columnsStatement = m_query.lastQuery();
        m_columnsKnown = true;
    }
    return m_columns.indexOf(field);
}

QVariant SqlQueryDataSet::fieldValue(const QString &field) const
{
    // With a field list, only listed fields are given out, whatever else the query selects.
    const bool listed = m_fields.contains(field, Qt::CaseInsensitive);
    if (!m_fields.isEmpty() && !listed)
        return QVariant();
    if (m_cached) {
        const QSqlRecord record = m_rows.value(m_row);
        const int index = record.indexOf(field);
        // A listed field the query lacks reads as an empty string; an unlisted one stays invalid.
        if (index < 0)
            return listed ? QVariant(QString()) : QVariant();
        return record.value(index);
    }
    const int index = columnIndex(field);
    if (index < 0)
        return listed ? QVariant(QString()) : QVariant();
    return m_query.value(index);
}
