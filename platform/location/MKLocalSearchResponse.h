#pragma once

// What a map search found, best first, and the region that shows all of it.
#include "platform/location/MKGeometry.h"
#include "platform/location/MKMapItem.h"

#include <vector>

namespace Location {

struct MKLocalSearchResponse {
    std::vector<MKMapItem> mapItems;
    MKCoordinateRegion boundingRegion;
};

} // namespace Location
