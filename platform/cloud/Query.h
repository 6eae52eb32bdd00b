#pragma once

// A query of one collection of the document store: optionally ordered by one field and limited to a
// number of documents. Queries are values; each step returns a new one.
#include "platform/cloud/QuerySnapshot.h"
#include "platform/foundation/Error.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Cloud {

class DocumentStore;

class Query {
public:
    // Where documents are read from. There is no local cache here: every read goes to the server.
    enum class Source {
        server,
    };
    using Completion = std::function<void(std::optional<QuerySnapshot>, std::optional<Foundation::Error>)>;

    Query order(const std::string& field, bool descending = false) const;
    Query limit(std::size_t count) const;
    // Returns at once; the completion runs on the main queue with the documents or with an error.
    void getDocuments(Source, Completion) const;

    const std::string& collectionName() const { return m_collection; }
    const std::optional<std::string>& orderField() const { return m_orderField; }
    bool isDescending() const { return m_descending; }
    std::optional<std::size_t> limitCount() const { return m_limit; }

private:
    friend class DocumentStore;
    Query(std::shared_ptr<DocumentStore> store, std::string collection)
        : m_store(std::move(store))
        , m_collection(std::move(collection))
    { }

    std::shared_ptr<DocumentStore> m_store;
    std::string m_collection;
    std::optional<std::string> m_orderField;
    bool m_descending { false };
    std::optional<std::size_t> m_limit;
};

} // namespace Cloud
