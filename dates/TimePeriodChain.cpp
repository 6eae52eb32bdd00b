/*
 * Keeps a list of periods in which each addition starts where the last period ends. Adding stores
 * a new period built from the length of the one given, while inserting and removing write new
 * dates into the period objects already held, so other holders of those objects see them move. The
 * stored beginning and end are carried along by adding and shifting, and are read again from the
 * first and last period after the other changes.
 */
#include "dates/TimePeriodChain.h"

#include "dates/TimePeriod.h"
#include "platform/foundation/Console.h"

namespace Kasels {

using Foundation::Date;

namespace {

constexpr const char* undefinedDatesMessage
    = "All TimePeriods in a TimePeriodChain must contain a defined start and end date";

std::optional<Date> moved(const std::optional<Date>& date, double seconds)
{
    return date ? std::optional<Date>(date->addingTimeInterval(seconds)) : std::nullopt;
}

} // namespace

std::shared_ptr<TimePeriodChain> TimePeriodChain::create()
{
    // The constructor is protected, which std::make_shared could not reach, so the object is made
    // with new inside a member.
    return std::shared_ptr<TimePeriodChain>(new TimePeriodChain());
}

bool TimePeriodChain::hasBothDates(const Period& period)
{
    return period && period->beginning() && period->end();
}

void TimePeriodChain::add(const Period& period)
{
    // The start is the end of the last period; a last period changed from outside may have lost it.
    auto start = m_periods.empty() ? (period ? period->beginning() : std::nullopt) : m_periods.back()->end();
    // In an empty chain the start is the period's own beginning, so the first period keeps its
    // place.
    if (!hasBothDates(period) || !start) {
        Foundation::print(undefinedDatesMessage);
        return;
    }
    // The span is an absolute length: a period from 100 to 40 counts as 60 and, added to a chain
    // ending at 200, is stored as 200 to 260.
    auto span = period->spanInterval();
    auto rebased = TimePeriod::createWithBeginning(*start, span);
    m_periods.push_back(rebased);
    // The extremes follow the stored copy: a period that ends before it begins is laid forward.
    if (m_periods.size() == 1) {
        _beginning = rebased->beginning();
        _end = rebased->end();
    } else {
        _end = moved(_end, span);
    }
}

void TimePeriodChain::addPeriods(const std::vector<Period>& periods)
{
    // A refused period is skipped and the ones after it are still added.
    for (auto& period : periods)
        add(period);
}

// The index must be at least 1, because the period before it is read. An index equal to the count
// does nothing, which is what inserting at the end relies on.
void TimePeriodChain::rebaseFrom(std::size_t index)
{
    for (; index < m_periods.size(); ++index) {
        auto previousEnd = m_periods[index - 1]->end();
        auto& period = m_periods[index];
        // Nothing to attach to, or no length to keep: the rest of the chain stays where it is.
        if (!previousEnd || !hasBothDates(period))
            return;
        // The length has to be read before the beginning is overwritten, or it would be measured
        // from the new beginning.
        auto span = period->spanInterval();
        period->setBeginning(previousEnd);
        period->setEnd(previousEnd->addingTimeInterval(span));
    }
}

bool TimePeriodChain::insertPeriod(const Period& period, std::size_t index)
{
    if (!hasBothDates(period)) {
        Foundation::print(undefinedDatesMessage);
        return false;
    }
    if (index > m_periods.size()) {
        Foundation::print(indexMessage(index, m_periods.size()));
        return false;
    }
    m_periods.insert(m_periods.begin() + static_cast<std::ptrdiff_t>(index), period);
    // With 0 to 10 and 10 to 30 in the chain, inserting 100 to 105 at index 1 turns the last
    // period into 105 to 125.
    rebaseFrom(index + 1);
    recomputeExtremes();
    return true;
}

bool TimePeriodChain::removePeriod(std::size_t index)
{
    if (index >= m_periods.size()) {
        Foundation::print(indexMessage(index, m_periods.size()));
        return false;
    }
    // This pointer keeps the period alive after the erase, so its length can still be read.
    auto removed = m_periods[index];
    m_periods.erase(m_periods.begin() + static_cast<std::ptrdiff_t>(index));
    // A period without both dates has no length to close up.
    if (hasBothDates(removed)) {
        auto span = removed->spanInterval();
        // From 0 to 10, 10 to 30 and 30 to 35, removing index 1 moves the last period to 10 to 15.
        for (auto position = index; position < m_periods.size(); ++position)
            m_periods[position]->shift(-span);
    }
    recomputeExtremes();
    return true;
}

void TimePeriodChain::removeAllPeriods()
{
    m_periods.clear();
    recomputeExtremes();
}

void TimePeriodChain::shiftPeriods(double seconds)
{
    for (auto& period : m_periods)
        period->shift(seconds);
    _beginning = moved(_beginning, seconds);
    _end = moved(_end, seconds);
}

TimePeriodGroup::Period TimePeriodChain::popLastPeriod()
{
    if (m_periods.empty())
        return nullptr;
    auto last = m_periods.back();
    m_periods.pop_back();
    // Nothing follows the last period, so no other period has to move.
    recomputeExtremes();
    return last;
}

// Looks at the two outer periods alone, relying on the list being in chain order.
void TimePeriodChain::recomputeExtremes()
{
    if (m_periods.empty()) {
        _beginning = std::nullopt;
        _end = std::nullopt;
        return;
    }
    _beginning = m_periods.front()->beginning();
    _end = m_periods.back()->end();
}

bool operator==(const TimePeriodChain& a, const TimePeriodChain& b)
{
    return a.hasSamePeriods(b);
}

} // namespace Kasels
