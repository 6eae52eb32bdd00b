/*
 * Runs the place source's lookup on a background queue and hands the outcome to the completion
 * handler on the main queue, whether the request fails at once or after the lookup.
 */
#include "platform/location/CLGeocoder.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/location/CLError.h"

namespace Location {

std::shared_ptr<CLGeocoder> CLGeocoder::create(std::shared_ptr<PlaceDataSource> source)
{
    return std::make_shared<CLGeocoder>(std::move(source));
}

CLGeocoder::CLGeocoder(std::shared_ptr<PlaceDataSource> source)
    : m_source(std::move(source))
{ }

void CLGeocoder::reverseGeocodeLocation(const CLLocation& location, CompletionHandler completionHandler)
{
    // The closures capture this shared pointer and not `this`, which is what lets a request
    // outlive its geocoder.
    auto source = m_source ? m_source : PlaceDataSource::shared();
    auto finish = [completionHandler](PlaceLookup lookup) {
        Foundation::DispatchQueue::main().async([completionHandler, lookup = std::move(lookup)] {
            if (completionHandler)
                completionHandler(lookup.placemarks, lookup.error);
        });
    };
    if (!CLLocationCoordinate2DIsValid(location.coordinate)) {
        finish({ {}, makeError(CLError::geocodeFoundNoResult, "The location's coordinate is out of range") });
        return;
    }
    Foundation::DispatchQueue::global(Foundation::QualityOfService::userInitiated)
        .async([source, location, finish] {
            auto lookup = source->reverseGeocode(location);
            // Keeps the handler's either-or rule: placemarks that come with an error are
            // discarded, and an empty answer without an error is turned into one.
            if (lookup.error)
                lookup.placemarks.clear();
            else if (lookup.placemarks.empty())
                lookup.error
                    = makeError(CLError::geocodeFoundNoResult, "No known place is near the location");
            finish(std::move(lookup));
        });
}

} // namespace Location
