#pragma once

// Fixed surroundings for calendar tests: the user's zone and locale, and instants worked out
// independently of the calendar under test.
#include "platform/calendar/Locale.h"
#include "platform/calendar/TimeZone.h"
#include "platform/foundation/Date.h"

#include <chrono>
#include <gtest/gtest.h>
#include <string>

namespace CalendarTest {

// An instant given as UTC wall time, from the civil calendar of the standard library.
inline Foundation::Date utc(
    int year, unsigned month, unsigned day, int hour = 0, int minute = 0, double second = 0)
{
    using namespace std::chrono;
    auto days = sys_days(std::chrono::year(year) / std::chrono::month(month) / std::chrono::day(day));
    double seconds = static_cast<double>(days.time_since_epoch().count()) * 86400.0 + hour * 3600.0
        + minute * 60.0 + second;
    return Foundation::Date::fromTimeIntervalSince1970(seconds);
}

// A wall time at a fixed offset from UTC (hours east of Greenwich).
inline Foundation::Date at(double offsetHours, int year, unsigned month, unsigned day, int hour = 0,
    int minute = 0, double second = 0)
{
    return utc(year, month, day, hour, minute, second).addingTimeInterval(-offsetHours * 3600.0);
}

class UserSettings : public testing::Test {
protected:
    void useZone(const std::string& identifier)
    {
        Calendrical::TimeZone::setCurrentOverride(*Calendrical::TimeZone::named(identifier));
    }
    void useLocale(const std::string& identifier)
    {
        Calendrical::Locale::setCurrentOverride(Calendrical::Locale(identifier));
    }
    void setNow(const Foundation::Date& now)
    {
        auto seconds = now.timeIntervalSinceReferenceDate();
        Foundation::Date::setClock([seconds] { return seconds; });
    }

    void SetUp() override
    {
        useZone("UTC");
        useLocale("en_US");
    }
    void TearDown() override
    {
        Calendrical::TimeZone::setCurrentOverride(std::nullopt);
        Calendrical::Locale::setCurrentOverride(std::nullopt);
        Foundation::Date::setClock(nullptr);
    }
};

} // namespace CalendarTest
