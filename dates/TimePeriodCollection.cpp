/*
 * Keeps a loose list of shared periods together with its earliest beginning and latest end.
 * Additions widen the stored extremes by the new member alone, while removals rebuild them from
 * the whole list, because the removed member may have been the one that set them. Sorted, filtered
 * and mapped results are built by adding to an empty collection, so each works out its own
 * extremes. Sorted and filtered results share their period objects with the source; only the lists
 * are separate.
 */
#include "dates/TimePeriodCollection.h"

#include "platform/foundation/Console.h"

#include <algorithm>

namespace Kasels {

using Foundation::Date;

std::shared_ptr<TimePeriodCollection> TimePeriodCollection::create()
{
    // The protected constructor is out of reach for std::make_shared, hence the plain new.
    return std::shared_ptr<TimePeriodCollection>(new TimePeriodCollection());
}

void TimePeriodCollection::add(const Period& period)
{
    if (!period)
        return;
    // The period must be in the list before the extremes are extended, since extendExtremes
    // recognises the first member by a count of one.
    m_periods.push_back(period);
    extendExtremes(period);
}

void TimePeriodCollection::addPeriods(const std::vector<Period>& periods)
{
    for (auto& period : periods)
        add(period);
}

void TimePeriodCollection::addGroup(const TimePeriodGroup& group)
{
    // A copy, so that adding a collection to itself takes each member once.
    addPeriods(std::vector<Period>(group.periods()));
}

bool TimePeriodCollection::insertPeriod(const Period& period, std::size_t index)
{
    if (!period)
        return false;
    if (index > m_periods.size()) {
        Foundation::print(indexMessage(index, m_periods.size()));
        return false;
    }
    // An index equal to the count is allowed and appends.
    m_periods.insert(m_periods.begin() + static_cast<std::ptrdiff_t>(index), period);
    extendExtremes(period);
    return true;
}

bool TimePeriodCollection::removePeriod(std::size_t index)
{
    if (index >= m_periods.size()) {
        Foundation::print(indexMessage(index, m_periods.size()));
        return false;
    }
    m_periods.erase(m_periods.begin() + static_cast<std::ptrdiff_t>(index));
    recomputeExtremes();
    return true;
}

void TimePeriodCollection::removeAllPeriods()
{
    m_periods.clear();
    recomputeExtremes();
}

void TimePeriodCollection::orderByBeginning()
{
    // Sorting changes neither the members nor their dates, so the extremes stand.
    sortByBeginning(m_periods);
}

void TimePeriodCollection::order(const std::function<bool(const Period&, const Period&)>& by)
{
    // The predicate must be a strict ordering that answers false for equal periods, as
    // std::stable_sort requires; a "not later than" test would break it.
    std::stable_sort(m_periods.begin(), m_periods.end(), by);
}

std::shared_ptr<TimePeriodCollection> TimePeriodCollection::orderedByBeginning() const
{
    // This copies the pointers, so the sort leaves this collection's order alone.
    auto sorted = m_periods;
    sortByBeginning(sorted);
    auto result = create();
    result->addPeriods(sorted);
    return result;
}

std::shared_ptr<TimePeriodCollection> TimePeriodCollection::ordered(
    const std::function<bool(const Period&, const Period&)>& by) const
{
    auto sorted = m_periods;
    std::stable_sort(sorted.begin(), sorted.end(), by);
    auto result = create();
    result->addPeriods(sorted);
    return result;
}

std::shared_ptr<TimePeriodCollection> TimePeriodCollection::matching(
    const std::function<bool(const Period&)>& isIncluded) const
{
    auto result = create();
    for (auto& period : m_periods) {
        if (isIncluded(period))
            result->add(period);
    }
    return result;
}

std::shared_ptr<TimePeriodCollection> TimePeriodCollection::periodsLyingInside(
    const TimePeriodProtocol& period) const
{
    return matching([&](const Period& member) { return member->liesInside(period); });
}

std::shared_ptr<TimePeriodCollection> TimePeriodCollection::periodsContainingDate(const Date& date) const
{
    // The closed interval counts both ends: a member from 100 to 200 is found for 100 and for 200.
    return matching([&](const Period& member) { return member->containsDate(date, Interval::closed); });
}

std::shared_ptr<TimePeriodCollection> TimePeriodCollection::periodsIntersecting(
    const TimePeriodProtocol& period) const
{
    // Touching is enough: a member from 100 to 200 is found for a period from 200 to 300.
    return matching([&](const Period& member) { return member->intersectsPeriod(period); });
}

std::shared_ptr<TimePeriodCollection> TimePeriodCollection::mappedCollection(
    const std::function<Period(const Period&)>& transform) const
{
    auto result = create();
    // A transform may return null to leave a member out, because add ignores null; the result can
    // then be shorter than the source.
    for (auto& period : m_periods)
        result->add(transform(period));
    return result;
}

// Expects the period to be in the list already. With extremes of 100 and 200, a new member from 50
// to 80 gives 50 and 200.
void TimePeriodCollection::extendExtremes(const Period& period)
{
    // The first member has to set the extremes directly: they are still absent, and comparing with
    // an absent date gives an absent date.
    if (m_periods.size() == 1) {
        _beginning = period->beginning();
        _end = period->end();
        return;
    }
    // Once a member without a beginning has made this absent, further additions keep it absent; a
    // recompute after that member is removed brings it back. The end behaves the same way.
    _beginning = earlierDate(_beginning, period->beginning());
    _end = laterDate(_end, period->end());
}

void TimePeriodCollection::recomputeExtremes()
{
    if (m_periods.empty()) {
        _beginning = std::nullopt;
        _end = std::nullopt;
        return;
    }
    // Starting from the first member rather than from empty values keeps absence meaningful: it
    // then comes from a member that lacks the date.
    _beginning = m_periods.front()->beginning();
    _end = m_periods.front()->end();
    for (auto it = m_periods.begin() + 1; it != m_periods.end(); ++it) {
        _beginning = earlierDate(_beginning, (*it)->beginning());
        _end = laterDate(_end, (*it)->end());
    }
}

std::optional<Date> TimePeriodCollection::earlierDate(
    const std::optional<Date>& a, const std::optional<Date>& b)
{
    if (!a || !b)
        return std::nullopt;
    // On a tie the first argument is returned.
    return a->timeIntervalSince1970() <= b->timeIntervalSince1970() ? a : b;
}

std::optional<Date> TimePeriodCollection::laterDate(
    const std::optional<Date>& a, const std::optional<Date>& b)
{
    if (!a || !b)
        return std::nullopt;
    return a->timeIntervalSince1970() >= b->timeIntervalSince1970() ? a : b;
}

bool operator==(const TimePeriodCollection& a, const TimePeriodCollection& b)
{
    return a.hasSamePeriods(b);
}

} // namespace Kasels
