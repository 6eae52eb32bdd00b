#pragma once

// Where a photo was taken, as the library stores it (the shape of the platform's location value,
// so the location layer converts without loss).
#include "platform/foundation/Date.h"

#include <optional>

namespace Photos {

struct PHLocationCoordinate {
    double latitude { 0 };
    double longitude { 0 };
    bool operator==(const PHLocationCoordinate&) const = default;
};

struct PHLocation {
    PHLocationCoordinate coordinate;
    std::optional<double> altitude {};
    std::optional<Foundation::Date> timestamp {};
    bool operator==(const PHLocation&) const = default;

    // Latitude within ±90 and longitude within ±180, both finite.
    bool isValid() const;
};

} // namespace Photos
