/*
 * Checks how the service settings are layered: the bundled file first, then the user's file, then
 * environment variables, each overriding what it names. Tokens are accepted from the last two
 * alone. Settings that cannot be used switch their service off with a console line, and those
 * lines must not reveal tokens or addresses.
 */
#include "platform/cloud/CloudConfiguration.h"
#include "platform/foundation/Console.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

using namespace Cloud;
namespace fs = std::filesystem;

namespace {

class CloudConfigurationTest : public testing::Test {
protected:
    void SetUp() override
    {
        // KASELS_TEST_SANDBOX has to be set, because a path cannot be built from a null pointer.
        folder = fs::path(std::getenv("KASELS_TEST_SANDBOX")) / "configuration";
        fs::create_directories(folder);
        ::setenv("KASELS_CLOUD_CONFIG", (folder / "user.json").c_str(), 1);
        // Variables inherited from the surrounding shell would override both files and decide the
        // results, so they are cleared before each test.
        for (const char* name : { "KASELS_DOCUMENT_STORE_ENDPOINT", "KASELS_DOCUMENT_STORE_TOKEN",
                 "KASELS_CRASH_REPORT_ENDPOINT", "KASELS_CRASH_REPORT_TOKEN" })
            ::unsetenv(name);
    }

    void write(const std::string& name, const std::string& text) { std::ofstream(folder / name) << text; }
    CloudConfiguration load() { return CloudConfiguration::load(folder / "bundle.json"); }

    // Host names and the path part "hooks" are searched for as well as tokens, since the address
    // of a crash report endpoint can itself carry a secret.
    static void expectNoSecretIn(const Foundation::ConsoleCapture& capture)
    {
        for (const auto& line : capture.lines()) {
            for (const char* secret : { "bundled-token", "user-T0KEN", "env-token", "hooks", "example.com" })
                EXPECT_EQ(line.find(secret), std::string::npos) << line;
        }
    }

    fs::path folder;
};

} // namespace

TEST_F(CloudConfigurationTest, UserFileAndEnvironmentOverrideTheBundleAndOnlyTheyMayHoldTokens)
{
    Foundation::ConsoleCapture capture;
    write("bundle.json", R"({"projectIdentifier":"kasels","analytics":{"enabled":true},
        "documentStore":{"endpoint":"https://store.example.com/v1","accessToken":"bundled-token"},
        "crashReports":{"endpoint":"https://crash.example.com/hooks/secret"}})");
    auto bundled = load();
    EXPECT_EQ(bundled.projectIdentifier, "kasels");
    ASSERT_TRUE(bundled.documentStore);
    EXPECT_EQ(bundled.documentStore->url.absoluteString(), "https://store.example.com/v1");
    // The bundled token is dropped and reported once, while the endpoint beside it stays in use.
    EXPECT_FALSE(bundled.documentStore->accessToken);
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_TRUE(capture.contains("is ignored"));

    write("user.json", R"({"analytics":{"enabled":false},
        "documentStore":{"endpoint":"https://other.example.com/","accessToken":"user-T0KEN"}})");
    // Merging goes by setting: the user's file replaces the store and the analytics switch but
    // does not mention crash reports, so that endpoint still comes from the bundle.
    auto withUserFile = load();
    EXPECT_FALSE(withUserFile.analyticsEnabled);
    EXPECT_EQ(withUserFile.documentStore->url.host(), "other.example.com");
    EXPECT_EQ(withUserFile.documentStore->accessToken, "user-T0KEN");
    EXPECT_EQ(withUserFile.crashReports->url.host(), "crash.example.com");

    // An endpoint from the environment never receives the token meant for another one.
    ::setenv("KASELS_DOCUMENT_STORE_ENDPOINT", "http://127.0.0.1:8080/store", 1);
    ::setenv("KASELS_CRASH_REPORT_ENDPOINT", "", 1);
    // The new store endpoint arrives without a token, so user-T0KEN is dropped and not sent to
    // 127.0.0.1. An empty variable is not the same as an unset one: it turns crash reports off
    // although the bundle configures them.
    auto withEnvironment = load();
    EXPECT_EQ(withEnvironment.documentStore->url.absoluteString(), "http://127.0.0.1:8080/store");
    EXPECT_FALSE(withEnvironment.documentStore->accessToken);
    EXPECT_FALSE(withEnvironment.crashReports);
    ::setenv("KASELS_DOCUMENT_STORE_TOKEN", "env-token", 1);
    EXPECT_EQ(load().documentStore->accessToken, "env-token");
    expectNoSecretIn(capture);
}

TEST_F(CloudConfigurationTest, UnsafeOrBrokenSettingsLeaveTheServiceOffWithOneLine)
{
    struct Case {
        std::string bundle;
        std::string expectedLine;
    };
    // Plain http is refused for a remote host, while the test above accepts it for 127.0.0.1. A
    // space in the host makes the URL invalid, and a truncated file counts as no settings.
    std::vector<Case> cases {
        { R"({"documentStore":{"endpoint":"http://store.example.com/hooks/x"}})", "must use https" },
        { R"({"documentStore":{"endpoint":"ftp://store.example.com/"}})", "not a valid http(s) URL" },
        { R"({"documentStore":{"endpoint":"https://store example.com/"}})", "not a valid http(s) URL" },
        { R"({"documentStore": )", "not a JSON object" },
    };
    for (const auto& c : cases) {
        write("bundle.json", c.bundle);
        // The capture is made anew in each round, so the count of one line applies to this case
        // alone.
        Foundation::ConsoleCapture capture;
        auto configuration = load();
        EXPECT_FALSE(configuration.documentStore) << c.bundle;
        ASSERT_EQ(capture.lines().size(), 1u) << c.bundle;
        EXPECT_TRUE(capture.contains(c.expectedLine)) << capture.lines()[0];
        expectNoSecretIn(capture);
    }
    fs::remove(folder / "bundle.json");
    Foundation::ConsoleCapture capture;
    // A missing file is reported but leaves the defaults in force, with analytics on.
    auto withoutFile = load();
    EXPECT_TRUE(withoutFile.analyticsEnabled);
    EXPECT_TRUE(capture.contains("missing"));
}
