/*
 * Checks that zones are found by identifier, with offsets that depend on the date asked about, and
 * that the current zone can be overridden and given back.
 */
#include "platform/calendar/TimeZone.h"

#include "tests/platform/calendar/CalendarTestSupport.h"

using namespace CalendarTest;
using Calendrical::TimeZone;

TEST(TimeZoneTest, KnowsZonesByIdentifier)
{
    EXPECT_EQ(TimeZone::named("Mars/Olympus_Mons"), std::nullopt);
    auto berlin = TimeZone::named("Europe/Berlin");
    ASSERT_TRUE(berlin);
    // Berlin is one hour ahead in January and two in July, so the offset cannot be stored per
    // zone.
    EXPECT_EQ(berlin->secondsFromGMT(utc(2024, 1, 15)), 3600);
    EXPECT_EQ(berlin->secondsFromGMT(utc(2024, 7, 15)), 7200);
    EXPECT_EQ(TimeZone::named("America/New_York")->secondsFromGMT(utc(2024, 1, 15)), -5 * 3600);
    EXPECT_EQ(TimeZone::utc().secondsFromGMT(utc(2024, 7, 15)), 0);
}

TEST(TimeZoneTest, CurrentZoneCanBeFixedAndReleased)
{
    auto host = TimeZone::current();
    TimeZone::setCurrentOverride(TimeZone::named("America/New_York"));
    EXPECT_EQ(TimeZone::current().identifier(), "America/New_York");
    // The override is static state; left in place, it would outlive this test.
    TimeZone::setCurrentOverride(std::nullopt);
    EXPECT_EQ(TimeZone::current(), host);
}
