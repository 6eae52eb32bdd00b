/*
 * Checks document store queries against small in-process HTTP servers, and the parsing of field
 * values and timestamps without any network. The store tests build an endpoint from a server's
 * address, run one query through a shared helper, and look at the result it hands back. That
 * helper turns the asynchronous completion into a plain return value by running the main run loop,
 * so these tests have to run on the main thread. Servers stay in scope until the queries sent to
 * them have finished.
 */
#include "platform/cloud/DocumentStore.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/RunLoop.h"
#include "tests/platform/cloud/support/TestHTTPServer.h"

#include <gtest/gtest.h>

using namespace Cloud;
using CloudTest::HTTPRequest;
using CloudTest::HTTPResponse;
using CloudTest::TestHTTPServer;

namespace {

// Keeps `called` apart from the two optionals, so that a completion that never ran is not mistaken
// for one that delivered neither snapshot nor error.
struct Result {
    bool called { false };
    bool onMainThread { false };
    std::optional<QuerySnapshot> snapshot;
    std::optional<Foundation::Error> error;
};

// Asks for one document, latest `datetime` first, and returns once the completion has run. The
// wait runs the main run loop instead of blocking, because the completion is expected on the main
// queue and could not get there while this thread slept. If the wait gives up first, `called` is
// still false.
Result newestOf(const std::shared_ptr<DocumentStore>& store, const std::string& collection)
{
    Result result;
    store->collection(collection)
        .order("datetime", true)
        .limit(1)
        .getDocuments(Query::Source::server, [&](auto snapshot, auto error) {
            result.called = true;
            result.onMainThread = Foundation::DispatchQueue::isMainThread();
            result.snapshot = std::move(snapshot);
            result.error = std::move(error);
        });
    Foundation::RunLoop::main().runUntil([&] { return result.called; }, 10);
    return result;
}

// The base URL ends in the port number, so `path` has to begin with a slash. Without a token the
// endpoint carries none.
ServiceEndpoint endpointOf(const TestHTTPServer& server, std::string path = "/store",
    std::optional<std::string> token = std::nullopt)
{
    return ServiceEndpoint { *Foundation::URL::fromString(server.baseURL() + path), std::move(token) };
}

// Builds the JSON of one document. `extraFields` lands right behind the `datetime` field, so it
// must begin with a comma unless it is empty. The texts go in unescaped and must not contain
// quotes of their own.
std::string document(const std::string& id, const std::string& datetime, const std::string& extraFields = "")
{
    return R"({"id":")" + id + R"(","fields":{"datetime":{"timestampValue":")" + datetime + "\"}"
        + extraFields + "}}";
}

} // namespace

TEST(DocumentStore, NewestDocumentIsReadFromTheServerWithTypedFields)
{
    TestHTTPServer server([](const HTTPRequest&) {
        return HTTPResponse { 200, { { "Content-Type", "application/json" } },
            R"({"documents":[)"
                + document("b", "2024-05-01T10:00:00.250Z",
                    R"(,"version":{"stringValue":"2.1"},"force-update":{"booleanValue":true},"build":{"integerValue":"42"},"ratio":{"doubleValue":0.5},"note":{"nullValue":null},"future":{"geoPointValue":{}})")
                + "]}" };
    });
    // The path ends in a slash here, and the target expected below still has a single slash before
    // `collections`.
    auto store = DocumentStore::create(endpointOf(server, "/v1/projects/kasels/", "s3cret"));
    auto result = newestOf(store, "app-version-beta");

    ASSERT_TRUE(result.called);
    EXPECT_TRUE(result.onMainThread);
    ASSERT_FALSE(result.error) << result.error->description();
    ASSERT_TRUE(result.snapshot);
    ASSERT_EQ(result.snapshot->count(), 1u);
    const auto& newest = result.snapshot->documents[0];
    EXPECT_EQ(newest.documentID, "b");
    EXPECT_EQ(newest.get("version")->stringValue(), "2.1");
    EXPECT_EQ(newest.get("force-update")->boolValue(), true);
    // Integers travel as JSON strings, so "42" has to come back as the number 42.
    EXPECT_EQ(newest.get("build")->integerValue(), 42);
    EXPECT_EQ(newest.get("ratio")->doubleValue(), 0.5);
    // An explicit null is a field that exists and holds null, while a field of a type the store
    // does not know reads as absent and does not spoil the rest of the document.
    EXPECT_TRUE(newest.get("note")->isNull());
    EXPECT_FALSE(newest.get("future"));
    auto datetime = newest.get("datetime")->timestampValue();
    ASSERT_TRUE(datetime);
    // 10:00:00 UTC on that day is 1714557600 seconds after the epoch, and the fraction .250
    // becomes 250000000 nanoseconds.
    EXPECT_EQ(datetime->seconds, 1714557600);
    EXPECT_EQ(datetime->nanoseconds, 250000000);

    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target,
        "/v1/projects/kasels/collections/app-version-beta/documents?orderBy=datetime&direction=desc&limit=1");
    EXPECT_EQ(requests[0].header("authorization"), "Bearer s3cret");
    EXPECT_EQ(requests[0].header("cache-control"), "no-cache");
}

TEST(DocumentStore, OrderAndLimitHoldEvenWhenTheServerIgnoresThem)
{
    // The answer holds four documents in no useful order, although one was asked for. The offset
    // puts "newest" at 23:00 UTC on 29 February 2024, still later than "middle", and the document
    // without a `datetime` must not come first.
    TestHTTPServer server([](const HTTPRequest&) {
        return HTTPResponse { 200, {},
            R"({"documents":[)" + document("old", "2023-01-01T00:00:00Z") + ","
                + document("newest", "2024-03-01T00:00:00+01:00") + ","
                + document("middle", "2023-06-01T00:00:00Z") + R"(,{"id":"undated","fields":{}}]})" };
    });
    auto result = newestOf(DocumentStore::create(endpointOf(server)), "app-version");
    ASSERT_TRUE(result.snapshot);
    ASSERT_EQ(result.snapshot->count(), 1u);
    EXPECT_EQ(result.snapshot->documents[0].documentID, "newest");
}

