/*
 * Exercises the event logger from the call to the stored result, both in the file of JSON lines
 * and in the list that loggedEvents() returns. The logger is static and its first start fixes
 * whether it is enabled, so each test counts on a logger that has not been started yet and on an
 * event file without lines from another test.
 */
#include "platform/cloud/Analytics.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/JSON.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <thread>

using namespace Cloud;

namespace {

// Flushes before reading, so that events still on their way to the file are not missed. The count
// of lines then equals the count of stored events.
std::vector<std::string> fileLines()
{
    Analytics::flush();
    std::ifstream stream(Analytics::eventsFile());
    std::vector<std::string> lines;
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

} // namespace

TEST(Analytics, EventsAreAppendedAsJSONLinesWithTheirValueTypes)
{
    Analytics::start(true);
    Analytics::logEvent("split_grid_gridname", { { "gridname", "3 x 1" }, { "is_portrait", true } });
    Analytics::logEvent("split_photo_time", { { "time", 4.25 }, { "has_edits", false } });
    Analytics::logEvent("kasels_total_count", { { "kasels_total_count", 7LL } });
    Analytics::logEvent(
        "export_edit_fields", { { "fields_edited", std::vector<std::string> { "title", "body" } } });
    Analytics::logEvent("settings_howto");

    auto lines = fileLines();
    ASSERT_EQ(lines.size(), 5u);
    auto first = Foundation::JSON::parse(lines[0]);
    EXPECT_EQ(first["name"], "split_grid_gridname");
    // Comparing parsed objects ignores spacing and the order of keys.
    EXPECT_EQ(first["parameters"], Foundation::JSON::parse(R"({"gridname":"3 x 1","is_portrait":true})"));
    // 1.6e9 seconds after 1970 falls in 2020, so the check fails for a zero timestamp or one
    // counted from a much later epoch.
    EXPECT_GT(first["timestamp"].get<double>(), 1.6e9);
    // The raw text is searched, because there 7 differs from 7.0 and false from 0. Keys come out
    // sorted: has_edits stands before time although it was passed second.
    EXPECT_NE(lines[1].find(R"("parameters":{"has_edits":false,"time":4.25})"), std::string::npos)
        << lines[1];
    EXPECT_NE(lines[2].find(R"("parameters":{"kasels_total_count":7})"), std::string::npos) << lines[2];
    EXPECT_NE(lines[3].find(R"("parameters":{"fields_edited":["title","body"]})"), std::string::npos)
        << lines[3];
    EXPECT_NE(lines[4].find(R"("parameters":{})"), std::string::npos) << lines[4];

    auto events = Analytics::loggedEvents();
    ASSERT_EQ(events.size(), 5u);
    // The values are variants, so equality also demands the same type: 7LL would not equal a
    // stored 7.0.
    EXPECT_EQ(events[1].parameters.at("time"), AnalyticsValue(4.25));
    EXPECT_EQ(events[2].parameters.at("kasels_total_count"), AnalyticsValue(7LL));
    EXPECT_EQ(events[0].parameters.at("is_portrait"), AnalyticsValue(true));
}

TEST(Analytics, BadNamesAndValuesAreLeftOutWithOneLineEach)
{
    Analytics::start(true);
    Foundation::ConsoleCapture capture;
    // Each name breaks one rule: empty, a leading digit, a space, a letter outside ASCII, and 41
    // characters. The name of 40 logged further down shows that the limit itself is still allowed.
    for (const auto& name :
        std::vector<std::string> { "", "1st_event", "has space", "émoji", std::string(41, 'a') })
        Analytics::logEvent(name, { { "ok", true } });
    // A bad key or a NaN, which JSON cannot express, costs just that parameter, and the event is
    // still logged. Long text is shortened instead of dropped, and the limit of 100 counts
    // characters: 150 accented letters take 300 bytes and come out as 200.
    AnalyticsParameters parameters { { "bad-key", 1LL }, { "nan", std::numeric_limits<double>::quiet_NaN() },
        { "long_text", std::string(150, 'x') },
        { "accents",
            [] {
                std::string text;
                for (int i = 0; i < 150; ++i)
                    text += "é";
                return text;
            }() },
        { "kept", "yes" } };
    Analytics::logEvent(std::string(40, 'e'), parameters);

    auto events = Analytics::loggedEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, std::string(40, 'e'));
    const auto& logged = events[0].parameters;
    EXPECT_FALSE(logged.contains("bad-key"));
    EXPECT_FALSE(logged.contains("nan"));
    EXPECT_EQ(std::get<std::string>(logged.at("long_text")), std::string(100, 'x'));
    EXPECT_EQ(
        std::get<std::string>(logged.at("accents")).size(), 200u); // 100 two-byte characters, none split
    EXPECT_EQ(std::get<std::string>(logged.at("kept")), "yes");
    // Five lines for the refused names, then four for the parameters: two left out and two
    // shortened.
    EXPECT_EQ(capture.lines().size(), 5u + 4u);
}

TEST(Analytics, NothingIsWrittenBeforeTheLoggerStartsOrWhileItIsDisabled)
{
    Foundation::ConsoleCapture capture;
    Analytics::logEvent("before_start", {});
    Analytics::start(false);
    Analytics::logEvent("while_disabled", {});
    Analytics::start(true); // the first start decides
    Analytics::logEvent("still_disabled", {});
    EXPECT_TRUE(Analytics::loggedEvents().empty());
    // Being disabled means no file at all, not an empty one, and no console line either.
    EXPECT_FALSE(std::filesystem::exists(Analytics::eventsFile()));
    EXPECT_TRUE(capture.lines().empty());
}

TEST(Analytics, EventsFromManyThreadsStayWholeLines)
{
    Analytics::start(true);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < 250; ++i)
                Analytics::logEvent("thread_event",
                    { { "thread", static_cast<long long>(t) }, { "index", static_cast<long long>(i) } });
        });
    }
    // The threads have to finish before the file is read, or the count of 4 times 250 lines would
    // not be settled.
    for (auto& thread : threads)
        thread.join();
    auto lines = fileLines();
    ASSERT_EQ(lines.size(), 1000u);
    // Lines of different threads may interleave freely, so the order is tracked per thread:
    // next[t] is the index expected in that thread's next line.
    std::vector<int> next(4, 0);
    for (const auto& line : lines) {
        // Parsing with exceptions turned off lets a torn line fail the assertion below, which
        // prints it, instead of aborting the test with a throw.
        auto event = Foundation::JSON::parse(line, nullptr, false);
        ASSERT_TRUE(event.is_object()) << line;
        auto thread = event["parameters"]["thread"].get<int>();
        EXPECT_EQ(
            event["parameters"]["index"].get<int>(), next[thread]++); // each thread's events in its order
    }
}
