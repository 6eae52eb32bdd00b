#pragma once

// Periods laid end to end. Adding re-bases a copy of the period onto the chain's end, inserting pushes
// the later periods along, removing pulls them back; every period keeps its length. The chain's
// beginning is its first period's beginning and its end the last period's end.
#include "dates/TimePeriodGroup.h"

namespace Kasels {

class TimePeriodChain : public TimePeriodGroup {
public:
    static std::shared_ptr<TimePeriodChain> create();

    // Periods without both dates are refused with a message: they have no length to lay down.
    void add(const Period&);
    void addPeriods(const std::vector<Period>&);
    // Inserts the period itself, unchanged, then moves every later period to begin where the one
    // before it ends. A period without both dates is refused with a message, an index above count
    // quietly; both answer false.
    bool insertPeriod(const Period&, std::size_t at);
    // Removes the period and moves the later ones back by its length; false for an index beyond the
    // list.
    bool removePeriod(std::size_t at);
    void removeAllPeriods();
    // Moves every period and both extremes.
    void shiftPeriods(double byInterval);
    // nullptr when the chain is empty.
    Period popLastPeriod();
    void recomputeExtremes();

protected:
    TimePeriodChain() = default;

private:
    static bool hasBothDates(const Period&);
    void rebaseFrom(std::size_t index);
};

// The rule of `hasSamePeriods`.
bool operator==(const TimePeriodChain&, const TimePeriodChain&);

} // namespace Kasels
