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
#include <string>

namespace Kasels {

using AssetImageResultCallback
    = std::function<void(std::shared_ptr<UIKit::UIImage>, std::optional<Photos::PHInfoDictionary>)>;

// Asks the default image manager for the photo's picture (target size in pixels). Without options,
// network access is allowed and the rest is as the platform has it. Every result is handed to the
// callback later on the main queue, in the order delivered.
void requestAssetImage(const std::optional<Photos::PHImageRequestOptions>& options,
    const std::shared_ptr<Photos::PHAsset>& asset, CoreGraphics::CGSize targetSize,
    Photos::PHImageContentMode contentMode, AssetImageResultCallback resultCallback);

// The first photo with this local identifier, or nullptr when the library has none.
std::shared_ptr<Photos::PHAsset> fetchAsset(const std::string& localIdentifier);

// A screen's picture of one photo (target size in pixels): high quality, network access allowed.
// The work runs off the main thread, so a photo that has to be downloaded first never holds the
// screen up; only the final picture (nullptr when it cannot be had) arrives, on the main queue.
void requestDisplayImage(const std::shared_ptr<Photos::PHAsset>& asset, CoreGraphics::CGSize targetSize,
    Photos::PHImageContentMode contentMode, std::function<void(std::shared_ptr<UIKit::UIImage>)> completion);

// Passes on every result except those marked degraded (PHImageResultIsDegradedKey true).
AssetImageResultCallback ignoringDegradedResults(AssetImageResultCallback resultCallback);

} // namespace Kasels
