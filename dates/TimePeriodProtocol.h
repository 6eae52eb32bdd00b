#pragma once

// Anything with an optional beginning and end, and every operation a span of time offers on top of
// those two: lengths, the relation to another period, containment, overlap, gaps, and moving,
// lengthening and shortening in place.
#include "dates/Anchor.h"
#include "dates/Interval.h"
#include "dates/Relation.h"
#include "dates/TimeChunk.h"
#include "platform/foundation/Date.h"

#include <cstdint>
#include <optional>

namespace Kasels {

class TimePeriodProtocol {
public:
    virtual ~TimePeriodProtocol() = default;

    virtual std::optional<Foundation::Date> beginning() const = 0;
    virtual void setBeginning(std::optional<Foundation::Date>) = 0;
    virtual std::optional<Foundation::Date> end() const = 0;
    virtual void setEnd(std::optional<Foundation::Date>) = 0;

    // Two absent dates count as equal, an absent and a present one as unequal.
    bool isInstant() const;
    // Whole units from the beginning to the end; 0 when the beginning is not earlier, the largest
    // integer when a date is absent.
    std::int64_t yearCount() const;
    std::int64_t weekCount() const;
    std::int64_t dayCount() const;
    std::int64_t hourCount() const;
    std::int64_t minuteCount() const;
    std::int64_t secondCount() const;
    // The distance between the two dates in seconds; the greatest finite double when one is absent.
    double spanInterval() const;
    // The zero chunk when a date is absent.
    TimeChunk chunkSpan() const;

    // `none` when either period lacks a date or does not begin strictly before it ends.
    Relation relation(const TimePeriodProtocol& with) const;
    bool equalsPeriod(const TimePeriodProtocol&) const;
    // Both bounds included. A period that lacks a compared date is inside nothing and holds nothing.
    bool liesInside(const TimePeriodProtocol&) const;
    bool containsPeriod(const TimePeriodProtocol&) const;
    bool containsDate(const Foundation::Date&, Interval) const;
    // Periods that only touch do not overlap; false when a compared date is absent.
    bool overlapsPeriod(const TimePeriodProtocol&) const;
    // True unless one lies wholly before or after the other (so also when `relation` is `none`).
    bool intersectsPeriod(const TimePeriodProtocol&) const;
    bool isSeparated(const TimePeriodProtocol& from) const;
    bool precedes(const TimePeriodProtocol&) const;
    bool follows(const TimePeriodProtocol&) const;
    // Seconds between the two periods, 0 when they touch or overlap; the greatest finite double when a
    // compared date is absent.
    double gapInterval(const TimePeriodProtocol& to) const;
    // From this period's end to the other's beginning, whatever their order; none when either is absent.
    std::optional<TimeChunk> gapChunk(const TimePeriodProtocol& to) const;

    // Only present dates move. Chunks cannot be applied around the centre: that prints why and changes
    // nothing.
    void shift(double byInterval);
    void shift(const TimeChunk& byChunk);
    void lengthenPeriod(double byInterval, Anchor at);
    void lengthenPeriod(const TimeChunk& byChunk, Anchor at);
    void shortenPeriod(double byInterval, Anchor at);
    void shortenPeriod(const TimeChunk& byChunk, Anchor at);

protected:
    TimePeriodProtocol() = default;
    TimePeriodProtocol(const TimePeriodProtocol&) = default;
    TimePeriodProtocol& operator=(const TimePeriodProtocol&) = default;
};

// The rule of `equalsPeriod`.
bool operator==(const TimePeriodProtocol&, const TimePeriodProtocol&);

} // namespace Kasels
