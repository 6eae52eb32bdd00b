#include "core/Metadata/PHAsset+Metadata.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/NumberText.h"
#include "platform/photos/PHAdjustmentData.h"
#include "platform/photos/PHContentEditingInputRequestOptions.h"
#include "platform/photos/PHContentEditingOutput.h"
#include "platform/photos/PHImageManager.h"

#include <algorithm>
#include <cmath>

namespace Kasels {

namespace {

const std::string& adjustmentFormatIdentifier()
{
    static const std::string identifier = Foundation::Bundle::main()->bundleIdentifier();
    return identifier;
}

// Every request here wants the photo as it looks now, whoever edited it last.
Photos::PHContentEditingInputRequestOptions editingOptions(
    std::function<void(double progress, bool* stop)> progress)
{
    Photos::PHContentEditingInputRequestOptions options;
    options.isNetworkAccessAllowed = true;
    options.canHandleAdjustmentData = [](const Photos::PHAdjustmentData&) { return false; };
    options.progressHandler = std::move(progress);
    return options;
}

// The first picture of the split screen, in pixels on its shorter side: grids up to 1 x 3 over a
// panorama need no more, and the library's small copies of photos cover it.
constexpr double firstPictureShortSide = 300;

// What the split screen shows while the photo's full pixels are decoded, upright: the library's small
// copy of the photo, which the drawer made when it showed the photo, else a picture decoded now at
// the decoder's reduced scale. A copy is only ever made from a file decoded whole without fault, so
// either way a damaged file is refused here, before a screen shows it.
std::shared_ptr<CoreGraphics::CGImage> firstPicture(
    const std::shared_ptr<Photos::PHAsset>& asset, const ImageIO::CGImageSource& source, Foundation::Error* error)
{
    Photos::PHImageRequestOptions options;
    options.isSynchronous = true;
    options.deliveryMode = Photos::PHImageRequestOptionsDeliveryMode::highQualityFormat;
    std::shared_ptr<CoreGraphics::CGImage> picture;
    Photos::PHImageManager::defaultManager().requestImageForAsset(asset,
        { firstPictureShortSide, firstPictureShortSide }, Photos::PHImageContentMode::aspectFill, options,
        [&](std::shared_ptr<CoreGraphics::CGImage> result, std::optional<Photos::PHInfoDictionary>) {
            picture = std::move(result);
        });
    if (picture)
        return picture;
    // The library gives none for a photo it keeps in the cloud, whose bytes this input has just
    // downloaded, nor for a file it cannot read: the input's bytes are decoded, or refused, here.
    auto shorter = std::max<std::size_t>(1, std::min(source.pixelWidth(), source.pixelHeight()));
    ImageIO::CGImageSourceThumbnailOptions reduced;
    reduced.maxPixelSize = static_cast<std::size_t>(
        std::ceil(firstPictureShortSide * double(std::max(source.pixelWidth(), source.pixelHeight())) / double(shorter)));
    reduced.scaleToMaxPixelSize = false;
    return source.createThumbnailAtIndex(0, reduced, error);
}

} // namespace

Photos::PHContentEditingInputRequestID requestContentEditingInput(
    const std::shared_ptr<Photos::PHAsset>& asset, ContentEditingInputCallback completion,
    std::function<void(double)> progressObserver)
{
    Foundation::print("#requestContentEditingInput");
    auto options = editingOptions([progressObserver](double progress, bool*) {
        Foundation::print("3...." + Foundation::shortestText(progress));
        if (progressObserver)
            progressObserver(progress);
    });
    return asset->requestContentEditingInputWithOptions(options, std::move(completion));
}

std::string metadataAdjustmentText(const PHAssetMetadataChanges& changes)
{
    std::string text = "metadata-change";
    for (auto& change : changes)
        text += change->adjustmentText();
    return text;
}

std::shared_ptr<Photos::PHAssetChangeRequest> updateMetadata(const std::shared_ptr<Photos::PHAsset>& asset,
    const std::shared_ptr<Photos::PHContentEditingInput>& input, const PHAssetMetadataChanges& changes)
{
    Foundation::print("#updateMetadata");
    auto text = metadataAdjustmentText(changes);
    auto adjustmentData = Photos::PHAdjustmentData::create(
        adjustmentFormatIdentifier(), "1.0", Foundation::Data(text.begin(), text.end()));
    auto output = Photos::PHContentEditingOutput::create(input);
    output->adjustmentData = adjustmentData;

    auto image = input && input->fullSizeImageURL ? CIImage::createWithContentsOfURL(*input->fullSizeImageURL)
                                                  : nullptr;
    if (!image) {
        Foundation::print("can't load input image to edit");
        return nullptr;
    }
    auto changed = applyProperties(*image, changes);
    if (auto error = changed->writeJPEGRepresentation(output->renderedContentURL.filePath())) {
        Foundation::print("can't apply filter to image: " + error->description());
        return nullptr;
    }
    auto request = Photos::PHAssetChangeRequest::changeRequestForAsset(asset);
    if (!request)
        return nullptr;
    request->setContentEditingOutput(output);
    Foundation::print("   created request");
    return request;
}

void fetchMetadata(const std::shared_ptr<Photos::PHAsset>& asset, std::function<void(double)> progress,
    FetchMetadataCallback completion)
{
    auto identifier = asset->localIdentifier;
    Foundation::print("#fetchMetadata: " + identifier);
    auto options = editingOptions([progress](double value, bool*) {
        if (progress)
            progress(value);
    });
    asset->requestContentEditingInputWithOptions(options,
        [asset, identifier, completion](
            std::shared_ptr<Photos::PHContentEditingInput> input, Photos::PHInfoDictionary) {
            if (!completion)
                return;
            if (!input || !input->fullSizeImageURL) {
                Foundation::print("UNABLE TO FIND FULLSIZE IMAGEURL: " + identifier);
                return completion(std::nullopt, nullptr, nullptr);
            }
            auto image = CIImage::createWithContentsOfURL(*input->fullSizeImageURL);
            if (!image)
                return completion(std::nullopt, nullptr, nullptr);
            // The full pixels, which only the split reads, are decoded in the background; the screen
            // shows a smaller picture at once.
            Foundation::Error error;
            auto displayImage = UIKit::UIImage::createDecodingInBackground(*image->source(), &error);
            if (displayImage && displayImage->cgImage()->isFilling()) {
                auto picture = firstPicture(asset, *image->source(), &error);
                displayImage = picture ? displayImage->withScreenCopy(std::move(picture)) : nullptr;
            }
            if (!displayImage) {
                Foundation::print("fetchMetadata: " + error.localizedDescription);
                return completion(std::nullopt, nullptr, nullptr);
            }
            completion(image->properties(), image, displayImage);
        });
}

std::shared_ptr<CIImage> applyProperties(const CIImage& image, const PHAssetMetadataChanges& changes)
{
    Foundation::print("#applyProperties(changes)");
    auto working = image.properties();
    for (auto& change : changes) {
        if (!change || !change->group)
            continue;
        auto& group = *change->group;
        if (!change->key) {
            working.remove(group);
            continue;
        }
        auto& key = *change->key;
        if (auto* existing = working.dictionary(group)) {
            if (change->value)
                existing->set(key, *change->value);
            else
                existing->remove(key);
            continue;
        }
        ImageIO::PropertyDictionary created;
        if (change->value)
            created.set(key, *change->value);
        working.set(group, std::move(created));
    }
    return image.imageBySettingProperties(std::move(working));
}

} // namespace Kasels
