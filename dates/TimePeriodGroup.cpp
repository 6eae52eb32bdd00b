/*
 * Supplies what the kinds of group have in common: the total length, comparison, filtering and
 * splitting of the list. The total is read from the stored extremes, so it is as current as the
 * subclass keeps them, while the other operations walk the members themselves. Sorting is done on
 * a list passed in, which lets comparison work on copies and leave both groups in their own order.
 */
#include "dates/TimePeriodGroup.h"

#include <algorithm>

namespace Kasels {

std::shared_ptr<TimePeriodGroup> TimePeriodGroup::create()
{
    return std::shared_ptr<TimePeriodGroup>(new TimePeriodGroup());
}

std::optional<double> TimePeriodGroup::totalInterval() const
{
    if (!_beginning || !_end)
        return std::nullopt;
    return _end->timeIntervalSince(*_beginning);
}

void TimePeriodGroup::sortByBeginning(std::vector<Period>& periods)
{
    std::stable_sort(periods.begin(), periods.end(), [](const Period& a, const Period& b) {
        auto first = a->beginning();
        auto second = b->beginning();
        // Two periods without a beginning count as equivalent, as a strict ordering needs.
        // Beginnings of 100, none and 300 come out as none, 300, 100.
        if (!first || !second)
            return !first && second;
        return *first > *second;
    });
}

bool TimePeriodGroup::hasSamePeriods(const TimePeriodGroup& other) const
{
    if (m_periods.size() != other.m_periods.size())
        return false;
    auto mine = m_periods;
    auto theirs = other.m_periods;
    sortByBeginning(mine);
    sortByBeginning(theirs);
    for (std::size_t index = 0; index < mine.size(); ++index) {
        // Compares dates, not pointers, so separate objects with the same dates match. Periods
        // sharing a beginning are paired in their list order.
        if (!mine[index]->equalsPeriod(*theirs[index]))
            return false;
    }
    return true;
}

std::vector<TimePeriodGroup::Period> TimePeriodGroup::filterPeriods(
    const std::function<bool(const Period&)>& isIncluded) const
{
    std::vector<Period> result;
    for (auto& period : m_periods) {
        if (isIncluded(period))
            result.push_back(period);
    }
    return result;
}

void TimePeriodGroup::forEachPeriod(const std::function<void(const Period&)>& body) const
{
    for (auto& period : m_periods)
        body(period);
}

std::vector<std::vector<TimePeriodGroup::Period>> TimePeriodGroup::splitPeriods(
    std::size_t maxSplits, bool omittingEmpty, const std::function<bool(const Period&)>& isSeparator) const
{
    std::vector<std::vector<Period>> pieces;
    auto pieceStart = m_periods.begin();
    // Answers whether a piece was stored, so that an omitted empty piece does not use up one of
    // the allowed splits.
    auto appendPiece = [&](std::vector<Period>::const_iterator pieceEnd) {
        if (pieceStart == pieceEnd && omittingEmpty)
            return false;
        pieces.emplace_back(pieceStart, pieceEnd);
        return true;
    };
    // The whole list becomes one piece here; an empty list gives one empty piece, or none when
    // empty pieces are omitted.
    if (maxSplits == 0 || m_periods.empty()) {
        appendPiece(m_periods.end());
        return pieces;
    }
    for (auto position = m_periods.begin(); position != m_periods.end(); ++position) {
        if (!isSeparator(*position))
            continue;
        bool appended = appendPiece(position);
        pieceStart = position + 1;
        // With one split and empty pieces omitted, A, x, x, B split at x gives A and then x, B:
        // the rest is not searched for separators.
        if (appended && pieces.size() == maxSplits)
            break;
    }
    // A list that ends in a separator leaves an empty last piece, kept unless empty pieces are
    // omitted.
    if (pieceStart != m_periods.end() || !omittingEmpty)
        pieces.emplace_back(pieceStart, m_periods.end());
    return pieces;
}

std::string TimePeriodGroup::indexMessage(std::size_t index, std::size_t count)
{
    return "Index " + std::to_string(index) + " is out of range for " + std::to_string(count)
        + " periods; nothing was changed.";
}

} // namespace Kasels
