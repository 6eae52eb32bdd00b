#pragma once

// Image requests as every screen with thumbnails makes them: results always arrive on the main
// queue, and a wrapper drops the quick low-quality results.
#include "platform/coregraphics/CGGeometry.h"
#include "platform/photos/PHAsset.h"
#include "platform/photos/PHImageRequestOptions.h"
#include "platform/photos/PHInfoDictionary.h"
#include "platform/uikit/UIImage.h"

#include <functional>
#include <memory>
#include <optional>

namespace Kasels {

using AssetImageResultCallback
    = std::function<void(std::shared_ptr<UIKit::UIImage>, std::optional<Photos::PHInfoDictionary>)>;

// Asks the default image manager for the photo's picture (target size in pixels). Without options,
// network access is allowed and the rest is as the platform has it. Every result is handed to the
// callback later on the main queue, in the order delivered.
void requestAssetImage(const std::optional<Photos::PHImageRequestOptions>& options,
    const std::shared_ptr<Photos::PHAsset>& asset, CoreGraphics::CGSize targetSize,
    Photos::PHImageContentMode contentMode, AssetImageResultCallback resultCallback);

// Passes on every result except those marked degraded (PHImageResultIsDegradedKey true).
AssetImageResultCallback ignoringDegradedResults(AssetImageResultCallback resultCallback);

} // namespace Kasels
