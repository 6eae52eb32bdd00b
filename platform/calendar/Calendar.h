#pragma once

// The Gregorian calendar of a time zone and a locale: reading the fields of a date, making a date from
// fields, adding fields to a date, the difference between two dates, the ranges and positions of units,
// and the day tests. The locale contributes only its week rules (first weekday, minimum days in the
// first week).
#include "platform/calendar/CalendarComponent.h"
#include "platform/calendar/DateComponents.h"
#include "platform/calendar/Locale.h"
#include "platform/calendar/TimeZone.h"
#include "platform/foundation/Date.h"

#include <optional>
#include <set>

namespace Calendrical {

class Calendar {
public:
    using Component = CalendarComponent;

    // A half-open range of unit values, lowerBound ..< upperBound.
    struct Range {
        long long lowerBound { 0 };
        long long upperBound { 0 };
        long long count() const { return upperBound - lowerBound; }
        bool operator==(const Range&) const = default;
    };

    // Follows the user's time zone and locale: both are read again by every operation.
    static Calendar autoupdatingCurrent();
    // The user's time zone and locale as they are at the call.
    static Calendar current();
    Calendar(TimeZone, Locale);

    TimeZone timeZone() const;
    void setTimeZone(TimeZone zone) { m_timeZone = std::move(zone); }
    Locale locale() const;
    void setLocale(Locale locale) { m_locale = std::move(locale); }

    // 1 is Sunday.
    int firstWeekday() const;
    int minimumDaysInFirstWeek() const;

    // 0 when the date lies outside what the calendar can represent.
    long long component(Component, const Foundation::Date&) const;
    DateComponents dateComponents(const std::set<Component>&, const Foundation::Date&) const;

    // The difference from one date to another, taken unit by unit from the largest requested unit to
    // the smallest, each after the larger ones have been taken out. Days keep the wall clock; a
    // requested quarter is always 0 and takes nothing out.
    DateComponents dateComponents(
        const std::set<Component>&, const Foundation::Date& from, const Foundation::Date& to) const;

    // The date of the given fields; values out of their usual range carry into larger units. nullopt
    // when a value is beyond what the calendar takes.
    std::optional<Foundation::Date> date(const DateComponents&) const;

    // Adds years, months, weeks and days by the calendar (pinning the day to the end of a shorter
    // month, keeping the wall clock), then hours, minutes and seconds as elapsed time.
    std::optional<Foundation::Date> dateByAdding(const DateComponents&, const Foundation::Date&) const;

    std::optional<Range> range(Component smaller, Component larger, const Foundation::Date&) const;
    std::optional<long long> ordinality(Component smaller, Component larger, const Foundation::Date&) const;

    Foundation::Date startOfDay(const Foundation::Date&) const;
    bool isDateInToday(const Foundation::Date&) const;
    bool isDateInTomorrow(const Foundation::Date&) const;
    bool isDateInYesterday(const Foundation::Date&) const;
    bool isDateInSameDayAs(const Foundation::Date&, const Foundation::Date&) const;

private:
    Calendar() = default;
    bool isDateOnDayOffsetFromNow(const Foundation::Date&, int dayOffset) const;

    // Absent: follow the user's setting.
    std::optional<TimeZone> m_timeZone;
    std::optional<Locale> m_locale;
};

} // namespace Calendrical
