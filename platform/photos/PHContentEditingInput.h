#pragma once

// A photo handed over for editing: its full-size file, how it is oriented, and the adjustment data
// of the edit it continues (when the caller said it can handle it).
#include "platform/coregraphics/CGImage.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/URL.h"
#include "platform/photos/LibraryRecords.h"
#include "platform/photos/PHAdjustmentData.h"
#include "platform/photos/PHLocation.h"
#include "platform/photos/PhotosTypes.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace Photos {

class PHContentEditingInput {
public:
    static std::shared_ptr<PHContentEditingInput> create(
        AssetPointer asset, std::filesystem::path file, std::shared_ptr<PHAdjustmentData> adjustmentData);

    PHAssetMediaType mediaType { PHAssetMediaType::image };
    std::uint64_t mediaSubtypes { 0 };
    std::optional<Foundation::Date> creationDate;
    std::optional<PHLocation> location;
    std::string uniformTypeIdentifier;
    // The picture to edit, to be read only.
    std::optional<Foundation::URL> fullSizeImageURL;
    int fullSizeImageOrientation { 1 };
    std::shared_ptr<PHAdjustmentData> adjustmentData;

    // The picture upright, at most 1024 pixels on its longer side (decoded on first use); null when
    // the file cannot be decoded.
    std::shared_ptr<CoreGraphics::CGImage> displaySizeImage() const;

    const std::string& assetIdentifier() const { return m_assetIdentifier; }
    // Which version of the photo this input was made from.
    std::uint64_t contentRevision() const { return m_contentRevision; }

private:
    PHContentEditingInput() = default;
    std::string m_assetIdentifier;
    std::uint64_t m_contentRevision { 0 };
    mutable std::once_flag m_displayOnce;
    mutable std::shared_ptr<CoreGraphics::CGImage> m_displayImage;
};

} // namespace Photos
