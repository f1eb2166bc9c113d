#pragma once

#include "jobs/PrintJob.h"
#include "sql/OdbcBlockFetch.h"

#include <memory>

struct PrintJobColumns;
struct PrintJobTextPools;

// Builds jobs straight from the rows of a block-fetched queue query (SqlQuery::setRowSink), equal
// to what PrintJob::readAll reads from the same rows, without keeping every value a second time.
// Repeated texts (departments, users, printers, forms) are kept from one read to the next, so the
// jobs of successive reads share them.
class PrintJobRows : public OdbcBlockFetch::RowSink
{
public:
    PrintJobRows();
    ~PrintJobRows() override;
    PrintJobRows(const PrintJobRows &) = delete;
    PrintJobRows &operator=(const PrintJobRows &) = delete;

    void begin(const QSqlRecord &record) override;
    void row(const OdbcBlockFetch::Row &row) override;
    // The jobs of the last read; empties the reader.
    QList<PrintJob> take();

private:
    std::unique_ptr<PrintJobColumns> m_columns;
    std::unique_ptr<PrintJobTextPools> m_pools;
    QList<PrintJob> m_jobs;
    qsizetype m_lastCount = 0;
};
