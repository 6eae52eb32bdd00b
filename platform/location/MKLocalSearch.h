#pragma once

// Looks places up for a request, off the main thread; the answer comes on the main queue, never before
// `start` returns.
#include "platform/foundation/Error.h"
#include "platform/location/MKLocalSearchRequest.h"
#include "platform/location/MKLocalSearchResponse.h"
#include "platform/location/PlaceDataSource.h"

#include <functional>
#include <memory>
#include <optional>

namespace Location {

class MKLocalSearch {
public:
    using Request = MKLocalSearchRequest;
    using Response = MKLocalSearchResponse;
    // A response with at least one map item, or an error; never both.
    using CompletionHandler = std::function<void(
        const std::optional<MKLocalSearchResponse>& response, const std::optional<Foundation::Error>& error)>;

    static constexpr size_t maximumResults = 10;

    // Without a source, the search asks the shared one (PlaceDataSource::shared) when it starts.
    static std::shared_ptr<MKLocalSearch> create(
        MKLocalSearchRequest, std::shared_ptr<PlaceDataSource> source = nullptr);

    // Fails with MKErrorDomain placemarkNotFound when the request has no text or nothing matches, and
    // with the source's own error when it cannot answer.
    void start(CompletionHandler completionHandler);

    const MKLocalSearchRequest& request() const { return m_request; }

    MKLocalSearch(MKLocalSearchRequest, std::shared_ptr<PlaceDataSource> source);

private:
    MKLocalSearchRequest m_request;
    std::shared_ptr<PlaceDataSource> m_source;
};

} // namespace Location
