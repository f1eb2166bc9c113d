#pragma once

class SqlGateway;
class SqlQuery;

// Resets a query object when the scope ends, however it ends: the routines that open the
// templates' queries leave none of them open behind a job, also after an error.
class QueryReset
{
public:
    QueryReset(SqlGateway &gateway, SqlQuery &query) : m_gateway(gateway), m_query(query) {}
    ~QueryReset();
    QueryReset(const QueryReset &) = delete;
    QueryReset &operator=(const QueryReset &) = delete;

private:
    SqlGateway &m_gateway;
    SqlQuery &m_query;
};
