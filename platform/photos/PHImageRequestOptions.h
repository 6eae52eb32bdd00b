#pragma once

// How to ask for a photo's picture or data.
#include "platform/foundation/Error.h"
#include "platform/photos/PHInfoDictionary.h"
#include "platform/photos/PhotosTypes.h"

#include <functional>
#include <optional>

namespace Photos {

struct PHImageRequestOptions {
    PHImageRequestOptionsVersion version { PHImageRequestOptionsVersion::current };
    // Opportunistic: a quick low-quality picture first, then the final one (once only when synchronous).
    PHImageRequestOptionsDeliveryMode deliveryMode { PHImageRequestOptionsDeliveryMode::opportunistic };
    // Fast may give a picture somewhat larger than asked; exact gives the asked size.
    PHImageRequestOptionsResizeMode resizeMode { PHImageRequestOptionsResizeMode::fast };
    bool isNetworkAccessAllowed { false };
    // Answers on the calling thread before the request returns.
    bool isSynchronous { false };
    // Download progress of a photo kept in the cloud, from 0 to 1, on a background queue.
    std::function<void(double progress, const std::optional<Foundation::Error>& error, bool* stop,
        const PHInfoDictionary& info)>
        progressHandler;
};

} // namespace Photos
