/*
 * Loads the department rows from TARPARAM through the SQL gateway, keeps them in query order with
 * a current index, and offers them as filter entries headed by an empty one. The current index and
 * both filter methods only reflect what the last load stored.
 */
#include "jobs/DepartmentList.h"

#include "platform/TextCase.h"
#include "sql/SqlGateway.h"
#include "sql/SqlLiterals.h"

#include <QSqlQuery>
#include <QSqlRecord>

QString DepartmentList::listStatement(DatabaseType type)
{
    return QStringLiteral("SELECT PARAMNAME,PARAMVARIANTE,PARAMTEXT1 FROM ~TARPARAM where PARAMNAME=") +
           sqlStringLiteral(QStringLiteral("PrintAbt"), 0, type) + QStringLiteral(" order by PARAMVARIANTE");
}

void DepartmentList::load(SqlGateway &gateway, SqlQuery &query, const QString &select)
{
    QList<Department> departments;
    try {
        if (gateway.openQueryLines(query, {listStatement(gateway.databaseType())})) {
            // The do/while reads the row the query already stands on, so this needs a valid first
            // row; an empty result leaves the list empty.
            if (QSqlQuery *rows = query.sqlQuery(); rows && rows->isValid()) {
                const QSqlRecord record = rows->record();
                const int variant = record.indexOf(QStringLiteral("PARAMVARIANTE"));
                const int name = record.indexOf(QStringLiteral("PARAMTEXT1"));
                do {
                    departments.append({TextCase::withoutTrailingBlanks(rows->value(variant).toString()),
                                        TextCase::withoutTrailingBlanks(rows->value(name).toString())});
                } while (rows->next());
            }
        }
    } catch (...) {
        // The query is reset on both paths, and the stored list is replaced only after a full
        // read, so a throw leaves the previous departments in place.
        gateway.resetQuery(query);
        throw;
    }
    gateway.resetQuery(query);

    m_departments = std::move(departments);
    m_current = m_departments.isEmpty() ? -1 : 0;
    // The name match ignores case; without a match the first department stays current.
    if (!select.isEmpty()) {
        for (int i = 0; i < m_departments.size(); ++i) {
            if (m_departments.at(i).name.compare(select, Qt::CaseInsensitive) == 0) {
                m_current = i;
                break;
            }
        }
    }
}

void DepartmentList::setCurrentIndex(int index)
{
    // An index out of range falls back to the first department, or to -1 when the list is empty.
    m_current = (index >= 0 && index < m_departments.size()) ? index : (m_departments.isEmpty() ? -1 : 0);
}

const Department *DepartmentList::current() const
{
    return m_current >= 0 && m_current < m_departments.size() ? &m_departments.at(m_current) : nullptr;
}

QStringList DepartmentList::filterEntries() const
{
    // The leading empty entry stands for no filter, so filterText(0) returns empty and position 1
    // gives the first department.
    QStringList entries{QString()};
    for (const Department &department : m_departments)
        entries.append(department.name);
    return entries;
}

QString DepartmentList::filterText(int position) const
{
    if (position <= 0 || position > m_departments.size())
        return {};
    return m_departments.at(position - 1).name;
}
