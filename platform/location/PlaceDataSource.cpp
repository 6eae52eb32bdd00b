/*
 * Chooses the process-wide place source under one mutex: an installed source wins, otherwise a
 * gazetteer is created on first demand and kept for later calls.
 */
#include "platform/location/PlaceDataSource.h"

#include "platform/location/GazetteerDataSource.h"

#include <mutex>

namespace Location {

namespace {

std::mutex s_mutex;
std::shared_ptr<PlaceDataSource> s_installed;
std::shared_ptr<PlaceDataSource> s_gazetteer;

} // namespace

std::shared_ptr<PlaceDataSource> PlaceDataSource::shared()
{
    std::lock_guard lock(s_mutex);
    if (s_installed)
        return s_installed;
    if (!s_gazetteer)
        s_gazetteer = GazetteerDataSource::create();
    return s_gazetteer;
}

void PlaceDataSource::setShared(std::shared_ptr<PlaceDataSource> source)
{
    std::lock_guard lock(s_mutex);
    // Callers that already obtained a source keep it through their own shared_ptr.
    s_installed = std::move(source);
}

} // namespace Location
