#include "sql/QueryRegistry.h"

SqlQuery &QueryRegistry::query(const QString &name)
{
    for (const auto &query : m_queries) {
        if (query->name() == name)
            return *query;
    }
    m_queries.push_back(std::make_unique<SqlQuery>(name));
    return *m_queries.back();
}

bool QueryRegistry::contains(const QString &name) const
{
    for (const auto &query : m_queries) {
        if (query->name() == name)
            return true;
    }
    return false;
}

QStringList QueryRegistry::names() const
{
    QStringList result;
    for (const auto &query : m_queries)
        result.append(query->name());
    return result;
}

void QueryRegistry::closeAll()
{
    for (const auto &query : m_queries)
        query->close();
}
