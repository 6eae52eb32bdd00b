/*
 * Runs one place search on a global queue and hands its outcome to the completion handler on the
 * main queue. The background block works on copies of the query, source and handler, so it does
 * not need the search object to stay alive. Each path through it sets either the response or the
 * error.
 */
#include "platform/location/MKLocalSearch.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/location/CLError.h"
#include "platform/location/PlaceText.h"

namespace Location {

std::shared_ptr<MKLocalSearch> MKLocalSearch::create(
    MKLocalSearchRequest request, std::shared_ptr<PlaceDataSource> source)
{
    return std::make_shared<MKLocalSearch>(std::move(request), std::move(source));
}

MKLocalSearch::MKLocalSearch(MKLocalSearchRequest request, std::shared_ptr<PlaceDataSource> source)
    : m_request(std::move(request))
    , m_source(std::move(source))
{ }

void MKLocalSearch::start(CompletionHandler completionHandler)
{
    // Chosen before the block is queued, which then holds its own reference to the source.
    auto source = m_source ? m_source : PlaceDataSource::shared();
    std::string query = m_request.naturalLanguageQuery.value_or("");
    Foundation::DispatchQueue::global(Foundation::QualityOfService::userInitiated)
        .async([source, query, completionHandler] {
            std::optional<MKLocalSearchResponse> response;
            std::optional<Foundation::Error> error;
            // Text that folds to nothing is answered here without asking the source.
            if (PlaceText::folded(query).empty()) {
                error = makeError(MKError::placemarkNotFound, "The search has nothing to look for");
            } else {
                auto lookup = source->search(query, maximumResults);
                // An error takes precedence over any placemarks that came with it.
                if (lookup.error) {
                    error = lookup.error;
                } else if (lookup.placemarks.empty()) {
                    error = makeError(MKError::placemarkNotFound, "No place matches \"" + query + "\"");
                } else {
                    response.emplace();
                    std::vector<CLLocationCoordinate2D> coordinates;
                    for (const auto& placemark : lookup.placemarks) {
                        MKMapItem item { MKPlacemark(placemark), placemark.name };
                        coordinates.push_back(item.placemark.coordinate);
                        response->mapItems.push_back(std::move(item));
                    }
                    // Without a valid coordinate among the results, the region falls back to zero
                    // spans; the items are still returned.
                    response->boundingRegion = regionShowing(coordinates).value_or(MKCoordinateRegion {});
                }
            }
            // Failures take this route too, so the handler gets every outcome on the same queue.
            Foundation::DispatchQueue::main().async([completionHandler, response, error] {
                // Calling an empty std::function would throw.
                if (completionHandler)
                    completionHandler(response, error);
            });
        });
}

} // namespace Location
