#pragma once

// The client of the cloud document store, over a small REST protocol (README.md in this folder):
//
//   GET <endpoint>/collections/<collection>/documents?orderBy=<field>&direction=desc&limit=1
//   Accept: application/json
//   Cache-Control: no-cache
//   Authorization: Bearer <token>            (only when a token is configured)
//
//   200 {"documents": [{"id": "...", "fields": {"version": {"stringValue": "2.1"},
//                                               "force-update": {"booleanValue": true},
//                                               "datetime": {"timestampValue": "2024-05-01T10:00:00Z"}}}]}
//
// Any other status, an unreadable answer or a failed connection is an error. The client applies the
// order and the limit to what it receives as well, so a server that ignores them still gives the
// documents the query asked for.
#include "platform/cloud/Query.h"
#include "platform/cloud/ServiceEndpoint.h"

#include <memory>
#include <mutex>
#include <optional>

namespace Cloud {

class URLSession;

struct DocumentStoreError {
    static constexpr const char* domain = "DocumentStore";
    enum Code : int {
        notConfigured = 1,
        invalidResponse = 2,
        serverError = 3,
    };
};

class DocumentStore : public std::enable_shared_from_this<DocumentStore> {
public:
    // The process's client; the cloud bootstrap gives it its endpoint.
    static std::shared_ptr<DocumentStore> shared();
    static std::shared_ptr<DocumentStore> create(std::optional<ServiceEndpoint>);

    void setEndpoint(std::optional<ServiceEndpoint>);
    Query collection(const std::string& name);

    explicit DocumentStore(std::optional<ServiceEndpoint>);

private:
    friend class Query;
    void run(const Query&, Query::Completion);

    std::mutex m_mutex;
    std::optional<ServiceEndpoint> m_endpoint;
    std::shared_ptr<URLSession> m_session;
};

} // namespace Cloud
