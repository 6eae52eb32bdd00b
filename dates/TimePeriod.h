#pragma once

// A span of time with an optional beginning and an optional end; no rule ties the two together.
#include "dates/TimePeriodProtocol.h"

#include <memory>

namespace Kasels {

class TimePeriod : public TimePeriodProtocol {
public:
    static std::shared_ptr<TimePeriod> create();
    static std::shared_ptr<TimePeriod> create(
        std::optional<Foundation::Date> beginning, std::optional<Foundation::Date> end);
    static std::shared_ptr<TimePeriod> createWithBeginning(
        const Foundation::Date& beginning, double duration);
    static std::shared_ptr<TimePeriod> createWithEnd(const Foundation::Date& end, double duration);
    static std::shared_ptr<TimePeriod> createWithBeginning(
        const Foundation::Date& beginning, const TimeChunk&);
    static std::shared_ptr<TimePeriod> createWithEnd(const Foundation::Date& end, const TimeChunk&);
    // From the current moment, read once, to one chunk after it.
    static std::shared_ptr<TimePeriod> create(const TimeChunk&);

    std::optional<Foundation::Date> beginning() const override { return m_beginning; }
    void setBeginning(std::optional<Foundation::Date> beginning) override { m_beginning = beginning; }
    std::optional<Foundation::Date> end() const override { return m_end; }
    void setEnd(std::optional<Foundation::Date> end) override { m_end = end; }

    // Copies, moved or resized; this period stays as it is. Absent dates stay absent. Chunks cannot be
    // applied around the centre: that prints why and gives a period with neither date.
    std::shared_ptr<TimePeriod> shiftedPeriod(double byInterval) const;
    std::shared_ptr<TimePeriod> shiftedPeriod(const TimeChunk& byChunk) const;
    std::shared_ptr<TimePeriod> lengthenedPeriod(double byInterval, Anchor at) const;
    std::shared_ptr<TimePeriod> lengthenedPeriod(const TimeChunk& byChunk, Anchor at) const;
    std::shared_ptr<TimePeriod> shortenedPeriod(double byInterval, Anchor at) const;
    std::shared_ptr<TimePeriod> shortenedPeriod(const TimeChunk& byChunk, Anchor at) const;

    TimePeriod(std::optional<Foundation::Date> beginning, std::optional<Foundation::Date> end)
        : m_beginning(beginning)
        , m_end(end)
    { }

private:
    std::shared_ptr<TimePeriod> copy() const { return create(m_beginning, m_end); }

    std::optional<Foundation::Date> m_beginning;
    std::optional<Foundation::Date> m_end;
};

// New periods with the same beginning and the end moved later (+) or earlier (-).
std::shared_ptr<TimePeriod> operator+(const TimePeriod&, double interval);
std::shared_ptr<TimePeriod> operator+(const TimePeriod&, const TimeChunk&);
std::shared_ptr<TimePeriod> operator-(const TimePeriod&, double interval);
std::shared_ptr<TimePeriod> operator-(const TimePeriod&, const TimeChunk&);

} // namespace Kasels
