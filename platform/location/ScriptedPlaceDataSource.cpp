/*
 * Plays back prepared lookup answers and records the requests in the order they arrive. One mutex
 * guards answers and records together, so a test may set or read them while worker threads are
 * asking. Accessors return copies, which later requests do not change.
 */
#include "platform/location/ScriptedPlaceDataSource.h"

#include <algorithm>

namespace Location {

std::shared_ptr<ScriptedPlaceDataSource> ScriptedPlaceDataSource::create()
{
    return std::make_shared<ScriptedPlaceDataSource>();
}

void ScriptedPlaceDataSource::setReverseGeocodeAnswer(PlaceLookup answer)
{
    std::lock_guard lock(m_mutex);
    m_reverseGeocodeAnswer = std::move(answer);
}

void ScriptedPlaceDataSource::setSearchAnswer(const std::string& query, PlaceLookup answer)
{
    std::lock_guard lock(m_mutex);
    m_searchAnswers[query] = std::move(answer);
}

std::vector<CLLocation> ScriptedPlaceDataSource::reverseGeocodeRequests() const
{
    std::lock_guard lock(m_mutex);
    return m_reverseGeocodeRequests;
}

std::vector<std::string> ScriptedPlaceDataSource::searchRequests() const
{
    std::lock_guard lock(m_mutex);
    return m_searchRequests;
}

PlaceLookup ScriptedPlaceDataSource::reverseGeocode(const CLLocation& location)
{
    std::lock_guard lock(m_mutex);
    m_reverseGeocodeRequests.push_back(location);
    return m_reverseGeocodeAnswer;
}

PlaceLookup ScriptedPlaceDataSource::search(const std::string& query, size_t limit)
{
    std::lock_guard lock(m_mutex);
    // Recorded before the lookup, so queries without an answer show up too.
    m_searchRequests.push_back(query);
    auto found = m_searchAnswers.find(query);
    if (found == m_searchAnswers.end())
        return {};
    // The limit trims a copy. With five scripted places, a search limited to two returns the first
    // two, and a later one limited to ten still gets all five.
    PlaceLookup answer = found->second;
    if (answer.placemarks.size() > limit)
        answer.placemarks.resize(limit);
    return answer;
}

CLPlacemark ScriptedPlaceDataSource::place(const std::string& name, double latitude, double longitude,
    const std::string& region, const std::string& country, const std::string& isoCountryCode)
{
    CLPlacemark placemark;
    placemark.location = CLLocation(latitude, longitude);
    placemark.name = name;
    // The name doubles as the locality, which makes the place a city. Empty region, country or
    // code strings leave their fields untouched rather than set to empty text.
    placemark.locality = name;
    if (!region.empty())
        placemark.administrativeArea = region;
    if (!country.empty())
        placemark.country = country;
    if (!isoCountryCode.empty())
        placemark.isoCountryCode = isoCountryCode;
    return placemark;
}

} // namespace Location
