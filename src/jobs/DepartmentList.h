#pragma once

#include "config/DatabaseType.h"

#include <QList>
#include <QString>
#include <QStringList>

class SqlGateway;
class SqlQuery;

// One department: a "PrintAbt" row of TARPARAM. The name (PARAMTEXT1) is what jobs, settings
// rows and the department filter use; the variant (PARAMVARIANTE) normally holds the same text.
// Both without the padding of their fixed-width columns.
struct Department
{
    QString variant;
    QString name;
};

// The department list, in order of PARAMVARIANTE, with its current row (the department the
// settings page shows) and the entries of the queue's department filter: an empty entry first
// (all departments), then every department's name in list order.
class DepartmentList
{
public:
    static QString listStatement(DatabaseType type);

    // Re-reads the list with `query` and selects the first department whose name equals
    // `select` without regard to case, else the first one. Gateway errors pass on (the list is
    // then unchanged).
    void load(SqlGateway &gateway, SqlQuery &query, const QString &select);

    const QList<Department> &departments() const { return m_departments; }
    int count() const { return int(m_departments.size()); }
    bool isEmpty() const { return m_departments.isEmpty(); }

    // -1 when the list is empty.
    int currentIndex() const { return m_current; }
    void setCurrentIndex(int index);
    const Department *current() const;

    QStringList filterEntries() const;
    // The filter text at `position` of filterEntries(); empty (no filter) outside the list.
    QString filterText(int position) const;

private:
    QList<Department> m_departments;
    int m_current = -1;
};
