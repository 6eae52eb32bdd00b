/*
 * Turns the gap between two dates into a short localized phrase. The calendar splits the gap into
 * years down to seconds, and the text functions walk from the largest unit down, name the first
 * one that is set and drop the rest. Counted phrases put a plural mark for the count into their
 * lookup key, one-unit phrases in words are looked up as they stand, and both read the same table
 * of one bundle.
 */
#include "dates/Date+TimeAgo.h"

#include "dates/Constants.h"
#include "dates/Date+Components.h"
#include "dates/Date+Manipulations.h"
#include "dates/Int+TimeChunk.h"
#include "platform/calendar/Calendar.h"
#include "platform/foundation/StringFormat.h"

#include <cmath>

namespace Kasels {

using Foundation::Date;
using C = Calendrical::CalendarComponent;

namespace {

constexpr const char* horalisTable = "Horalis";

// Each unit holds what the larger ones leave over: 17 days are 2 weeks and 3 days.
struct Difference {
    std::int64_t years { 0 };
    std::int64_t months { 0 };
    std::int64_t weeks { 0 };
    std::int64_t days { 0 };
    std::int64_t hours { 0 };
    std::int64_t minutes { 0 };
    std::int64_t seconds { 0 };
    bool isYesterday { false };
};

// Puts the two dates in order first, so the counts come out as zero or more whichever date is the
// earlier.
Difference differenceBetween(const Date& date, const Date& reference)
{
    bool dateIsEarlier = date.timeIntervalSince1970() <= reference.timeIntervalSince1970();
    auto earlier = dateIsEarlier ? date : reference;
    auto later = dateIsEarlier ? reference : date;
    auto components = Calendrical::Calendar::current().dateComponents(
        { C::year, C::month, C::weekOfYear, C::day, C::hour, C::minute, C::second }, earlier, later);
    Difference difference;
    difference.years = components.year.value_or(0);
    difference.months = components.month.value_or(0);
    difference.weeks = components.weekOfYear.value_or(0);
    difference.days = components.day.value_or(0);
    difference.hours = components.hour.value_or(0);
    difference.minutes = components.minute.value_or(0);
    difference.seconds = components.second.value_or(0);
    // Steps one calendar day back rather than 24 hours, so a day with a clock change still leads
    // to the day before. Just the day of the month is compared, so the flag means yesterday only
    // once years, months, weeks and two or more days are ruled out.
    difference.isYesterday = day(date) == day(subtractingChunk(reference, days(1)));
    return difference;
}

// The English phrase is itself the key, so it also serves as the text when there is no bundle.
std::string localizedPhrase(const std::string& phrase)
{
    auto bundle = horalisBundle();
    return bundle ? bundle->localizedString(phrase, "", horalisTable) : phrase;
}

} // namespace

std::shared_ptr<Foundation::Bundle> horalisBundle()
{
    auto anchor = Constants::bundle();
    if (!anchor)
        return nullptr;
    return Foundation::Bundle::atPath(anchor->bundlePath() / "Horalis.bundle");
}

std::shared_ptr<Foundation::Bundle> relativeTimeBundle()
{
    return horalisBundle();
}

std::string pluralSuffix(double count)
{
    auto localizations = Foundation::Bundle::main()->preferredLocalizations();
    if (localizations.empty() || (localizations.front() != "ru" && localizations.front() != "uk"))
        return "";
    if (!std::isfinite(count))
        return "";
    // The remainders keep the sign of the count, so no negative count takes a mark.
    auto whole = std::floor(count);
    // The last digit picks the form, except from 11 to 14: 21 gives "__" and 22 gives "_", while
    // 11, 12 and 5 give no mark.
    auto last = std::fmod(whole, 10.0);
    auto lastTwo = std::fmod(whole, 100.0);
    if (last == 1 && lastTwo != 11)
        return "__";
    if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14))
        return "_";
    return "";
}

