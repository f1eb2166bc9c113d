/*
 * Holds a report data set in memory as rows whose columns follow the field list by position. A
 * cursor row index moves through the rows with first and next, and fieldValue reads the current
 * row by a case-insensitive field name.
 */
#include "report/MemoryDataSet.h"

MemoryDataSet::MemoryDataSet(QString name, QStringList fields, QList<QVariantList> rows,
                             QStringList hiddenFields)
    : ReportDataSet(std::move(name), std::move(hiddenFields)), m_fields(std::move(fields)),
      m_rows(std::move(rows))
{
}

void MemoryDataSet::appendRow(const QVariantList &row)
{
    m_rows.append(row);
}

QStringList MemoryDataSet::fieldNames() const
{
    // Hidden fields are only left out of this list; fieldValue still finds them by name.
    QStringList visible;
    for (const auto &f : m_fields)
        if (!hiddenFields().contains(f, Qt::CaseInsensitive))
            visible << f;
    return visible;
}

bool MemoryDataSet::first()
{
    // Resets the cursor to the first row; with no rows this is already eof and returns false.
    m_row = 0;
    return !eof();
}

bool MemoryDataSet::next()
{
    // The cursor stops at the row count, so further next calls past the end stay at eof.
    if (m_row < m_rows.size())
        ++m_row;
    return !eof();
}

bool MemoryDataSet::eof() const
{
    return m_row >= m_rows.size();
}

QVariant MemoryDataSet::fieldValue(const QString &field) const
{
    qsizetype column = -1;
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        if (m_fields.at(i).compare(field, Qt::CaseInsensitive) == 0) {
            column = i;
            break;
        }
    }
    if (column < 0 || eof())
        return QVariant();
    const QVariantList &row = m_rows.at(m_row);
    // A row shorter than the field list yields a null variant for its missing columns.
    return column < row.size() ? row.at(column) : QVariant();
}
