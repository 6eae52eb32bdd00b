#pragma once

// Pictures and data of photos. A picture is decoded at the size asked for (a JPEG at a reduced
// scale), never at full size for a thumbnail, and turned upright. Asynchronous requests answer on the
// main queue, a quick low-quality picture first when the delivery mode is opportunistic and the
// final one is slow to come (a download, a very large picture); synchronous
// ones answer once on the calling thread. Photos kept in the cloud are downloaded only when the
// options allow network access.
#include "platform/coregraphics/CGGeometry.h"
#include "platform/coregraphics/CGImage.h"
#include "platform/foundation/Data.h"
#include "platform/photos/PHAsset.h"
#include "platform/photos/PHImageRequestOptions.h"
#include "platform/photos/PHInfoDictionary.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

namespace Photos {

class PHImageManager {
public:
    static PHImageManager& defaultManager();

    using ImageResultHandler = std::function<void(
        std::shared_ptr<CoreGraphics::CGImage> result, std::optional<PHInfoDictionary> info)>;
    using DataResultHandler = std::function<void(std::optional<Foundation::Data> imageData,
        std::string dataUTI, int orientation, std::optional<PHInfoDictionary> info)>;

    // `targetSize` in pixels; PHImageManagerMaximumSize for the whole picture. The picture fits
    // (aspectFit) or fills (aspectFill) the target size, keeping its proportions, and is never
    // enlarged; a size the library's small copy of the photo covers gets the copy's picture
    // (ThumbnailStore), which may be somewhat larger.
    PHImageRequestID requestImageForAsset(const std::shared_ptr<PHAsset>& asset,
        CoreGraphics::CGSize targetSize, PHImageContentMode contentMode,
        const std::optional<PHImageRequestOptions>& options, ImageResultHandler resultHandler);
    // The bytes of the photo's file as stored (the version the options ask for), with its type and
    // orientation.
    PHImageRequestID requestImageDataAndOrientationForAsset(const std::shared_ptr<PHAsset>& asset,
        const std::optional<PHImageRequestOptions>& options, DataResultHandler resultHandler);
    PHImageRequestID requestImageDataForAsset(const std::shared_ptr<PHAsset>& asset,
        const std::optional<PHImageRequestOptions>& options, DataResultHandler resultHandler);
    // No result is delivered for a cancelled request afterwards.
    void cancelImageRequest(PHImageRequestID);

private:
    PHImageManager() = default;
    PHImageRequestID nextRequestID();
    bool isCancelled(PHImageRequestID) const;
    void begin(PHImageRequestID);
    // Forgets the request, cancelled or not.
    void end(PHImageRequestID);

    std::atomic<PHImageRequestID> m_lastRequestID { 0 };
    mutable std::mutex m_mutex;
    std::set<PHImageRequestID> m_running;
    std::set<PHImageRequestID> m_cancelled;
};

} // namespace Photos
