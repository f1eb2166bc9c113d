#pragma once

#include "sql/SqlQuery.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// Owns the run's query objects, one per purpose, by name. Each is registered once (add) and lives
// until the registry is destroyed; references handed out stay valid for the whole run. At shutdown
// closeAll() closes every open result set before the connection goes.
class QueryRegistry
{
public:
    QueryRegistry() = default;
    QueryRegistry(const QueryRegistry &) = delete;
    QueryRegistry &operator=(const QueryRegistry &) = delete;

    // The query objects of a service run, named as the product family names them: the general
    // "qry1", "qrySklave" and "QryHelp", the queue and the department list, the document link, and
    // the data of the template-printed kinds.
    static QStringList standardNames();

    // Registers `name` (once; a second call returns the same object).
    SqlQuery &add(const QString &name);
    void addAll(const QStringList &names);

    // The query registered as `name`. Asking for a name never registered is a programming error:
    // std::logic_error naming it.
    SqlQuery &query(const QString &name);
    bool contains(const QString &name) const;
    QStringList names() const; // in order of registration

    void closeAll();

private:
    SqlQuery *find(const QString &name) const;

    std::vector<std::unique_ptr<SqlQuery>> m_queries;
};
