#pragma once

#include <QSortFilterProxyModel>

// Between the job grid and its model: the operator's search text (rows whose text in any column
// contains it, regardless of case) and sorting by a column title. A click on a title sorts
// ascending, a second click descending, a third returns to the query's order. Neither touches
// the query or the rows the polling cycle prints.
class JobFilterProxy : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit JobFilterProxy(QObject *parent = nullptr);

    void setSearchText(const QString &text);
    QString searchText() const { return m_searchText; }

    // One click on the title of `column`; returns the column now sorted by (-1: query order).
    int cycleSort(int column);
    int sortedColumn() const { return m_column; }
    Qt::SortOrder sortedOrder() const { return m_order; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    QString m_searchText;
    QString m_needle; // the search text without surrounding blanks
    int m_column = -1;
    Qt::SortOrder m_order = Qt::AscendingOrder;
};
