/*
 * Supplies the current time from a replaceable clock, or from the system clock when none is set,
 * and converts between the 1970 and 2001 epochs.
 */
#include "platform/foundation/Date.h"

#include <chrono>
#include <mutex>

namespace Foundation {

namespace {

std::mutex s_clockMutex;
std::function<double()> s_clock;

double systemSeconds()
{
    using namespace std::chrono;
    auto sinceEpoch = duration<double>(system_clock::now().time_since_epoch()).count();
    // A system time of 978307260 seconds since 1970 becomes 60.
    return sinceEpoch - Date::timeIntervalBetween1970AndReferenceDate;
}

} // namespace

Date::Date()
{
    // The lock is held while the clock function runs, so that function must not itself ask for the
    // current Date or call setClock.
    std::lock_guard lock(s_clockMutex);
    m_seconds = s_clock ? s_clock() : systemSeconds();
}

Date Date::fromTimeIntervalSinceReferenceDate(double seconds)
{
    return Date(seconds);
}
Date Date::fromTimeIntervalSince1970(double seconds)
{
    return Date(seconds - timeIntervalBetween1970AndReferenceDate);
}
Date Date::distantPast()
{
    return Date(-63114076800.0);
}
Date Date::distantFuture()
{
    return Date(63113904000.0);
}

void Date::setClock(std::function<double()> secondsSinceReferenceDate)
{
    std::lock_guard lock(s_clockMutex);
    s_clock = std::move(secondsSinceReferenceDate);
}

} // namespace Foundation