TEST(DocumentStore, AnEmptyCollectionIsNoError)
{
    // An empty list and a missing `documents` key both count as an empty collection.
    for (std::string body : { R"({"documents":[]})", "{}" }) {
        TestHTTPServer server([body](const HTTPRequest&) { return HTTPResponse { 200, {}, body }; });
        auto result = newestOf(DocumentStore::create(endpointOf(server)), "app-version");
        EXPECT_FALSE(result.error) << body;
        ASSERT_TRUE(result.snapshot);
        EXPECT_TRUE(result.snapshot->isEmpty());
    }
}

TEST(DocumentStore, FailuresReachTheCompletionAsErrorsOnTheMainQueue)
{
    // The body is a valid empty result, so only the status can make this an error.
    TestHTTPServer unavailable([](const HTTPRequest&) {
        return HTTPResponse { 503, {}, R"({"documents":[]})" };
    });
    TestHTTPServer garbled([](const HTTPRequest&) {
        return HTTPResponse { 200, {}, "<html>not json</html>" };
    });
    // This is valid JSON, but `documents` is an object where a list belongs.
    TestHTTPServer wrongShape([](const HTTPRequest&) {
        return HTTPResponse { 200, {}, R"({"documents":{"a":1}})" };
    });
    int closedPort = 0;
    {
        // Takes a free port and gives it up at the end of the block, so that connecting to it is
        // refused.
        TestHTTPServer closed(nullptr);
        closedPort = closed.port();
    }
    struct Case {
        std::shared_ptr<DocumentStore> store;
        std::string domain;
        int code;
    };
    // A store without an endpoint can still be created and reports the problem through the
    // completion. A failed connection keeps the error domain of the URL layer instead of becoming
    // a `DocumentStore` error.
    std::vector<Case> cases {
        { DocumentStore::create(std::nullopt), "DocumentStore", DocumentStoreError::notConfigured },
        { DocumentStore::create(endpointOf(unavailable)), "DocumentStore", DocumentStoreError::serverError },
        { DocumentStore::create(endpointOf(garbled)), "DocumentStore", DocumentStoreError::invalidResponse },
        { DocumentStore::create(endpointOf(wrongShape)), "DocumentStore",
            DocumentStoreError::invalidResponse },
        { DocumentStore::create(ServiceEndpoint {
              *Foundation::URL::fromString("http://127.0.0.1:" + std::to_string(closedPort)), {} }),
            "URLError", -1004 },
    };
    for (const auto& c : cases) {
        auto result = newestOf(c.store, "app-version");
        ASSERT_TRUE(result.called);
        EXPECT_TRUE(result.onMainThread);
        EXPECT_FALSE(result.snapshot);
        ASSERT_TRUE(result.error);
        EXPECT_EQ(result.error->domain, c.domain);
        EXPECT_EQ(result.error->code, c.code) << result.error->description();
    }
}

TEST(FieldValue, WireFormRoundTripsAndBadValuesAreRefused)
{
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so the round trip fails if
    // integers pass through floating point.
    for (const auto& value : { FieldValue(), FieldValue(true), FieldValue(9007199254740993LL),
             FieldValue(2.5), FieldValue("1.4"), FieldValue(Timestamp { 1714557600, 5 }) })
        EXPECT_EQ(FieldValue::fromJSON(value.toJSON()), value) << value.toJSON().dump();
    // In order: a wrong JSON type, trailing characters after a number, an unreadable time, two
    // types in one value, and a value that is no object.
    for (const char* bad :
        { R"({"booleanValue":"yes"})", R"({"integerValue":"12abc"})", R"({"timestampValue":"yesterday"})",
            R"({"stringValue":"a","booleanValue":true})", R"("plain")" })
        EXPECT_FALSE(FieldValue::fromJSON(Foundation::JSON::parse(bad))) << bad;
}

TEST(Timestamp, ReadsRFC3339WithFractionsAndOffsets)
{
    struct Case {
        const char* text;
        std::optional<Timestamp> expected;
    };
    // A lower-case "t" is accepted, and 12:00 at +02:00 is 10:00 UTC. A tenth fraction digit is
    // read but dropped. A space for the "T", a missing offset, month 13 and a dot without digits
    // are refused.
    std::vector<Case> cases {
        { "1970-01-01T00:00:00Z", Timestamp { 0, 0 } },
        { "2024-05-01T10:00:00Z", Timestamp { 1714557600, 0 } },
        { "2024-05-01t12:00:00.5+02:00", Timestamp { 1714557600, 500000000 } },
        { "2024-05-01T10:00:00.1234567891Z", Timestamp { 1714557600, 123456789 } },
        { "2024-05-01 10:00:00Z", std::nullopt },
        { "2024-05-01T10:00:00", std::nullopt },
        { "2024-13-01T10:00:00Z", std::nullopt },
        { "2024-05-01T10:00:00.Z", std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Timestamp::fromRFC3339(c.text), c.expected) << c.text;
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ((Timestamp { 1714557600, 500000000 }.rfc3339()), "2024-05-01T10:00:00.500000000Z");
    EXPECT_EQ(Timestamp::fromRFC3339((Timestamp { 1714557600, 0 }.rfc3339())), (Timestamp { 1714557600, 0 }));
}
