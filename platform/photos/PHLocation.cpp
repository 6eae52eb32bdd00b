/*
 * Checks a coordinate's range, limits included: latitude 90 passes, 90.5 and NaN do not.
 */
#include "platform/photos/PHLocation.h"

#include <cmath>

namespace Photos {

bool PHLocation::isValid() const
{
    return std::isfinite(coordinate.latitude) && std::isfinite(coordinate.longitude)
        && std::fabs(coordinate.latitude) <= 90 && std::fabs(coordinate.longitude) <= 180;
}

} // namespace Photos
