#pragma once

// A point in time as a document store keeps it: whole seconds since 1970 (UTC) and nanoseconds.
#include "platform/foundation/Date.h"

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Cloud {

struct Timestamp {
    std::int64_t seconds { 0 };
    std::int32_t nanoseconds { 0 };

    // RFC 3339, e.g. "2024-05-01T10:00:00Z" or "2024-05-01T12:00:00.5+02:00".
    static std::optional<Timestamp> fromRFC3339(std::string_view);
    static Timestamp fromDate(const Foundation::Date&);
    std::string rfc3339() const; // always UTC, with nanoseconds only when there are any
    Foundation::Date dateValue() const;

    auto operator<=>(const Timestamp&) const = default;
};

} // namespace Cloud
