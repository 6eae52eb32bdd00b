/*
 * Runs the release check against a local HTTP server and looks at what reaches the caller's
 * completion and the console. A test first writes a bundle whose Info values choose the
 * collection, then starts a server with records and gives its endpoint to a helper that points the
 * shared store there, starts the fetch and turns the main run loop until a condition holds. The
 * environment, the bundle and the shared store belong to the whole process, so each test sets what
 * it needs before it fetches. The last test leaves the network out and covers the strict decoding
 * of a release.
 */
#include "core/Services/AppVersion.h"
#include "core/Services/CloudStoreWrapper.h"
#include "platform/cloud/CloudApp.h"
#include "platform/cloud/DocumentStore.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/RunLoop.h"
#include "tests/platform/cloud/support/TestHTTPServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

using namespace Kasels;
using CloudTest::HTTPRequest;
using CloudTest::HTTPResponse;
using CloudTest::TestHTTPServer;
using Foundation::JSON;

namespace {

// A main bundle of its own for the test process, with the given Info values.
void useMainBundle(const JSON& info)
{
    // The sandbox variable has to be set before the tests run, since a path cannot be built from
    // the null that getenv returns for an unset name.
    auto bundle = std::filesystem::path(std::getenv("KASELS_TEST_SANDBOX")) / "Bundle";
    std::filesystem::create_directories(bundle);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before anything can read the bundle.
    std::ofstream(bundle / "Info.json") << info.dump();
    // The cloud configuration is an empty object, and the user configuration path set below names
    // a file this function does not create, so neither brings in settings of its own.
    std::ofstream(bundle / "CloudServices.json") << "{}";
    ::setenv("KASELS_RESOURCES", bundle.c_str(), 1);
    ::setenv("KASELS_CLOUD_CONFIG", (bundle / "no-user-configuration.json").c_str(), 1);
}

// Wraps plain field values into a stored document. The datetime serves both as the id and as the
// "datetime" field, so two records in one collection need different times to have different ids.
JSON releaseRecord(const std::string& datetime, JSON fields)
{
    // Every stored value sits under a key naming its type. The fields came in by value, so adding
    // one here leaves the caller's JSON as it was.
    fields["datetime"] = { { "timestampValue", datetime } };
    return { { "id", datetime }, { "fields", fields } };
}

// Keeps release records by collection and answers queries as the store does: newest "datetime" first,
// as many as the limit asks for.
class ReleaseStoreServer {
public:
    explicit ReleaseStoreServer(std::map<std::string, std::vector<JSON>> collections)
        : m_collections(std::move(collections))
        , m_server([this](const HTTPRequest& request) { return answer(request); })
    { }

    std::string endpoint() const { return m_server.baseURL() + "/v1"; }
    const TestHTTPServer& server() const { return m_server; }

private:
    HTTPResponse answer(const HTTPRequest& request)
    {
        // Only paths of the form /v1/collections/NAME/documents are answered; another path gets a
        // 404, which the check would see as a failure rather than as an empty collection.
        const std::string prefix = "/v1/collections/", suffix = "/documents";
        if (!request.path.starts_with(prefix) || !request.path.ends_with(suffix))
            return HTTPResponse { 404, {}, "" };
        // For "/v1/collections/app-version/documents" the length is 37, the prefix takes 16 and
        // the suffix 10, so the 11 characters from position 16 remain: "app-version".
        auto name = request.path.substr(prefix.size(), request.path.size() - prefix.size() - suffix.size());
        // A copy, so that sorting and cutting leave the stored records alone. An unknown name
        // yields an empty list and therefore a 200 answer without documents.
        auto documents = m_collections[name];
        // Comparing the timestamps as text gives the order in time because the records all use the
        // same fixed-width UTC form.
        std::sort(documents.begin(), documents.end(), [](const JSON& a, const JSON& b) {
            return a["fields"]["datetime"]["timestampValue"] > b["fields"]["datetime"]["timestampValue"];
        });
        // The size check matters for an empty collection: resizing that list to one would add a
        // blank record to the answer.
        if (request.query.find("limit=1") != std::string::npos && documents.size() > 1)
            documents.resize(1);
        return HTTPResponse { 200, { { "Content-Type", "application/json" } },
            JSON { { "documents", documents } }.dump() };
    }