std::string localizedUnitText(const std::string& format, std::int64_t value)
{
    auto mark = pluralSuffix(static_cast<double>(value));
    // The doubled percent sign comes out of this pass as "%d", which leaves a place for the value
    // in the last one.
    auto key = Foundation::formatString(format, { mark });
    std::string text = key;
    if (auto bundle = horalisBundle()) {
        text = bundle->localizedString(key, "", horalisTable);
        // A language without plural forms for this phrase is still better than the bare key.
        if (text == key && !mark.empty()) {
            auto plainKey = Foundation::formatString(format, { std::string() });
            text = bundle->localizedString(plainKey, "", horalisTable);
        }
    }
    return Foundation::formatString(text, { static_cast<long long>(value) });
}

std::string timeAgoText(
    const Date& date, const Date& since, bool numericCalendarUnits, bool numericClockUnits)
{
    auto d = differenceBetween(date, since);
    auto named = [](bool numeric, const char* withNumeral, const char* inWords) {
        return localizedPhrase(numeric ? withNumeral : inWords);
    };
    // The first unit that is set wins: 1 year and 11 months is "Last year" or "1 year ago".
    if (d.years >= 2)
        return localizedUnitText("%%d %@years ago", d.years);
    if (d.years == 1)
        return named(numericCalendarUnits, "1 year ago", "Last year");
    if (d.months >= 2)
        return localizedUnitText("%%d %@months ago", d.months);
    if (d.months == 1)
        return named(numericCalendarUnits, "1 month ago", "Last month");
    if (d.weeks >= 2)
        return localizedUnitText("%%d %@weeks ago", d.weeks);
    if (d.weeks == 1)
        return named(numericCalendarUnits, "1 week ago", "Last week");
    if (d.days >= 2)
        return localizedUnitText("%%d %@days ago", d.days);
    // Tested before the hours, so 22:00 seen from 09:00 the next morning is "Yesterday", not "11
    // hours ago".
    if (d.isYesterday)
        return named(numericCalendarUnits, "1 day ago", "Yesterday");
    // A whole day that is not yesterday (two calendar days back, or ahead of the reference): one day,
    // never "Yesterday".
    if (d.days == 1)
        return localizedPhrase("1 day ago");
    if (d.hours >= 2)
        return localizedUnitText("%%d %@hours ago", d.hours);
    if (d.hours == 1)
        return named(numericClockUnits, "1 hour ago", "An hour ago");
    if (d.minutes >= 2)
        return localizedUnitText("%%d %@minutes ago", d.minutes);
    if (d.minutes == 1)
        return named(numericClockUnits, "1 minute ago", "A minute ago");
    // Gaps of 0 to 2 seconds fall through to the last phrase.
    if (d.seconds >= 3)
        return localizedUnitText("%%d %@seconds ago", d.seconds);
    return named(numericClockUnits, "1 second ago", "Just now");
}

std::string timeAgoTextSinceNow(const Date& date)
{
    return timeAgoText(date, Date::now(), false, false);
}

std::string shortTimeAgoText(const Date& date, const Date& since)
{
    auto d = differenceBetween(date, since);
    if (d.years >= 1)
        return localizedUnitText("%%d%@y", d.years);
    // The keys for months and minutes differ only in the case of the letter.
    if (d.months >= 1)
        return localizedUnitText("%%d%@M", d.months);
    if (d.weeks >= 1)
        return localizedUnitText("%%d%@w", d.weeks);
    if (d.days >= 2)
        return localizedUnitText("%%d%@d", d.days);
    // The calendar day outranks the hours here too: 11 hours across midnight count as 1 day.
    if (d.isYesterday || d.days == 1)
        return localizedUnitText("%%d%@d", 1);
    if (d.hours >= 1)
        return localizedUnitText("%%d%@h", d.hours);
    if (d.minutes >= 1)
        return localizedUnitText("%%d%@m", d.minutes);
    return localizedUnitText("%%d%@s", d.seconds);
}

std::string shortTimeAgoTextSinceNow(const Date& date)
{
    return shortTimeAgoText(date, Date::now());
}

} // namespace Kasels
