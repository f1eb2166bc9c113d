#pragma once

#include "report/data/ReportDataSet.h"

#include <QList>
#include <QSqlRecord>

class QSqlQuery;

// A data set over a query the program has opened and keeps open; the data set neither executes
// nor closes it. With a field list, exactly those fields are offered (a field the query lacks
// reads as empty); without one, the query's columns. The query must outlive the data set.
//
// A forward-only query is read once into memory when the cursor is first placed on it, so that
// the layout can run over its rows more than once.
class SqlQueryDataSet : public ReportDataSet
{
public:
    SqlQueryDataSet(QString name, QSqlQuery &query, QStringList fields = {}, QStringList hiddenFields = {});

    QStringList fieldNames() const override;
    bool first() override;
    bool next() override;
    bool eof() const override;

    QSqlQuery &query() const { return m_query; }
    // The query's columns as known before its first row was read, so that finding a field
    // does not ask Qt for a record (which reads every value of the current row).
    void setColumns(const QSqlRecord &columns);

protected:
    QVariant fieldValue(const QString &field) const override;

private:
    bool usable() const;
    // Position of `field` in the query's columns. The names are kept per statement text: Qt's
    // record() of a positioned query also reads every value of the row.
    int columnIndex(const QString &field) const;

    QSqlQuery &m_query;
    QStringList m_fields;
    // Rows of a forward-only query; `m_cached` tells whether the cursor runs over them.
    QList<QSqlRecord> m_rows;
    bool m_cached = false;
    qsizetype m_row = 0;
    mutable QSqlRecord m_columns;
    mutable QString m_columnsStatement;
    mutable bool m_columnsKnown = false;
};
