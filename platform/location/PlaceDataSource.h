#pragma once

// Where the geocoder and the local search get their places from. The gazetteer answers in the
// application; tests install a scripted source. Called from worker threads: implementations are
// thread-safe.
#include "platform/foundation/Error.h"
#include "platform/location/CLLocation.h"
#include "platform/location/CLPlacemark.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Location {

// The answer of a source: places, best first, or the error that kept it from answering. No place
// and no error means nothing matched.
struct PlaceLookup {
    std::vector<CLPlacemark> placemarks;
    std::optional<Foundation::Error> error;
};

class PlaceDataSource {
public:
    virtual ~PlaceDataSource() = default;

    // The place at or nearest to a valid location.
    virtual PlaceLookup reverseGeocode(const CLLocation&) = 0;
    // Places whose names match a free-text query ("zur", "Paris, France"), at most `limit`.
    virtual PlaceLookup search(const std::string& query, size_t limit) = 0;

    // The source new geocoders, completers and searches use: the gazetteer of the main bundle unless
    // another was installed. Installing nullptr goes back to the gazetteer.
    static std::shared_ptr<PlaceDataSource> shared();
    static void setShared(std::shared_ptr<PlaceDataSource>);
};

} // namespace Location
