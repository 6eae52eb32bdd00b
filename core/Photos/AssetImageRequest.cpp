/*
 * Wraps the default image manager's request so that pictures reach the caller as `UIImage` on the
 * main queue. A display request goes through `requestAssetImage` with the degraded filter around
 * its completion, so the filter too runs on the main queue, after the hop.
 */
#include "core/Photos/AssetImageRequest.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/photos/PHImageManager.h"

namespace Kasels {

using namespace Photos;

void requestAssetImage(const std::optional<PHImageRequestOptions>& options,
    const std::shared_ptr<PHAsset>& asset, CoreGraphics::CGSize targetSize, PHImageContentMode contentMode,
    AssetImageResultCallback resultCallback)
{
    // Given options replace these defaults as a whole: if they forbid network access, it stays
    // forbidden.
    PHImageRequestOptions requestOptions;
    if (options) {
        requestOptions = *options;
    } else {
        requestOptions.isNetworkAccessAllowed = true;
    }
    PHImageManager::defaultManager().requestImageForAsset(asset, targetSize, contentMode, requestOptions,
        [resultCallback](std::shared_ptr<CoreGraphics::CGImage> image, std::optional<PHInfoDictionary> info) {
            // A missing image still produces a call, with a null picture and the info, so the
            // caller learns of the failure.
            auto picture = image ? UIKit::UIImage::create(std::move(image)) : nullptr;
            // The callback is copied into each block, since one request can deliver several
            // results.
            Foundation::DispatchQueue::main().async([resultCallback, picture, info] {
                if (resultCallback)
                    resultCallback(picture, info);
            });
        });
}

std::shared_ptr<PHAsset> fetchAsset(const std::string& localIdentifier)
{
    return PHAsset::fetchAssetsWithLocalIdentifiers({ localIdentifier }, std::nullopt)->firstObject();
}

void requestDisplayImage(const std::shared_ptr<PHAsset>& asset, CoreGraphics::CGSize targetSize,
    PHImageContentMode contentMode, std::function<void(std::shared_ptr<UIKit::UIImage>)> completion)
{
    PHImageRequestOptions options;
    options.deliveryMode = PHImageRequestOptionsDeliveryMode::highQualityFormat;
    options.isNetworkAccessAllowed = true;
    // The adapter drops the info dictionary. `completion` is called without a test, so it must
    // hold a function.
    requestAssetImage(options, asset, targetSize, contentMode,
        ignoringDegradedResults([completion = std::move(completion)](std::shared_ptr<UIKit::UIImage> image,
                                    std::optional<PHInfoDictionary>) { completion(std::move(image)); }));
}

AssetImageResultCallback ignoringDegradedResults(AssetImageResultCallback resultCallback)
{
    return [resultCallback](std::shared_ptr<UIKit::UIImage> image, std::optional<PHInfoDictionary> info) {
        // Only an explicit true drops a result; one without any info is passed on.
        if (info && info->boolValue(PHImageResultIsDegradedKey) == true)
            return;
        if (resultCallback)
            resultCallback(std::move(image), std::move(info));
    };
}

} // namespace Kasels
