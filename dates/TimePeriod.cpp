/*
 * Builds periods and derives changed copies of them. The factories all end in the two-date create,
 * working out a missing end by adding or subtracting a length. The copying methods clone the
 * period, run the in-place shift, lengthening or shortening inherited from TimePeriodProtocol on
 * the clone and return it. The operators are shorthand for those copying methods.
 */
#include "dates/TimePeriod.h"

#include "dates/Date+Manipulations.h"
#include "platform/foundation/Console.h"

namespace Kasels {

using Foundation::Date;

std::shared_ptr<TimePeriod> TimePeriod::create()
{
    return create(std::nullopt, std::nullopt);
}

std::shared_ptr<TimePeriod> TimePeriod::create(std::optional<Date> beginning, std::optional<Date> end)
{
    return std::make_shared<TimePeriod>(beginning, end);
}

std::shared_ptr<TimePeriod> TimePeriod::createWithBeginning(const Date& beginning, double duration)
{
    // The two dates are not put in order: a negative duration gives a period whose end comes
    // before its beginning.
    return create(beginning, beginning.addingTimeInterval(duration));
}

std::shared_ptr<TimePeriod> TimePeriod::createWithEnd(const Date& end, double duration)
{
    return create(end.addingTimeInterval(-duration), end);
}

std::shared_ptr<TimePeriod> TimePeriod::createWithBeginning(const Date& beginning, const TimeChunk& chunk)
{
    return create(beginning, addingChunk(beginning, chunk));
}

std::shared_ptr<TimePeriod> TimePeriod::createWithEnd(const Date& end, const TimeChunk& chunk)
{
    return create(subtractingChunk(end, chunk), end);
}

std::shared_ptr<TimePeriod> TimePeriod::create(const TimeChunk& chunk)
{
    return createWithBeginning(Date::now(), chunk);
}

std::shared_ptr<TimePeriod> TimePeriod::shiftedPeriod(double seconds) const
{
    auto result = copy();
    result->shift(seconds);
    return result;
}

std::shared_ptr<TimePeriod> TimePeriod::shiftedPeriod(const TimeChunk& chunk) const
{
    auto result = copy();
    result->shift(chunk);
    return result;
}

// Unlike the in-place lengthening, the lengthened copy moves each end out by the whole amount at the
// centre, so it is longer by twice the amount; the shortened copy moves each end in by half.
std::shared_ptr<TimePeriod> TimePeriod::lengthenedPeriod(double seconds, Anchor anchor) const
{
    auto result = copy();
    // With 10 seconds, 100 to 200 becomes 90 to 210 at the centre, where the in-place call would
    // give 95 to 205.
    if (anchor == Anchor::center) {
        result->lengthenPeriod(seconds, Anchor::end);
        result->lengthenPeriod(seconds, Anchor::beginning);
    } else {
        result->lengthenPeriod(seconds, anchor);
    }
    return result;
}

std::shared_ptr<TimePeriod> TimePeriod::lengthenedPeriod(const TimeChunk& chunk, Anchor anchor) const
{
    auto result = copy();
    result->lengthenPeriod(chunk, anchor);
    // At the centre the call above prints its message and leaves the copy unchanged, so the copy
    // is dropped for a period without dates. The result is not null, so callers have to look at
    // its dates to notice.
    return anchor == Anchor::center ? create() : result;
}

std::shared_ptr<TimePeriod> TimePeriod::shortenedPeriod(double seconds, Anchor anchor) const
{
    auto result = copy();
    // The centre needs no special case here: 100 to 200 shortened by 10 becomes 105 to 195.
    result->shortenPeriod(seconds, anchor);
    return result;
}

std::shared_ptr<TimePeriod> TimePeriod::shortenedPeriod(const TimeChunk& chunk, Anchor anchor) const
{
    auto result = copy();
    result->shortenPeriod(chunk, anchor);
    return anchor == Anchor::center ? create() : result;
}

std::shared_ptr<TimePeriod> operator+(const TimePeriod& period, double seconds)
{
    // Anchor::beginning names the side that stays put, so the end takes the whole change.
    return period.lengthenedPeriod(seconds, Anchor::beginning);
}

std::shared_ptr<TimePeriod> operator+(const TimePeriod& period, const TimeChunk& chunk)
{
    return period.lengthenedPeriod(chunk, Anchor::beginning);
}

std::shared_ptr<TimePeriod> operator-(const TimePeriod& period, double seconds)
{
    return period.shortenedPeriod(seconds, Anchor::beginning);
}

std::shared_ptr<TimePeriod> operator-(const TimePeriod& period, const TimeChunk& chunk)
{
    return period.shortenedPeriod(chunk, Anchor::beginning);
}

} // namespace Kasels