    // Declared before the server, so the records exist before a request can arrive and outlive the
    // server when both are destroyed.
    std::map<std::string, std::vector<JSON>> m_collections;
    TestHTTPServer m_server;
};

// Start-up configures the cloud services once; a test that needs another server points the client at it.
void useEndpoint(const std::string& endpoint)
{
    ::setenv("KASELS_DOCUMENT_STORE_ENDPOINT", endpoint.c_str(), 1);
    Cloud::CloudApp::configure();
    // Text that does not parse as a URL leaves this empty, and the store is then told that it has
    // no endpoint.
    std::optional<Cloud::ServiceEndpoint> configured;
    if (auto url = Foundation::URL::fromString(endpoint))
        configured = Cloud::ServiceEndpoint { *url, std::nullopt };
    Cloud::DocumentStore::shared()->setEndpoint(configured);
}

// What the completion received. With several calls the other fields hold the last one's values,
// while the counter still shows the repetition.
struct Delivery {
    int calls { 0 };
    bool onMainThread { false };
    // Empty before any answer and also when the answer carries no version; only the call counter
    // tells the two apart.
    std::optional<std::string> version;
    bool forceUpdate { false };
};

// Starts the check as the home screen does and runs the main queue until it answers, or for a while.
Delivery fetchAppVersion(
    const std::string& endpoint, const std::function<bool(const Delivery&)>& until, double timeout = 10)
{
    useEndpoint(endpoint);
    Delivery delivery;
    CloudStoreWrapper::fetchAppVersion([&](std::optional<std::string> version, bool forceUpdate) {
        ++delivery.calls;
        delivery.onMainThread = Foundation::DispatchQueue::isMainThread();
        delivery.version = std::move(version);
        delivery.forceUpdate = forceUpdate;
    });
    // Whether the condition held or the time ran out is not reported here, so callers check the
    // number of calls themselves. A condition that stays false keeps the loop running for the
    // whole timeout.
    Foundation::RunLoop::main().runUntil([&] { return until(delivery); }, timeout);
    return delivery;
}

// The usual condition to wait for. It ends the wait at the first call, so a test that wants to
// catch a second call must use another one.
bool answered(const Delivery& delivery)
{
    return delivery.calls > 0;
}

} // namespace

// Each parameter pairs the bundle's Info values with whether they should count as production.
class ReleaseCheckCollection : public testing::TestWithParam<std::pair<JSON, bool>> { };

TEST_P(ReleaseCheckCollection, OnlyTheBundleNameKaselsReadsTheProductionCollection)
{
    auto [info, production] = GetParam();
    useMainBundle(info);
    EXPECT_EQ(CloudStoreWrapper::isProduction(), production);

    // Both collections hold a record, with different versions, so reading the wrong one shows up
    // as a wrong version and not as a missing answer.
    ReleaseStoreServer store(
        { { "app-version",
              { releaseRecord("2024-01-01T00:00:00Z", { { "version", { { "stringValue", "9.0" } } } }) } },
            { "app-version-beta",
                { releaseRecord(
                    "2024-01-01T00:00:00Z", { { "version", { { "stringValue", "9.1-beta" } } } }) } } });
    auto delivery = fetchAppVersion(store.endpoint(), answered);
    ASSERT_EQ(delivery.calls, 1);
    EXPECT_EQ(delivery.version, production ? "9.0" : "9.1-beta");
    auto requests = store.server().requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path,
        production ? "/v1/collections/app-version/documents" : "/v1/collections/app-version-beta/documents");
    // The query is compared as a whole: newest first and a single record, which leaves the choice
    // of the newest to the store.
    EXPECT_EQ(requests[0].query, "orderBy=datetime&direction=desc&limit=1");
}

