#include "ui/JobFilterProxy.h"

#include "ui/JobTableModel.h"

JobFilterProxy::JobFilterProxy(QObject *parent) : QSortFilterProxyModel(parent)
{
    setFilterCaseSensitivity(Qt::CaseInsensitive);
    setFilterKeyColumn(-1);
    setSortRole(JobTableModel::SortRole);
    setSortLocaleAware(true);
    setDynamicSortFilter(true);
}

void JobFilterProxy::setSearchText(const QString &text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    setFilterFixedString(text.trimmed());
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
