/*
 * Base for data sets: value filters out eof and hidden fields before asking the subclass's
 * fieldValue.
 */
#include "report/data/ReportDataSet.h"

ReportDataSet::ReportDataSet(QString name, QStringList hiddenFields)
    : m_name(std::move(name)), m_hiddenFields(std::move(hiddenFields))
{
}

bool ReportDataSet::hasField(const QString &field) const
{
    return fieldNames().contains(field, Qt::CaseInsensitive);
}

QVariant ReportDataSet::value(const QString &field) const
{
    // Hidden fields are refused here, so subclasses still return them from fieldValue.
    if (eof() || (!m_hiddenFields.isEmpty() && m_hiddenFields.contains(field, Qt::CaseInsensitive)))
        return QVariant();
    return fieldValue(field);
}
