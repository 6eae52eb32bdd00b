#pragma once

// A free-form list of periods that may overlap, leave gaps and stand in any order. Its beginning is
// the earliest beginning of its members and its end the latest end, each absent when a member lacks
// that date; adding widens them, removing recomputes them.
#include "dates/TimePeriodGroup.h"

namespace Kasels {

class TimePeriodCollection : public TimePeriodGroup {
public:
    static std::shared_ptr<TimePeriodCollection> create();

    // A null period is not added.
    void add(const Period&);
    void addPeriods(const std::vector<Period>&);
    void addGroup(const TimePeriodGroup&);
    // An index beyond the list (insert: above count; remove: count or above) or a null period changes
    // nothing and answers false.
    bool insertPeriod(const Period&, std::size_t at);
    bool removePeriod(std::size_t at);
    void removeAllPeriods();

    // No beginning first, then later beginnings first; periods the rule does not separate keep their
    // order.
    void orderByBeginning();
    // The predicate answers whether its first period belongs before its second.
    void order(const std::function<bool(const Period&, const Period&)>& by);
    std::shared_ptr<TimePeriodCollection> orderedByBeginning() const;
    std::shared_ptr<TimePeriodCollection> ordered(
        const std::function<bool(const Period&, const Period&)>& by) const;

    // New collections of the matching members, in list order. Members lacking a compared date lie
    // inside nothing and contain no date.
    std::shared_ptr<TimePeriodCollection> periodsLyingInside(const TimePeriodProtocol&) const;
    std::shared_ptr<TimePeriodCollection> periodsContainingDate(const Foundation::Date&) const;
    std::shared_ptr<TimePeriodCollection> periodsIntersecting(const TimePeriodProtocol&) const;
    std::shared_ptr<TimePeriodCollection> mappedCollection(
        const std::function<Period(const Period&)>& transform) const;

    // Widens the extremes by a period just added.
    void extendExtremes(const Period& with);
    void recomputeExtremes();
    // None when either is absent.
    static std::optional<Foundation::Date> earlierDate(
        const std::optional<Foundation::Date>&, const std::optional<Foundation::Date>&);
    static std::optional<Foundation::Date> laterDate(
        const std::optional<Foundation::Date>&, const std::optional<Foundation::Date>&);

protected:
    TimePeriodCollection() = default;

private:
    std::shared_ptr<TimePeriodCollection> matching(const std::function<bool(const Period&)>&) const;
};

// The rule of `hasSamePeriods`.
bool operator==(const TimePeriodCollection&, const TimePeriodCollection&);

} // namespace Kasels
