#pragma once

// The application's bridge to the photo library's content editing: a photo's editable full-size
// version, rewriting its image properties by rendering it again as a JPEG, and reading its
// properties together with a display image. The platform adds these to the photo asset type; here
// they take the photo as their first argument.
#include "core/Metadata/CIImage.h"
#include "core/Metadata/PHAssetMetadataChange.h"
#include "platform/imageio/PropertyValue.h"
#include "platform/photos/PHAsset.h"
#include "platform/photos/PHAssetChangeRequest.h"
#include "platform/photos/PHContentEditingInput.h"
#include "platform/photos/PHInfoDictionary.h"
#include "platform/uikit/UIImage.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Kasels {

using PHAssetMetadataChanges = std::vector<std::shared_ptr<PHAssetMetadataChange>>;

using ContentEditingInputCallback
    = std::function<void(std::shared_ptr<Photos::PHContentEditingInput>, Photos::PHInfoDictionary)>;
// Properties, the full-size picture and a display image: all three or none.
using FetchMetadataCallback = std::function<void(
    std::optional<ImageIO::PropertyDictionary>, std::shared_ptr<CIImage>, std::shared_ptr<UIKit::UIImage>)>;

// The photo as it looks now (adjustment data is never taken over), downloaded from the cloud
// library when needed, printing the download progress (and telling `progressObserver`, when given).
// The callback gets what the library delivers, on the library's queue; the request can be
// cancelled with the identifier returned.
Photos::PHContentEditingInputRequestID requestContentEditingInput(
    const std::shared_ptr<Photos::PHAsset>& asset, ContentEditingInputCallback completion,
    std::function<void(double)> progressObserver = {});

// Inside a photo-library change block: renders the input's picture again as a JPEG carrying the
// changed properties and returns the change request that makes it the photo's new version, with
// adjustment data naming the changes. Null when the picture cannot be read or written; the photo is
// then left out of the change.
std::shared_ptr<Photos::PHAssetChangeRequest> updateMetadata(const std::shared_ptr<Photos::PHAsset>& asset,
    const std::shared_ptr<Photos::PHContentEditingInput>& input, const PHAssetMetadataChanges& changes);

// The photo's image properties, its full-size picture and a display image, read from its editing
// input; `progress` gets the download progress (0 to 1). The completion is called exactly once, on
// the library's queue, with all three values or with none.
void fetchMetadata(const std::shared_ptr<Photos::PHAsset>& asset, std::function<void(double)> progress,
    FetchMetadataCallback completion);

// The picture with the changes applied to its properties, each inside its group (a group the
// properties lack is created); later changes see the earlier ones.
std::shared_ptr<CIImage> applyProperties(const CIImage& image, const PHAssetMetadataChanges& changes);

// "metadata-change" followed by every change's part, in order.
std::string metadataAdjustmentText(const PHAssetMetadataChanges& changes);

} // namespace Kasels
