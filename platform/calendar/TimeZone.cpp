/*
 * Finds and checks zones by identifier and computes their offsets. A zone is just its identifier
 * here, and secondsFromGMT has ICU look up the rules on each call. Two identifiers for the same
 * rules therefore compare as different zones.
 */
#include "platform/calendar/TimeZone.h"

#include "platform/calendar/ICUSupport.h"

#include <memory>
#include <mutex>
#include <unicode/timezone.h>

namespace Calendrical {

namespace {

// Guards s_override against a read in current during a change by a test.
std::mutex s_overrideMutex;
std::optional<TimeZone> s_override;

} // namespace

TimeZone TimeZone::current()
{
    {
        std::lock_guard lock(s_overrideMutex);
        if (s_override)
            return *s_override;
    }
    // createDefault hands over a new object, which the unique_ptr frees once the identifier is
    // copied.
    std::unique_ptr<icu::TimeZone> host(icu::TimeZone::createDefault());
    icu::UnicodeString identifier;
    host->getID(identifier);
    return TimeZone(ICUSupport::toUTF8(identifier));
}

void TimeZone::setCurrentOverride(std::optional<TimeZone> zone)
{
    std::lock_guard lock(s_overrideMutex);
    s_override = std::move(zone);
}

std::optional<TimeZone> TimeZone::named(const std::string& identifier)
{
    std::unique_ptr<icu::TimeZone> zone(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(identifier)));
    // ICU answers an unknown identifier with its unknown zone, so a null test alone would let
    // misspelled names through. The zone returned keeps the caller's spelling.
    if (!zone || *zone == icu::TimeZone::getUnknown())
        return std::nullopt;
    return TimeZone(identifier);
}

TimeZone TimeZone::utc()
{
    return TimeZone("UTC");
}

int TimeZone::secondsFromGMT(const Foundation::Date& date) const
{
    auto zone = ICUSupport::makeTimeZone(*this);
    int32_t rawOffset = 0;
    int32_t dstOffset = 0;
    UErrorCode status = U_ZERO_ERROR;
    // false says that the instant is in UTC and not in local time. Both offsets are in
    // milliseconds: Berlin in summer gives (3600000 + 3600000) / 1000 = 7200.
    zone->getOffset(ICUSupport::toUDate(date), false, rawOffset, dstOffset, status);
    if (U_FAILURE(status))
        return 0;
    return (rawOffset + dstOffset) / 1000;
}

} // namespace Calendrical
