#pragma once

// A point in time, as seconds since the reference date 2001-01-01 00:00:00 UTC.
#include <compare>
#include <functional>

namespace Foundation {

class Date {
public:
    // Seconds between 1970-01-01 and 2001-01-01.
    static constexpr double timeIntervalBetween1970AndReferenceDate = 978307200.0;

    Date(); // now, by the current clock
    static Date now() { return Date(); }
    static Date fromTimeIntervalSinceReferenceDate(double seconds);
    static Date fromTimeIntervalSince1970(double seconds);
    static Date distantPast();
    static Date distantFuture();

    double timeIntervalSinceReferenceDate() const { return m_seconds; }
    double timeIntervalSince1970() const { return m_seconds + timeIntervalBetween1970AndReferenceDate; }
    double timeIntervalSince(const Date& other) const { return m_seconds - other.m_seconds; }
    double timeIntervalSinceNow() const { return m_seconds - now().m_seconds; }
    Date addingTimeInterval(double seconds) const
    {
        return fromTimeIntervalSinceReferenceDate(m_seconds + seconds);
    }

    auto operator<=>(const Date&) const = default;

    // Replaces the clock that `now` reads (tests fix the time with it); an empty function restores
    // the system clock.
    static void setClock(std::function<double()> secondsSinceReferenceDate);

private:
    explicit Date(double seconds)
        : m_seconds(seconds)
    { }
    double m_seconds { 0 };
};

} // namespace Foundation
