#pragma once

// Finds the address of a location. The answer comes on the main queue, never before the call
// returns.
#include "platform/foundation/Error.h"
#include "platform/location/CLLocation.h"
#include "platform/location/CLPlacemark.h"
#include "platform/location/PlaceDataSource.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Location {

class CLGeocoder {
public:
    // Placemarks, best first, or an error; never both.
    using CompletionHandler = std::function<void(
        const std::vector<CLPlacemark>& placemarks, const std::optional<Foundation::Error>& error)>;

    // Without a source, each request asks the shared one (PlaceDataSource::shared) at that time.
    static std::shared_ptr<CLGeocoder> create(std::shared_ptr<PlaceDataSource> source = nullptr);

    // Fails with kCLErrorDomain geocodeFoundNoResult for an invalid coordinate or when no place is near,
    // and with the source's own error when it cannot answer (for the gazetteer: its data is missing
    // or damaged). The request completes even when the geocoder is released meanwhile.
    void reverseGeocodeLocation(const CLLocation&, CompletionHandler completionHandler);

    explicit CLGeocoder(std::shared_ptr<PlaceDataSource> source);

private:
    std::shared_ptr<PlaceDataSource> m_source;
};

} // namespace Location
