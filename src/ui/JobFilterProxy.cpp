#include "ui/JobFilterProxy.h"

#include "ui/JobTableModel.h"

JobFilterProxy::JobFilterProxy(QObject *parent) : QSortFilterProxyModel(parent)
{
    setSortRole(JobTableModel::SortRole);
    setSortLocaleAware(true);
    setDynamicSortFilter(true);
}

void JobFilterProxy::setSearchText(const QString &text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    const QString needle = text.trimmed();
    if (needle == m_needle)
        return;
    m_needle = needle;
    // One layout change instead of a removal per hidden run of rows: far cheaper for the view when
    // thousands of rows go or come back.
    invalidate();
}

bool JobFilterProxy::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (m_needle.isEmpty())
        return true;
    if (const auto *jobs = qobject_cast<const JobTableModel *>(sourceModel()))
        return jobs->rowContains(sourceRow, m_needle);
    return QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent);
}

int JobFilterProxy::cycleSort(int column)
{
    if (column != m_column) {
        m_column = column;
        m_order = Qt::AscendingOrder;
    } else if (m_order == Qt::AscendingOrder) {
        m_order = Qt::DescendingOrder;
    } else {
        m_column = -1;
        m_order = Qt::AscendingOrder;
    }
    sort(m_column, m_order);
    return m_column;
}
