#pragma once

// Photos "kept in the cloud library": a test switch that makes chosen photos need a download first,
// with progress, a delay and possibly a failure. Once downloaded, a photo is local.
#include "platform/foundation/Error.h"
#include "platform/photos/PHPhotoLibrary.h"

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace Photos {

class CloudSimulator {
public:
    void keepInCloud(const std::string& localIdentifier, PHCloudSimulation);
    bool isInCloud(const std::string& localIdentifier) const;

    // Blocks for the download. `progress` gets each step (0 to 1) and may stop the download by
    // returning false. None when the photo is local afterwards; the error otherwise.
    std::optional<Foundation::Error> download(
        const std::string& localIdentifier, const std::function<bool(double)>& progress);

private:
    mutable std::mutex m_mutex;
    std::map<std::string, PHCloudSimulation> m_inCloud;
};

} // namespace Photos
