/*
 * Turns a query into an HTTP GET and its JSON answer into a snapshot. run() copies the endpoint
 * and session under the lock, builds the URL, and leaves the rest to the session's callback, which
 * checks the answer, decodes it and applies the query's order and limit locally. Each outcome,
 * early failures included, goes through deliver(), so the caller hears back on the main queue and
 * not inside run(). The shared store begins without an endpoint and fails queries until one is
 * set.
 */
#include "platform/cloud/DocumentStore.h"

#include "platform/cloud/URLSession.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/JSON.h"

#include <algorithm>
#include <cctype>

namespace Cloud {

using Foundation::JSON;

namespace {

Foundation::Error storeError(DocumentStoreError::Code code, std::string description)
{
    return Foundation::Error { DocumentStoreError::domain, code, std::move(description) };
}

// Keeps the characters RFC 3986 calls unreserved and writes every other byte as % and two
// hexadecimal digits, so a slash or ampersand in a name cannot change the URL's structure. A space
// (32) gives 32 >> 4 = 2 and 32 & 15 = 0, hence %20.
std::string percentEncoded(const std::string& text)
{
    std::string encoded;
    // The bytes must be unsigned: a negative char is not a valid argument for isalnum() and would
    // give a wrong index after the shift.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            encoded += "0123456789ABCDEF"[c >> 4];
            encoded += "0123456789ABCDEF"[c & 15];
        }
    }
    return encoded;
}

// A query on "scores" ordered by "points", descending, with a limit of 10 adds
// /collections/scores/documents?orderBy=points&direction=desc&limit=10 to the endpoint. The
// ampersand before the limit appears only when an order precedes it.
std::optional<Foundation::URL> queryURL(const Foundation::URL& endpoint, const Query& query)
{
    // Trailing slashes are removed so that the joined path has no double slash.
    auto base = endpoint.absoluteString();
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    auto text = base + "/collections/" + percentEncoded(query.collectionName()) + "/documents";
    std::string parameters;
    if (query.orderField())
        parameters += "orderBy=" + percentEncoded(*query.orderField())
            + "&direction=" + (query.isDescending() ? "desc" : "asc");
    if (query.limitCount())
        parameters
            += (parameters.empty() ? "" : "&") + std::string("limit=") + std::to_string(*query.limitCount());
    if (!parameters.empty())
        text += "?" + parameters;
    return Foundation::URL::fromString(text);
}

// Returns nullopt for an answer that cannot be read and an empty snapshot for a readable one
// without documents. One entry that is not an object, or whose fields are not, rejects the whole
// answer; a missing id only leaves documentID at its default.
std::optional<QuerySnapshot> decodedSnapshot(const Foundation::Data& body)
{
    auto answer = JSON::parse(body.begin(), body.end(), nullptr, false);
    if (!answer.is_object())
        return std::nullopt;
    QuerySnapshot snapshot;
    auto documents = answer.find("documents");
    if (documents == answer.end())
        return snapshot; // an empty collection
    if (!documents->is_array())
        return std::nullopt;
    for (const auto& document : *documents) {
        if (!document.is_object())
            return std::nullopt;
        QueryDocumentSnapshot decoded;
        if (auto id = document.find("id"); id != document.end() && id->is_string())
            decoded.documentID = id->get<std::string>();
        if (auto fields = document.find("fields"); fields != document.end()) {
            if (!fields->is_object())
                return std::nullopt;
            // A field of a kind this client does not know is left out; the rest of the document stays usable.
            for (const auto& [name, value] : fields->items()) {
                if (auto field = FieldValue::fromJSON(value))
                    decoded.fields.emplace(name, std::move(*field));
            }
        }
        snapshot.documents.push_back(std::move(decoded));
    }
    return snapshot;
}