// The name must match exactly: a suffix, a lower-case first letter, a number in place of text and
// a missing name all lead to the beta collection.
INSTANTIATE_TEST_SUITE_P(BundleNames, ReleaseCheckCollection,
    testing::Values(std::pair(JSON { { "CFBundleName", "Kasels" } }, true),
        std::pair(JSON { { "CFBundleName", "Kasels Beta" } }, false),
        std::pair(JSON { { "CFBundleName", "kasels" } }, false),
        std::pair(JSON { { "CFBundleName", 5 } }, false), std::pair(JSON::object(), false)));

class ReleaseCheck : public testing::Test {
protected:
    void SetUp() override
    {
        // This exact name selects the production collection, which is why the tests below file
        // their records under "app-version".
        useMainBundle({ { "CFBundleName", "Kasels" }, { "CFBundleShortVersionString", "2.0" } });
    }
};

TEST_F(ReleaseCheck, TheNewestOfThreeRecordsReachesTheCompletionOnceOnTheMainQueue)
{
    // The newest record stands in the middle and is the only one that forces an update, so taking
    // the first or the last one would fail both checks below.
    ReleaseStoreServer store({ { "app-version",
        { releaseRecord("2023-01-01T00:00:00Z",
              { { "version", { { "stringValue", "1.9" } } },
                  { "force-update", { { "booleanValue", false } } } }),
            releaseRecord("2024-06-01T08:00:00Z",
                { { "version", { { "stringValue", "2.1" } } },
                    { "force-update", { { "booleanValue", true } } } }),
            releaseRecord("2023-09-01T00:00:00Z",
                { { "version", { { "stringValue", "2.0" } } },
                    { "force-update", { { "booleanValue", false } } } }) } } });
    // The condition is never true, so the loop runs for a full second and a second call to the
    // completion would still be counted.
    auto delivery = fetchAppVersion(
        store.endpoint(), [](const Delivery&) { return false; }, 1);
    EXPECT_EQ(delivery.calls, 1);
    EXPECT_TRUE(delivery.onMainThread);
    EXPECT_EQ(delivery.version, "2.1");
    EXPECT_TRUE(delivery.forceUpdate);
}

TEST_F(ReleaseCheck, MissingOrMistypedFieldsReadLeniently)
{
    struct Case {
        JSON fields;
        std::optional<std::string> version;
        bool forceUpdate;
    };
    // The two fields are read independently. A version stored as an integer is dropped while the
    // flag beside it still counts, and the text "true" is not taken for a boolean, so the flag
    // stays false.
    std::vector<Case> cases {
        { { { "version", { { "stringValue", "2.2" } } } }, "2.2", false },
        { { { "version", { { "integerValue", "3" } } }, { "force-update", { { "booleanValue", true } } } },
            std::nullopt, true },
        { { { "version", { { "stringValue", "2.3" } } }, { "force-update", { { "stringValue", "true" } } } },
            "2.3", false },
        { JSON::object(), std::nullopt, false },
    };
    for (const auto& c : cases) {
        ReleaseStoreServer store({ { "app-version", { releaseRecord("2024-01-01T00:00:00Z", c.fields) } } });
        auto delivery = fetchAppVersion(store.endpoint(), answered);
        // A failed assertion ends the whole test, so the fields are printed to show which case it
        // was.
        ASSERT_EQ(delivery.calls, 1) << c.fields.dump();
        EXPECT_EQ(delivery.version, c.version) << c.fields.dump();
        EXPECT_EQ(delivery.forceUpdate, c.forceUpdate) << c.fields.dump();
    }
}

