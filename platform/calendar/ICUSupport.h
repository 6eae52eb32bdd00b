#pragma once

// Conversions between this layer's values and ICU's, shared by the calendar and the formatter.
#include "platform/calendar/CalendarComponent.h"
#include "platform/calendar/Locale.h"
#include "platform/calendar/TimeZone.h"
#include "platform/foundation/Date.h"

#include <memory>
#include <optional>
#include <string>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace Calendrical::ICUSupport {

std::string toUTF8(const icu::UnicodeString&);

// ICU counts milliseconds since 1970; the fraction of a millisecond is dropped, as the platform does
// at its calendar boundary.
UDate toUDate(const Foundation::Date&);
Foundation::Date fromUDate(UDate);

std::unique_ptr<icu::TimeZone> makeTimeZone(const TimeZone&);
icu::Locale makeLocale(const Locale&);

// Always Gregorian, whatever calendar the locale prefers; the locale supplies the week rules. A wall
// time that occurs twice (the hour repeated when clocks go back) means its first occurrence.
std::unique_ptr<icu::GregorianCalendar> makeCalendar(const TimeZone&, const Locale&);

// Whether an instant (milliseconds since 1970) lies within the range ICU computes correctly.
bool isWithinLimits(double milliseconds);

// Points the calendar at the date; false when ICU cannot represent it (not finite, out of range).
bool setDate(icu::Calendar&, const Foundation::Date&);
std::optional<Foundation::Date> dateOf(const icu::Calendar&);

// ICU's field for a component; none for the quarter, which ICU does not keep.
std::optional<UCalendarDateFields> fieldOf(CalendarComponent);
// The component's value at the calendar's current date, on the platform's numbering (months from 1).
std::optional<long long> read(const icu::Calendar&, CalendarComponent);

} // namespace Calendrical::ICUSupport
