/*
 * Rows live in a list, with the current row kept as an index. The constructor maps each field's
 * lower-case name to its column, so fieldValue finds fields without regard to case.
 */
#include "report/data/MemoryDataSet.h"

MemoryDataSet::MemoryDataSet(QString name, QStringList fields, QList<QVariantList> rows,
                             QStringList hiddenFields)
    : ReportDataSet(std::move(name), std::move(hiddenFields)), m_fields(std::move(fields)),
      m_rows(std::move(rows))
{
    // Fields that differ only in case share one key, and the later one's column wins.
    for (qsizetype i = 0; i < m_fields.size(); ++i)
        m_columns.insert(m_fields.at(i).toLower(), i);
}

void MemoryDataSet::appendRow(const QVariantList &row)
{
    m_rows.append(row);
}

QStringList MemoryDataSet::fieldNames() const
{
    QStringList visible;
    for (const auto &f : m_fields)
        if (!hiddenFields().contains(f, Qt::CaseInsensitive))
            visible << f;
    return visible;
}

bool MemoryDataSet::first()
{
    m_row = 0;
    return !eof();
}

bool MemoryDataSet::next()
{
    // Stops at the row count, so repeated calls stay at eof.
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
    if (eof())
        return QVariant();
    const auto it = m_columns.constFind(field.toLower());
    if (it == m_columns.cend())
        return QVariant();
    const QVariantList &row = m_rows.at(m_row);
    // A row shorter than the field list reads as empty, not as an unknown field.
    return *it < row.size() && row.at(*it).isValid() ? row.at(*it) : QVariant(QString());
}