TEST_F(ReleaseCheck, AnOfflineDevicePrintsOneLineAndCallsNothing)
{
    int closedPort = 0;
    {
        // The server exists only to obtain a port number. It is gone at the end of this scope, so
        // the fetch below finds nobody listening there.
        TestHTTPServer closed(nullptr);
        closedPort = closed.port();
    }
    Foundation::ConsoleCapture capture;
    // An unexpected answer also ends the wait, so a failure shows at once instead of after the
    // full timeout.
    auto printed = [&](const Delivery& delivery) { return answered(delivery) || !capture.lines().empty(); };
    auto delivery = fetchAppVersion("http://127.0.0.1:" + std::to_string(closedPort) + "/v1", printed);
    // Keeps the loop running a little longer, so that a second line would be caught.
    Foundation::RunLoop::main().runUntil([] { return false; }, 0.2);
    EXPECT_EQ(delivery.calls, 0);
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_TRUE(capture.lines()[0].starts_with("Error getting documents: ")) << capture.lines()[0];
}

TEST_F(ReleaseCheck, AServerErrorPrintsOneLineAndCallsNothing)
{
    TestHTTPServer failing([](const HTTPRequest&) { return HTTPResponse { 500, {}, "" }; });
    Foundation::ConsoleCapture capture;
    // Only a printed line ends this wait. The message starts as it does for an offline device, so
    // both failures are reported in one form.
    auto delivery = fetchAppVersion(failing.baseURL(), [&](const Delivery&) { return !capture.lines().empty(); });
    Foundation::RunLoop::main().runUntil([] { return false; }, 0.2);
    EXPECT_EQ(delivery.calls, 0);
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_TRUE(capture.lines()[0].starts_with("Error getting documents: ")) << capture.lines()[0];
}

TEST_F(ReleaseCheck, WithoutAStoreOneNoteIsPrintedARunNotAnErrorEachTime)
{
    useEndpoint("");
    Foundation::ConsoleCapture capture;
    int calls = 0;
    // Three home visits.
    for (int visit = 0; visit < 3; ++visit) {
        CloudStoreWrapper::fetchAppVersion([&](auto, bool) { ++calls; });
        Foundation::RunLoop::main().runUntil([] { return false; }, 0.2);
    }
    EXPECT_EQ(calls, 0);
    // One line for three visits means that the note is remembered beyond a single call.
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.lines()[0], "Release check: no document store is configured, so newer releases are not looked for.");
}

TEST_F(ReleaseCheck, AnEmptyCollectionDoesNothing)
{
    ReleaseStoreServer store({});
    Foundation::ConsoleCapture capture;
    auto delivery = fetchAppVersion(store.endpoint(), answered, 1);
    // One request did go out, so the silence comes from the empty answer and not from a check that
    // never started.
    EXPECT_EQ(store.server().requests().size(), 1u);
    EXPECT_EQ(delivery.calls, 0);
    EXPECT_TRUE(capture.lines().empty());
}

// Decoding is stricter than the release check above: a document with one field missing or of the
// wrong type gives no value at all, where the check still passes on the field it could read.
TEST(AppVersion, DecodingNeedsBothKeysWithTheirTypesAndEncodingRoundTrips)
{
    using Cloud::FieldValue;
    AppVersion release { "2.1", true };
    EXPECT_EQ(AppVersion::decode(release.encode()), release);
    // The round trip alone would not notice a renamed key, so the stored spelling is checked as
    // well.
    EXPECT_EQ(release.encode().at("force-update"), FieldValue(true));
    for (const auto& document : std::vector<Cloud::DocumentData> { { { "version", FieldValue("2.1") } },
             { { "force-update", FieldValue(false) } },
             { { "version", FieldValue(2LL) }, { "force-update", FieldValue(false) } },
             { { "version", FieldValue("2.1") }, { "force-update", FieldValue("yes") } } })
        EXPECT_FALSE(AppVersion::decode(document));
}
