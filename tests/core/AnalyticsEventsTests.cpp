/*
 * Checks the analytics events and the application's version string by their results. Events are
 * logged, flushed to the events file and read back as one JSON value per line, in the order they
 * were logged. The version is compared with the bundle's info dictionary, or with an empty string
 * when Info.json has no usable text. The environment variables are set before the calls under
 * test.
 */
#include "core/Services/KSLAnalytics.h"
#include "core/Services/KSLAppVersion.h"
#include "platform/cloud/Analytics.h"
#include "platform/cloud/CloudApp.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/JSON.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

using namespace Kasels;
using Foundation::JSON;

namespace {

JSON loggedLine(std::size_t index)
{
    // Events may still be waiting to be written, so they are flushed before the file is opened.
    Cloud::Analytics::flush();
    std::ifstream stream(Cloud::Analytics::eventsFile());
    std::string line;
    // Reads index + 1 lines and keeps the last: index 2 reads three.
    for (std::size_t i = 0; i <= index; ++i)
        std::getline(stream, line);
    // With exceptions off, a malformed line gives a discarded value, and the expectations fail
    // instead of the parser throwing.
    return JSON::parse(line, nullptr, false);
}

} // namespace

TEST(KSLAnalytics, SplitEventsCarryExactlyTheirTwoTypedParameters)
{
    ::setenv("KASELS_CLOUD_CONFIG", "/nonexistent/CloudServices.json", 1);
    Cloud::CloudApp::configure();
    KSLAnalytics::logSplitGridEvent("3 x 1", true);
    KSLAnalytics::logSplitPhotoTimeEvent(4.25, true);
    KSLAnalytics::logSplitPhotoTimeEvent(4.0, false);

    auto grid = loggedLine(0);
    EXPECT_EQ(grid["name"], "split_grid_gridname");
    EXPECT_EQ(grid["parameters"], JSON::parse(R"({"gridname":"3 x 1","is_portrait":true})"));

    auto time = loggedLine(1);
    EXPECT_EQ(time["name"], "split_photo_time");
    EXPECT_EQ(time["parameters"], JSON::parse(R"({"time":4.25,"has_edits":true})"));
    // A whole number of seconds stays a real number.
    auto whole = loggedLine(2)["parameters"]["time"];
    // The type is checked apart from the value, because get<double> would turn an integer 4 into
    // 4.0 as well.
    EXPECT_TRUE(whole.is_number_float());
    EXPECT_EQ(whole.get<double>(), 4.0);
}

TEST(KSLAppVersion, VersionStringIsTheBundlesShortVersionString)
{
    auto expected = Foundation::Bundle::main()->infoDictionary().value("CFBundleShortVersionString", "");
    // Without this, a bundle lacking a version would pass by comparing two empty strings.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(KSLAppVersion::versionString(), expected);
}

class KSLAppVersionWithoutText : public testing::TestWithParam<std::string> { };

TEST_P(KSLAppVersionWithoutText, VersionStringIsEmpty)
{
    auto bundle = std::filesystem::path(std::getenv("KASELS_TEST_SANDBOX")) / "Bundle";
    std::filesystem::create_directories(bundle);
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is read.
    std::ofstream(bundle / "Info.json") << GetParam();
    ::setenv("KASELS_RESOURCES", bundle.c_str(), 1);
    EXPECT_EQ(KSLAppVersion::versionString(), "");
}

// The key missing, the key holding a number, and a file that does not parse.
INSTANTIATE_TEST_SUITE_P(InfoValues, KSLAppVersionWithoutText,
    testing::Values(R"({"CFBundleName":"Kasels"})", R"({"CFBundleShortVersionString":2.0})", "not json"));
