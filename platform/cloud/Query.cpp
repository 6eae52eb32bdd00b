/*
 * Builds a query by changing one setting on a copy, so the query it came from stays usable, and
 * hands it to its store to run.
 */
#include "platform/cloud/Query.h"

#include "platform/cloud/DocumentStore.h"

namespace Cloud {

Query Query::order(const std::string& field, bool descending) const
{
    Query query = *this;
    query.m_orderField = field;
    query.m_descending = descending;
    return query;
}

Query Query::limit(std::size_t count) const
{
    Query query = *this;
    query.m_limit = count;
    return query;
}

void Query::getDocuments(Source, Completion completion) const
{
    m_store->run(*this, std::move(completion));
}

} // namespace Cloud
