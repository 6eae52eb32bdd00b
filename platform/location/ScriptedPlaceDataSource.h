#pragma once

// A place source that answers what a test told it to, and remembers what it was asked. Install it with
// PlaceDataSource::setShared so that geocoders, completers and searches use it.
#include "platform/location/PlaceDataSource.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace Location {

class ScriptedPlaceDataSource : public PlaceDataSource {
public:
    static std::shared_ptr<ScriptedPlaceDataSource> create();

    // The answer for every location (empty until set).
    void setReverseGeocodeAnswer(PlaceLookup);
    // The answer for one query text, exactly as asked; other queries find nothing.
    void setSearchAnswer(const std::string& query, PlaceLookup);

    std::vector<CLLocation> reverseGeocodeRequests() const;
    std::vector<std::string> searchRequests() const;

    PlaceLookup reverseGeocode(const CLLocation&) override;
    PlaceLookup search(const std::string& query, size_t limit) override;

    // A placemark for scripts: a city with its region and country.
    static CLPlacemark place(const std::string& name, double latitude, double longitude,
        const std::string& region, const std::string& country, const std::string& isoCountryCode);

private:
    mutable std::mutex m_mutex;
    PlaceLookup m_reverseGeocodeAnswer;
    std::map<std::string, PlaceLookup> m_searchAnswers;
    std::vector<CLLocation> m_reverseGeocodeRequests;
    std::vector<std::string> m_searchRequests;
};

} // namespace Location
