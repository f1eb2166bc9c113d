#pragma once

#include "report/data/ReportDataSet.h"

#include <QHash>
#include <QList>
#include <QVariantList>

// A data set held in memory: for tests, benchmarks and the designer's sample data.
class MemoryDataSet : public ReportDataSet
{
public:
    MemoryDataSet(QString name, QStringList fields, QList<QVariantList> rows = {},
                  QStringList hiddenFields = {});

    void appendRow(const QVariantList &row);
    qsizetype rowCount() const { return m_rows.size(); }

    QStringList fieldNames() const override;
    bool first() override;
    bool next() override;
    bool eof() const override;

protected:
    QVariant fieldValue(const QString &field) const override;

private:
    QStringList m_fields;
    // Column of each field by its lower-case name.
    QHash<QString, qsizetype> m_columns;
    QList<QVariantList> m_rows;
    qsizetype m_row = 0;
};
