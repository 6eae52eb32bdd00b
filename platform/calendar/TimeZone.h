#pragma once

// A time zone by its identifier ("Europe/Berlin"). ICU's compiled zone data is the one source of zone
// rules for the whole program.
#include "platform/foundation/Date.h"

#include <optional>
#include <string>

namespace Calendrical {

class TimeZone {
public:
    // The user's zone: the test override when one is set, else the host's (TZ or the system setting).
    static TimeZone current();
    // Tests fix the user's zone with this; nullopt goes back to the host's.
    static void setCurrentOverride(std::optional<TimeZone>);

    // nullopt when ICU knows no zone of that identifier.
    static std::optional<TimeZone> named(const std::string& identifier);
    static TimeZone utc();

    const std::string& identifier() const { return m_identifier; }
    int secondsFromGMT(const Foundation::Date&) const;

    bool operator==(const TimeZone&) const = default;

private:
    explicit TimeZone(std::string identifier)
        : m_identifier(std::move(identifier))
    { }
    std::string m_identifier;
};

} // namespace Calendrical