// Makes the order and limit hold whatever the server did with the URL parameters. Sorting comes
// before cutting, so the limit keeps the right documents: for points 3, none, 7 and 5, descending
// with a limit of 2, the result is 7 and 5.
void applyOrderAndLimit(QuerySnapshot& snapshot, const Query& query)
{
    auto& documents = snapshot.documents;
    if (auto field = query.orderField()) {
        // As the store does: ordering by a field leaves out the documents that lack it.
        std::erase_if(documents,
            [&](const QueryDocumentSnapshot& document) { return !document.fields.contains(*field); });
        // Documents without the field are already gone, so at() finds it in each one. Equal values
        // compare false both ways, and the stable sort keeps them in the order the server sent.
        std::stable_sort(documents.begin(), documents.end(), [&](const auto& a, const auto& b) {
            auto order = FieldValue::compare(a.fields.at(*field), b.fields.at(*field));
            return query.isDescending() ? order > 0 : order < 0;
        });
    }
    // Only ever shortens the list; resizing a shorter one would add blank documents.
    if (auto limit = query.limitCount(); limit && documents.size() > *limit)
        documents.resize(*limit);
}

void deliver(Query::Completion completion, std::optional<QuerySnapshot> snapshot,
    std::optional<Foundation::Error> error)
{
    if (!completion)
        return;
    Foundation::DispatchQueue::main().async(
        [completion = std::move(completion), snapshot = std::move(snapshot), error = std::move(error)] {
            completion(snapshot, error);
        });
}

} // namespace

std::shared_ptr<DocumentStore> DocumentStore::shared()
{
    static auto store = create(std::nullopt);
    return store;
}

// The store must be owned by a shared_ptr, because collection() calls shared_from_this(), which
// throws otherwise.
std::shared_ptr<DocumentStore> DocumentStore::create(std::optional<ServiceEndpoint> endpoint)
{
    return std::make_shared<DocumentStore>(std::move(endpoint));
}

DocumentStore::DocumentStore(std::optional<ServiceEndpoint> endpoint)
    : m_endpoint(std::move(endpoint))
{ }

// Affects queries run afterwards; one already under way keeps the endpoint it copied.
void DocumentStore::setEndpoint(std::optional<ServiceEndpoint> endpoint)
{
    std::lock_guard lock(m_mutex);
    m_endpoint = std::move(endpoint);
}

Query DocumentStore::collection(const std::string& name)
{
    return Query(shared_from_this(), name);
}

void DocumentStore::run(const Query& query, Query::Completion completion)
{
    std::optional<ServiceEndpoint> endpoint;
    std::shared_ptr<URLSession> session;
    {
        std::lock_guard lock(m_mutex);
        endpoint = m_endpoint;
        // Created on the first run that has an endpoint, then reused by later ones, even after the
        // endpoint changes.
        if (endpoint && !m_session)
            m_session = URLSession::create(URLSessionConfiguration::ephemeral());
        session = m_session;
    }
    if (!endpoint)
        return deliver(std::move(completion), std::nullopt,
            storeError(DocumentStoreError::notConfigured, "No document store endpoint is configured."));
    auto url = queryURL(endpoint->url, query);
    // An empty name would still build a URL, with nothing between its slashes, so it is checked
    // separately.
    if (!url || query.collectionName().empty())
        return deliver(std::move(completion), std::nullopt,
            storeError(DocumentStoreError::invalidResponse, "The query names no valid collection."));

    URLRequest request(*url, 60);
    request.setValue("application/json", "Accept");
    request.setValue("no-cache", "Cache-Control");
    if (endpoint->accessToken)
        request.setValue("Bearer " + *endpoint->accessToken, "Authorization");
    session
        ->dataTask(request,
            [query, completion = std::move(completion)](auto data, auto response, auto error) mutable {
                // A transport error is passed on as it is and is checked first, since there may
                // then be no response to examine.
                if (error)
                    return deliver(std::move(completion), std::nullopt, std::move(error));
                // Only 200 counts as success, so a 204 is reported as an error too; a missing
                // response is reported as status 0.
                if (!response || response->statusCode != 200)
                    return deliver(std::move(completion), std::nullopt,
                        storeError(DocumentStoreError::serverError,
                            "The document store answered with HTTP status "
                                + std::to_string(response ? response->statusCode : 0) + "."));
                // A missing body becomes an empty one, which is not valid JSON and so ends as an
                // unreadable answer.
                auto snapshot = decodedSnapshot(data.value_or(Foundation::Data {}));
                if (!snapshot)
                    return deliver(std::move(completion), std::nullopt,
                        storeError(DocumentStoreError::invalidResponse,
                            "The document store's answer could not be read."));
                applyOrderAndLimit(*snapshot, query);
                deliver(std::move(completion), std::move(snapshot), std::nullopt);
            })
        ->resume();
}

} // namespace Cloud
