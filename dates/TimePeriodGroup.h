#pragma once

// What collections and chains of periods share: the list of periods, the group's beginning and end
// (kept by the subclass), equality and walking the list. Members are held by reference: a period
// changed elsewhere changes in the group too, without updating the group's extremes.
#include "dates/TimePeriodProtocol.h"

#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace Kasels {

class TimePeriodGroup {
public:
    using Period = std::shared_ptr<TimePeriodProtocol>;

    // A walk over the list as it was when the iterator was made.
    class Iterator {
    public:
        explicit Iterator(std::vector<Period> periods)
            : m_periods(std::move(periods))
        { }
        // nullptr after the last period.
        Period next() { return m_position < m_periods.size() ? m_periods[m_position++] : nullptr; }

    private:
        std::vector<Period> m_periods;
        std::size_t m_position { 0 };
    };

    static std::shared_ptr<TimePeriodGroup> create();
    virtual ~TimePeriodGroup() = default;

    const std::vector<Period>& periods() const { return m_periods; }
    std::optional<Foundation::Date> beginning() const { return _beginning; }
    std::optional<Foundation::Date> end() const { return _end; }
    std::size_t count() const { return m_periods.size(); }
    // End minus beginning in seconds (negative when the end comes first); none when either is absent.
    std::optional<double> totalInterval() const;

    // The same number of periods, equal pairwise once both lists are sorted by the beginning rule
    // (no beginning first, then later beginnings first; stable).
    bool hasSamePeriods(const TimePeriodGroup& as) const;

    Iterator makeIterator() const { return Iterator(m_periods); }

    template <typename Transform> auto mapPeriods(Transform&& transform) const
    {
        std::vector<std::invoke_result_t<Transform&, const Period&>> results;
        results.reserve(m_periods.size());
        for (auto& period : m_periods)
            results.push_back(transform(period));
        return results;
    }
    std::vector<Period> filterPeriods(const std::function<bool(const Period&)>& isIncluded) const;
    void forEachPeriod(const std::function<void(const Period&)>& body) const;
    // Pieces of the list between separators (which are dropped), as the standard split of a sequence
    // makes them: at most maxSplits splits, the rest of the list forming the last piece.
    std::vector<std::vector<Period>> splitPeriods(std::size_t maxSplits, bool omittingEmpty,
        const std::function<bool(const Period&)>& isSeparator) const;
    std::vector<std::vector<Period>> splitPeriods(const std::function<bool(const Period&)>& isSeparator) const
    {
        return splitPeriods(std::numeric_limits<std::size_t>::max(), true, isSeparator);
    }

    // The group's extremes, as the subclass keeps them.
    std::optional<Foundation::Date> _beginning;
    std::optional<Foundation::Date> _end;

protected:
    // The console line for an insert or remove at an index the list does not have.
    static std::string indexMessage(std::size_t index, std::size_t count);

    TimePeriodGroup() = default;

    // The beginning rule of the group's ordering and equality.
    static void sortByBeginning(std::vector<Period>&);

    std::vector<Period> m_periods;
};

} // namespace Kasels
