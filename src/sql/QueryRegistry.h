#pragma once

#include "sql/SqlQuery.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// Owns the run's query objects, one per purpose, by name. A query is created on first request
// and lives until the registry is destroyed; references handed out stay valid for the whole run.
// At shutdown closeAll() closes every open result set before the connection goes.
class QueryRegistry
{
public:
    QueryRegistry() = default;
    QueryRegistry(const QueryRegistry &) = delete;
    QueryRegistry &operator=(const QueryRegistry &) = delete;

    SqlQuery &query(const QString &name);
    bool contains(const QString &name) const;
    QStringList names() const; // in order of creation

    void closeAll();

private:
    std::vector<std::unique_ptr<SqlQuery>> m_queries;
};
