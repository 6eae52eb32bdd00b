/*
 * Runs the whole start-up against a local server: one configure() call has to install the crash
 * reporter, start analytics, open the document store and send off a report left over from before.
 * The endpoints come from environment variables, which must be set before that call.
 */
#include "platform/cloud/Analytics.h"
#include "platform/cloud/CloudApp.h"
#include "platform/cloud/CrashReporter.h"
#include "platform/cloud/DocumentStore.h"
#include "platform/foundation/RunLoop.h"
#include "tests/platform/cloud/support/TestHTTPServer.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace Cloud;
using CloudTest::HTTPRequest;
using CloudTest::HTTPResponse;
using CloudTest::TestHTTPServer;

TEST(CloudApp, OneCallStartsEveryServiceAndASecondChangesNothing)
{
    // One server plays both services: a POST is taken as a crash report, and anything else gets an
    // empty list of documents.
    TestHTTPServer server([](const HTTPRequest& request) {
        return request.method == "POST" ? HTTPResponse { 200, {}, "" }
                                        : HTTPResponse { 200, {}, R"({"documents":[]})" };
    });
    ::setenv("KASELS_CLOUD_CONFIG", "/nonexistent/CloudServices.json", 1);
    ::setenv("KASELS_DOCUMENT_STORE_ENDPOINT", (server.baseURL() + "/store").c_str(), 1);
    ::setenv("KASELS_CRASH_REPORT_ENDPOINT", (server.baseURL() + "/crashes").c_str(), 1);
    // A report left by an earlier run that crashed.
    auto pending = CrashReporter::defaultDirectory() / "pending";
    // The report is put straight into the pending folder, so it is ready for delivery without a
    // real crash.
    std::filesystem::create_directories(pending);
    std::ofstream(pending / "run-1-1.crash") << "Crash report\nSignal: SIGSEGV (11)\n";

    EXPECT_FALSE(CloudApp::isConfigured());
    CloudApp::configure();
    ::setenv("KASELS_DOCUMENT_STORE_ENDPOINT", "http://127.0.0.1:1/elsewhere", 1);
    // The store's address was changed just before this call. Had the second call read it, the
    // query below would go there and not to the test server.
    CloudApp::configure();

    EXPECT_TRUE(CloudApp::isConfigured());
    EXPECT_TRUE(CrashReporter::isInstalled());
    EXPECT_TRUE(Analytics::isStarted());
    Analytics::logEvent("configured", {});
    EXPECT_EQ(Analytics::loggedEvents().size(), 1u);

    bool answered = false;
    DocumentStore::shared()
        ->collection("app-version")
        .order("datetime", true)
        .limit(1)
        .getDocuments(
            Query::Source::server, [&](auto snapshot, auto error) { answered = snapshot && !error; });
    // The main run loop has to be turned for the answer to arrive; a plain wait would block it.
    ASSERT_TRUE(Foundation::RunLoop::main().runUntil([&] { return answered; }, 10));

    // The report is sent independently of the query, so the two requests may come in either order
    // and are counted by path.
    ASSERT_TRUE(server.waitForRequests(2));
    int posts = 0, gets = 0;
    for (const auto& request : server.requests()) {
        posts += request.method == "POST" && request.path == "/crashes";
        gets += request.method == "GET" && request.path == "/store/collections/app-version/documents";
    }
    // Exactly one, so the second configure() did not send the report again.
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(gets, 1);
    // The server sees the request before the reporter has its answer and removes the file, so the
    // empty folder has to be waited for.
    ASSERT_TRUE(Foundation::RunLoop::main().runUntil(
        [&] { return CrashReporter::pendingReports(CrashReporter::defaultDirectory()).empty(); }, 10));
}
