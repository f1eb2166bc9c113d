#include "reportjobs/QueryReset.h"

#include "sql/SqlGateway.h"

QueryReset::~QueryReset()
{
    // Resetting only closes and empties the object; it sends nothing to the database.
    m_gateway.resetQuery(m_query);
}
