#pragma once

// One suggestion of the search completer: a title line ("Zürich") and a subtitle line that tells
// where it is ("Zurich, Switzerland"; empty when there is nothing to add).
#include "platform/location/CLPlacemark.h"

#include <string>

namespace Location {

struct MKLocalSearchCompletion {
    std::string title;
    std::string subtitle;

    // The suggestion for a found place: its name over its city (when it is a district of one),
    // region (unless it repeats the name) and country.
    static MKLocalSearchCompletion forPlacemark(const CLPlacemark&);
};

} // namespace Location
