#pragma once

// Calendar fields of a date in the user's calendar and zone, setting them, day tests, unit counts,
// formatting and making dates.
#include "platform/calendar/CalendarComponent.h"
#include "platform/calendar/DateFormatter.h"
#include "platform/calendar/Locale.h"
#include "platform/calendar/TimeZone.h"
#include "platform/foundation/Date.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Kasels {

std::int64_t era(const Foundation::Date&);
std::int64_t year(const Foundation::Date&);
std::int64_t month(const Foundation::Date&);
std::int64_t day(const Foundation::Date&);
std::int64_t hour(const Foundation::Date&);
std::int64_t minute(const Foundation::Date&);
std::int64_t second(const Foundation::Date&);
// 1 is Sunday.
std::int64_t weekday(const Foundation::Date&);
// The same as weekday, under a second name.
std::int64_t dayOfWeek(const Foundation::Date&);
std::int64_t weekdayOrdinal(const Foundation::Date&);
std::int64_t quarter(const Foundation::Date&);
std::int64_t weekOfMonth(const Foundation::Date&);
std::int64_t weekOfYear(const Foundation::Date&);
std::int64_t yearForWeekOfYear(const Foundation::Date&);

// Each setter rebuilds the date from its other fields and the new value: the fraction of a second
// goes, and a value out of range carries into the larger units.
void setYear(Foundation::Date&, std::int64_t);
void setMonth(Foundation::Date&, std::int64_t);
void setDay(Foundation::Date&, std::int64_t);
void setHour(Foundation::Date&, std::int64_t);
void setMinute(Foundation::Date&, std::int64_t);
void setSecond(Foundation::Date&, std::int64_t);

std::int64_t component(const Foundation::Date&, Calendrical::CalendarComponent);
std::optional<std::int64_t> ordinality(
    const Foundation::Date&, Calendrical::CalendarComponent of, Calendrical::CalendarComponent in);
// How many of the smaller unit the date's larger unit holds; only units from era down to second.
std::optional<std::int64_t> unitCount(
    const Foundation::Date&, Calendrical::CalendarComponent of, Calendrical::CalendarComponent in);
std::int64_t calendarDaysInMonth(const Foundation::Date&);
bool isLeapYear(const Foundation::Date&);
bool isInToday(const Foundation::Date&);
bool isInTomorrow(const Foundation::Date&);
bool isInYesterday(const Foundation::Date&);
bool isWeekendDay(const Foundation::Date&);

// A missing zone or locale is the user's. A date style gives the date alone, no time.
std::string formattedText(const Foundation::Date&, Calendrical::DateFormatter::Style dateStyle,
    const std::optional<Calendrical::TimeZone>& = std::nullopt, const std::optional<Calendrical::Locale>& = std::nullopt);
std::string formattedText(const Foundation::Date&, const std::string& format,
    const std::optional<Calendrical::TimeZone>& = std::nullopt, const std::optional<Calendrical::Locale>& = std::nullopt);

// The current date and time when the fields make no date.
Foundation::Date makeDate(std::int64_t year, std::int64_t month, std::int64_t day, std::int64_t hour = 0,
    std::int64_t minute = 0, std::int64_t second = 0);
// Parses in the user's locale; the current date and time when the text does not match the pattern.
Foundation::Date makeDate(const std::string& string, const std::string& format,
    const std::optional<Calendrical::TimeZone>& = std::nullopt);

} // namespace Kasels
