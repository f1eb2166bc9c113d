/*
 * Keeps the run's named SqlQuery objects in registration order, each in its own heap allocation,
 * and finds them by a linear search on the exact, case-sensitive name.
 */
#include "sql/QueryRegistry.h"

#include <stdexcept>

QStringList QueryRegistry::standardNames()
{
    return {
        QStringLiteral("qry1"),         QStringLiteral("qrySklave"),      QStringLiteral("QryHelp"),
        QStringLiteral("QrySpoolex"),   QStringLiteral("qryAbteilungen"), QStringLiteral("qryInsert"),
        QStringLiteral("qryArtikel"),   QStringLiteral("qryPRUEFZETTEL"), QStringLiteral("qryLadefahrzeug"),
        QStringLiteral("qryPackstueck")};
}

SqlQuery *QueryRegistry::find(const QString &name) const
{
    for (const auto &query : m_queries) {
        if (query->name() == name)
            return query.get();
    }
    return nullptr;
}

SqlQuery &QueryRegistry::add(const QString &name)
{
    if (SqlQuery *existing = find(name))
        return *existing;
    // Each object lives behind a unique_ptr, so references returned earlier stay valid when the
    // vector grows and moves its pointers.
    m_queries.push_back(std::make_unique<SqlQuery>(name));
    return *m_queries.back();
}

void QueryRegistry::addAll(const QStringList &names)
{
    for (const QString &name : names)
        add(name);
}

SqlQuery &QueryRegistry::query(const QString &name)
{
    if (SqlQuery *query = find(name))
        return *query;
    // Unlike add, this never registers an unknown name; the caller gets std::logic_error naming
    // it.
    throw std::logic_error("Das Abfrageobjekt \"" + name.toStdString() +
                           "\" ist nicht angemeldet (Programmfehler).");
}

bool QueryRegistry::contains(const QString &name) const
{
    return find(name) != nullptr;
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
    // Closes each query; the objects stay registered.
    for (const auto &query : m_queries)
        query->close();
}
