/*
 * Simulates downloads from a map of photo identifiers to settings; an identifier counts as in the
 * cloud exactly while it has an entry. The entry is erased only after the last step, so a failed
 * or cancelled download can be tried again.
 */
#include "platform/photos/CloudSimulator.h"

#include "platform/photos/PHInfoDictionary.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace Photos {

void CloudSimulator::keepInCloud(const std::string& localIdentifier, PHCloudSimulation simulation)
{
    std::lock_guard lock(m_mutex);
    m_inCloud[localIdentifier] = simulation;
}

bool CloudSimulator::isInCloud(const std::string& localIdentifier) const
{
    std::lock_guard lock(m_mutex);
    return m_inCloud.count(localIdentifier) > 0;
}

std::optional<Foundation::Error> CloudSimulator::download(
    const std::string& localIdentifier, const std::function<bool(double)>& progress)
{
    // Copied out under the lock, so the sleeps and the progress callback run without it and the
    // callback may itself call isInCloud.
    PHCloudSimulation simulation;
    {
        std::lock_guard lock(m_mutex);
        auto found = m_inCloud.find(localIdentifier);
        if (found == m_inCloud.end())
            return std::nullopt;
        simulation = found->second;
    }
    int steps = std::max(1, simulation.progressSteps);
    auto pause = std::chrono::duration<double>(std::max(0.0, simulation.downloadSeconds) / steps);
    // With 4 steps and 2 seconds each pause is 0.5 seconds; a failing run reports 0.25 and 0.5,
    // then ends in step 3.
    for (int step = 1; step <= steps; ++step) {
        std::this_thread::sleep_for(pause);
        // A failing download stops half way.
        if (simulation.fails && step * 2 > steps)
            return makePhotosError(
                PHPhotosError::networkError, "the photo could not be downloaded from the cloud library");
        if (progress && !progress(static_cast<double>(step) / steps))
            return makePhotosError(PHPhotosError::userCancelled, "the download was cancelled");
    }
    std::lock_guard lock(m_mutex);
    m_inCloud.erase(localIdentifier);
    return std::nullopt;
}

} // namespace Photos
