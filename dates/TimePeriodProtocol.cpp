/*
 * Implements the measuring, comparing and moving of periods on top of four virtual accessors, the
 * getters and setters of the beginning and end, so a subclass only has to store the dates. Queries
 * read the dates into locals first and give a fixed answer when one they need is absent. The tests
 * for before, after and intersecting rest on relation, whereas containment and overlap compare the
 * dates directly and treat shared ends by their own rules. Changes read a date, move it and write
 * it back, and an absent date passes through as absent.
 */
#include "dates/TimePeriodProtocol.h"

#include "dates/Date+Comparators.h"
#include "dates/Date+Manipulations.h"
#include "platform/foundation/Console.h"

#include <cmath>
#include <limits>

namespace Kasels {

using Foundation::Date;
using OptionalDate = std::optional<Date>;

namespace {

// Stands for a count that cannot be told because a date is absent. It is the largest value of its
// type, so callers should test for it before doing arithmetic.
constexpr auto unknownCount = std::numeric_limits<std::int64_t>::max();
constexpr auto unknownInterval = std::numeric_limits<double>::max();
constexpr const char* centerChunkMessage = "Mutation via chunk from center anchor is not supported.";

// The counting function runs only when both dates exist, so it can take plain dates.
template <typename Count>
std::int64_t countBetween(const OptionalDate& beginning, const OptionalDate& end, Count count)
{
    if (!beginning || !end)
        return unknownCount;
    return count(*beginning, *end);
}

OptionalDate moved(const OptionalDate& date, double seconds)
{
    return date ? OptionalDate(date->addingTimeInterval(seconds)) : std::nullopt;
}

OptionalDate added(const OptionalDate& date, const TimeChunk& chunk)
{
    return date ? OptionalDate(addingChunk(*date, chunk)) : std::nullopt;
}

OptionalDate subtracted(const OptionalDate& date, const TimeChunk& chunk)
{
    return date ? OptionalDate(subtractingChunk(*date, chunk)) : std::nullopt;
}

} // namespace

bool TimePeriodProtocol::isInstant() const
{
    // Optionals compare equal when both are empty, so a period with neither date is an instant,
    // while one with a single date is not.
    return beginning() == end();
}

std::int64_t TimePeriodProtocol::yearCount() const
{
    return countBetween(beginning(), end(), yearsBefore);
}
std::int64_t TimePeriodProtocol::weekCount() const
{
    return countBetween(beginning(), end(), weeksBefore);
}
std::int64_t TimePeriodProtocol::dayCount() const
{
    return countBetween(beginning(), end(), daysBefore);
}
std::int64_t TimePeriodProtocol::hourCount() const
{
    return countBetween(beginning(), end(), hoursBefore);
}
std::int64_t TimePeriodProtocol::minuteCount() const
{
    return countBetween(beginning(), end(), minutesBefore);
}
std::int64_t TimePeriodProtocol::secondCount() const
{
    return countBetween(beginning(), end(), secondsBefore);
}

double TimePeriodProtocol::spanInterval() const
{
    auto b = beginning();
    auto e = end();
    if (!b || !e)
        return unknownInterval;
    // The absolute value makes the order of the dates irrelevant: 100 to 40 spans 60, the same as
    // 40 to 100.
    return std::abs(b->timeIntervalSince(*e));
}

TimeChunk TimePeriodProtocol::chunkSpan() const
{
    auto b = beginning();
    auto e = end();
    if (!b || !e)
        return TimeChunk();
    return chunkTo(*b, *e);
}

// The result describes this period as seen against the other: after means this one comes later.
// The tests run in order and later ones lean on earlier ones having failed, so moving a branch can
// change the answer.
Relation TimePeriodProtocol::relation(const TimePeriodProtocol& other) const
{
    auto ob1 = beginning(), oe1 = end(), ob2 = other.beginning(), oe2 = other.end();
    if (!ob1 || !oe1 || !ob2 || !oe2)
        return Relation::none;
    auto b1 = *ob1, e1 = *oe1, b2 = *ob2, e2 = *oe2;
    // Both periods must run forward; one of zero length, or one that ends before it begins, has no
    // relation.
    if (!(b1 < e1) || !(b2 < e2))
        return Relation::none;
    if (e2 < b1)
        return Relation::after;
    if (e2 == b1)
        return Relation::startTouching;
    // The other is known by now to end after this one begins, so this beginning lies within it:
    // 100 to 200 against 50 to 150.
    if (b2 < b1 && e2 < e1)
        return Relation::startInside;
    if (b2 == b1 && e2 > e1)
        return Relation::insideStartTouching;
    if (b2 == b1 && e2 < e1)
        return Relation::enclosingStartTouching;
    if (b2 > b1 && e2 < e1)
        return Relation::enclosing;
    if (b2 > b1 && e2 == e1)
        return Relation::enclosingEndTouching;
    if (b2 == b1 && e2 == e1)
        return Relation::exactMatch;
    if (b2 < b1 && e2 > e1)
        return Relation::inside;
    if (b2 < b1 && e2 == e1)
        return Relation::insideEndTouching;
    // Cases where the other begins at or before this beginning and ends later have already
    // returned, so it begins inside this period: 100 to 200 against 150 to 250.
    if (b2 < e1 && e2 > e1)
        return Relation::endInside;
    if (b2 == e1 && e2 > e1)
        return Relation::endTouching;
    if (b2 > e1)
        return Relation::before;
    return Relation::none;
}

bool TimePeriodProtocol::equalsPeriod(const TimePeriodProtocol& other) const
{
    // An absent date equals another absent date, so two periods lacking the same date can be
    // equal.
    return beginning() == other.beginning() && end() == other.end();
}

bool TimePeriodProtocol::liesInside(const TimePeriodProtocol& other) const
{
    auto b1 = beginning(), e1 = end(), b2 = other.beginning(), e2 = other.end();
    // Shared ends are allowed: 100 to 150 lies inside 100 to 200, and a period lies inside itself.
    return b1 && e1 && b2 && e2 && *b2 <= *b1 && *e1 <= *e2;
}

bool TimePeriodProtocol::containsPeriod(const TimePeriodProtocol& other) const
{
    auto b1 = beginning(), e1 = end(), b2 = other.beginning(), e2 = other.end();
    // The mirror of liesInside: a contains b exactly when b lies inside a.
    return b1 && e1 && b2 && e2 && *b1 <= *b2 && *e2 <= *e1;
}

bool TimePeriodProtocol::containsDate(const Date& date, Interval interval) const
{
    auto b = beginning();
    auto e = end();
    if (!b || !e)
        return false;
    if (interval == Interval::open)
        return *b < date && date < *e;
    return *b <= date && date <= *e;
}

bool TimePeriodProtocol::overlapsPeriod(const TimePeriodProtocol& other) const
{
    auto ob1 = beginning(), oe1 = end(), ob2 = other.beginning(), oe2 = other.end();
    if (!ob1 || !oe1 || !ob2 || !oe2)
        return false;
    auto b1 = *ob1, e1 = *oe1, b2 = *ob2, e2 = *oe2;
    // The three parts ask whether this beginning falls strictly within the other, whether the
    // other fits wholly in this one, and whether this end falls strictly within the other.
    // Identical periods pass by the second part. 100 to 200 and 200 to 300 fail all three, though
    // intersectsPeriod accepts them.
    return (b2 < b1 && b1 < e2) || (b1 <= b2 && e2 <= e1) || (b2 < e1 && e1 < e2);
}

bool TimePeriodProtocol::intersectsPeriod(const TimePeriodProtocol& other) const
{
    auto found = relation(other);
    return found != Relation::after && found != Relation::before;
}

bool TimePeriodProtocol::isSeparated(const TimePeriodProtocol& other) const
{
    auto found = relation(other);
    // The exact opposite of intersectsPeriod; the two have to be changed together.
    return found == Relation::before || found == Relation::after;
}

bool TimePeriodProtocol::precedes(const TimePeriodProtocol& other) const
{
    // Needs a real gap: a period ending at 200 does not precede one that begins at 200.
    return relation(other) == Relation::before;
}
bool TimePeriodProtocol::follows(const TimePeriodProtocol& other) const
{
    return relation(other) == Relation::after;
}

double TimePeriodProtocol::gapInterval(const TimePeriodProtocol& other) const
{
    auto ob1 = beginning(), oe1 = end(), ob2 = other.beginning(), oe2 = other.end();
    if (!ob1 || !oe1 || !ob2 || !oe2)
        return unknownInterval;
    // The gap is found whichever period comes first: 100 to 200 and 260 to 300 give 60 both ways
    // round. Touching or overlapping periods reach the zero below.
    if (*oe1 < *ob2)
        return std::abs(oe1->timeIntervalSince(*ob2));
    if (*oe2 < *ob1)
        return std::abs(oe2->timeIntervalSince(*ob1));
    return 0;
}

std::optional<TimeChunk> TimePeriodProtocol::gapChunk(const TimePeriodProtocol& other) const
{
    // Measures from this end to the other's beginning; the remaining two dates are not read and
    // may be absent.
    auto e1 = end();
    auto b2 = other.beginning();
    if (!e1 || !b2)
        return std::nullopt;
    return chunkTo(*e1, *b2);
}

void TimePeriodProtocol::shift(double seconds)
{
    setBeginning(moved(beginning(), seconds));
    setEnd(moved(end(), seconds));
}

void TimePeriodProtocol::shift(const TimeChunk& chunk)
{
    setBeginning(added(beginning(), chunk));
    setEnd(added(end(), chunk));
}

// The anchor is the part that stays in place. Lengthening 100 to 200 by 10 gives 100 to 210 from
// the beginning, 95 to 205 from the centre and 90 to 200 from the end.
void TimePeriodProtocol::lengthenPeriod(double seconds, Anchor anchor)
{
    switch (anchor) {
    case Anchor::beginning:
        setEnd(moved(end(), seconds));
        break;
    case Anchor::center:
        setBeginning(moved(beginning(), -seconds / 2));
        setEnd(moved(end(), seconds / 2));
        break;
    case Anchor::end:
        setBeginning(moved(beginning(), -seconds));
        break;
    }
}

void TimePeriodProtocol::lengthenPeriod(const TimeChunk& chunk, Anchor anchor)
{
    switch (anchor) {
    case Anchor::beginning:
        setEnd(added(end(), chunk));
        break;
    case Anchor::center:
        // A chunk is not divided into halves here, so the centre prints a message and changes
        // neither date. The copying methods of TimePeriod return a period without dates in this
        // case.
        Foundation::print(centerChunkMessage);
        break;
    case Anchor::end:
        setBeginning(subtracted(beginning(), chunk));
        break;
    }
}

// Uses the same anchors as lengthening with the signs reversed. Nothing stops at zero length: 100
// to 130 shortened by 50 from the beginning ends at 80, before it begins.
void TimePeriodProtocol::shortenPeriod(double seconds, Anchor anchor)
{
    switch (anchor) {
    case Anchor::beginning:
        setEnd(moved(end(), -seconds));
        break;
    case Anchor::center:
        setBeginning(moved(beginning(), seconds / 2));
        setEnd(moved(end(), -seconds / 2));
        break;
    case Anchor::end:
        setBeginning(moved(beginning(), seconds));
        break;
    }
}

void TimePeriodProtocol::shortenPeriod(const TimeChunk& chunk, Anchor anchor)
{
    switch (anchor) {
    case Anchor::beginning:
        setEnd(subtracted(end(), chunk));
        break;
    case Anchor::center:
        Foundation::print(centerChunkMessage);
        break;
    case Anchor::end:
        // The end is the fixed side, so shortening moves the beginning later.
        setBeginning(added(beginning(), chunk));
        break;
    }
}

bool operator==(const TimePeriodProtocol& a, const TimePeriodProtocol& b)
{
    // Compares through the virtual getters, so periods of different subclasses are equal when
    // their dates are.
    return a.equalsPeriod(b);
}

} // namespace Kasels
