/*
 * Builds the designer's sample data. A private constructor creates both standard memory data sets
 * empty; read looks up one sample key with a first query, then loads that key's row with the
 * printing code's own statements into the matching data set. Each query object lives only inside
 * its block together with a QueryReset, and every failure leaves through SilentAbort.
 */
#include "reportjobs/DesignerSampleData.h"

#include "jobs/JobKind.h"
#include "report/data/StandardDataSets.h"
#include "reportjobs/QueryReset.h"
#include "reportjobs/ReportJobStatements.h"
#include "reportjobs/ReportQueries.h"
#include "sql/FieldReaders.h"
#include "sql/SilentAbort.h"
#include "sql/SqlGateway.h"

namespace {

// Runs `lines` on `query`. A statement the gateway could not even send (connection down) has
// been warned about; it ends the launch like a failed one.
void openOrAbort(SqlGateway &gateway, SqlQuery &query, const QStringList &lines)
{
    if (!gateway.openQueryLines(query, lines))
        throw SilentAbort();
}

// The current row of `query` (none at its end) under `fields`, hidden ones included.
void copyRow(const SqlQuery &query, MemoryDataSet &target, const QStringList &fields)
{
    // A closed query or one at its end appends nothing, so the data set is present but has no row.
    if (!query.isOpen() || query.eof())
        return;
    QVariantList row;
    row.reserve(fields.size());
    // Values are read by name in the order of `fields`, so the row's columns line up with the data
    // set's field list.
    for (const QString &field : fields)
        row << query.value(field);
    target.appendRow(row);
}

} // namespace

DesignerSampleData::DesignerSampleData()
    : m_article(std::make_unique<MemoryDataSet>(StandardDataSets::articleName(),
                                                StandardDataSets::articleFields())),
      m_inspectionSlip(std::make_unique<MemoryDataSet>(
          StandardDataSets::inspectionSlipName(), StandardDataSets::inspectionSlipFields(),
          QList<QVariantList>(), StandardDataSets::inspectionSlipHiddenFields()))
{
}

QString DesignerSampleData::sampleQueryName()
{
    return QStringLiteral("qryDesignerMuster");
}

QString DesignerSampleData::articleQueryName()
{
    return QStringLiteral("qryDesignerArtikel");
}

QString DesignerSampleData::inspectionSlipQueryName()
{
    return QStringLiteral("qryDesignerPruefzettel");
}

QList<ReportDataSet *> DesignerSampleData::dataSets() const
{
    return {m_article.get(), m_inspectionSlip.get()};
}

DesignerSampleData DesignerSampleData::read(SqlGateway &gateway, int kind, const QString &groupColumn)
{
    DesignerSampleData data;
    // Both start disabled, so after read exactly the one for the job's kind is enabled.
    data.m_article->setEnabled(false);
    data.m_inspectionSlip->setEnabled(false);
    // Every kind other than the inspection slip goes the label route and fills the article data
    // set.
    const bool slip = kind == JobKind::InspectionSlip;

    {
        // The block confines the sample query and its QueryReset to the key lookup, before the row
        // query opens.
        SqlQuery sample(sampleQueryName());
        const QueryReset reset(gateway, sample);
        if (slip) {
            openOrAbort(gateway, sample, ReportJobStatements::highestInspectionSlipId());
            data.m_inspectionSlipId = fieldAsIntegerOrZero(sample, QStringLiteral("ID"));
        } else {
            openOrAbort(gateway, sample, ReportJobStatements::smallestInventoryNumber());
            data.m_inventoryNumber = fieldAsTrimmedText(sample, QStringLiteral("I"));
        }
    }

    if (slip) {
        SqlQuery rows(inspectionSlipQueryName());
        const QueryReset reset(gateway, rows);
        ReportQueries::openInspectionSlip(gateway, rows, data.m_inspectionSlipId);
        // A query that stays closed after opening ends the launch the same way a failing statement
        // does.
        if (!rows.isOpen())
            throw SilentAbort();
        copyRow(rows, *data.m_inspectionSlip, StandardDataSets::inspectionSlipFields());
        // Enabled even when no row was copied, so the designer sees the data set with its fields
        // and no row.
        data.m_inspectionSlip->setEnabled(true);
    } else {
        SqlQuery rows(articleQueryName());
        const QueryReset reset(gateway, rows);
        ReportQueries::openArticleForLabel(gateway, rows, data.m_inventoryNumber, groupColumn);
        if (!rows.isOpen())
            throw SilentAbort();
        copyRow(rows, *data.m_article, StandardDataSets::articleFields());
        data.m_article->setEnabled(true);
    }
    return data;
}
