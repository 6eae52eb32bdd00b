#include "platform/photos/PHImageManager.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileManager.h"
#include "platform/imageio/CGImageSource.h"
#include "platform/imageio/ImageOrientation.h"
#include "platform/photos/CloudSimulator.h"
#include "platform/photos/FileFacts.h"
#include "platform/photos/PHPhotoLibrary.h"
#include "platform/photos/ThumbnailStore.h"

#include <algorithm>
#include <cmath>
#include <exiv2/exiv2.hpp>

namespace Photos {

namespace fs = std::filesystem;
using CoreGraphics::CGImage;
using CoreGraphics::CGSize;

namespace {

// The photo as the library knows it now, and the file of the version asked for.
struct ResolvedPhoto {
    AssetPointer record;
    fs::path file;
};

std::optional<ResolvedPhoto> resolve(
    const PHAsset& asset, PHImageRequestOptionsVersion version, Foundation::Error& error)
{
    auto library = PHPhotoLibrary::sharedPhotoLibrary();
    auto record = library->currentView().snapshot->asset(asset.localIdentifier);
    if (!record) {
        error = makePhotosError(PHPhotosError::identifierNotFound,
            "the photo " + asset.localIdentifier + " is no longer in the library");
        return std::nullopt;
    }
    if (record->mediaType != PHAssetMediaType::image) {
        error = makePhotosError(PHPhotosError::requestNotSupportedForAsset,
            "the item " + asset.localIdentifier + " is not a photo");
        return std::nullopt;
    }
    fs::path file = library->fileOf(*record);
    if (version != PHImageRequestOptionsVersion::current && !record->originalPath.empty())
        file = record->originalPath;
    return ResolvedPhoto { record, file };
}

PHInfoDictionary baseInfo(PHImageRequestID requestID)
{
    PHInfoDictionary info;
    info.set(PHImageResultRequestIDKey, static_cast<std::int64_t>(requestID));
    return info;
}

// Downloads a photo kept in the cloud when allowed. None when the photo is local now; otherwise the
// information to deliver instead of a picture.
std::optional<PHInfoDictionary> fetchFromCloud(
    const std::string& identifier, const PHImageRequestOptions& options, PHImageRequestID requestID)
{
    auto& cloud = PHPhotoLibrary::sharedPhotoLibrary()->cloud();
    if (!cloud.isInCloud(identifier))
        return std::nullopt;
    auto info = baseInfo(requestID);
    info.set(PHImageResultIsInCloudKey, true);
    if (!options.isNetworkAccessAllowed)
        return info;
    auto error = cloud.download(identifier, [&](double progress) {
        bool stop = false;
        if (options.progressHandler)
            options.progressHandler(progress, std::nullopt, &stop, info);
        return !stop;
    });
    if (!error)
        return std::nullopt;
    if (error->code == static_cast<int>(PHPhotosError::userCancelled))
        info.set(PHImageCancelledKey, true);
    else if (options.progressHandler) {
        bool stop = false;
        options.progressHandler(0, error, &stop, info);
    }
    info.set(PHImageErrorKey, *error);
    return info;
}

// Pictures larger than this take long enough to decode that a quick one is worth showing first.
constexpr double slowDecodePixels = 40e6;

// A quick low-quality picture: the small picture a camera embeds in the Exif data when there is one
// (no decoding of the photo itself), else the photo at the cheapest decoding scale.
std::shared_ptr<CGImage> quickPicture(
    const ImageIO::CGImageSource& source, int orientation, std::size_t longSide)
{
    if (auto& metadata = source.metadata()) {
        Exiv2::ExifThumbC embedded(metadata->exif);
        auto buffer = embedded.copy();
        if (buffer.size_ > 0 && buffer.pData_) {
            auto thumbnail = ImageIO::CGImageSource::createWithData(
                Foundation::Data(buffer.pData_, buffer.pData_ + buffer.size_));
            if (auto image = thumbnail->createImageAtIndex(0)) {
                // The embedded picture lies as the photo's pixels do.
                if (auto upright = ImageIO::ImageOrientation::upright(image, orientation))
                    return upright;
            }
        }
    }
    ImageIO::CGImageSourceThumbnailOptions quick;
    quick.maxPixelSize = std::max<std::size_t>(32, longSide / 4);
    return source.createThumbnailAtIndex(0, quick);
}

// The longest side to decode for a picture of `width` x `height` (upright) shown in `target`; none
// for the whole picture.
std::optional<std::size_t> longSideFor(
    std::size_t width, std::size_t height, CGSize target, PHImageContentMode mode)
{
    if (target.width <= 0 || target.height <= 0 || width == 0 || height == 0)
        return std::nullopt;
    double horizontal = target.width / static_cast<double>(width);
    double vertical = target.height / static_cast<double>(height);
    double scale = mode == PHImageContentMode::aspectFill ? std::max(horizontal, vertical)
                                                          : std::min(horizontal, vertical);
    if (scale >= 1)
        return std::nullopt;
    auto longer = static_cast<double>(std::max(width, height));
    return std::max<std::size_t>(1, static_cast<std::size_t>(std::ceil(longer * scale)));
}

} // namespace

PHImageManager& PHImageManager::defaultManager()
{
    static PHImageManager* manager = new PHImageManager();
    return *manager;
}

PHImageRequestID PHImageManager::nextRequestID()
{
    return ++m_lastRequestID;
}

bool PHImageManager::isCancelled(PHImageRequestID requestID) const
{
    std::lock_guard lock(m_mutex);
    return m_cancelled.count(requestID) > 0;
}

void PHImageManager::begin(PHImageRequestID requestID)
{
    std::lock_guard lock(m_mutex);
    m_running.insert(requestID);
}

void PHImageManager::end(PHImageRequestID requestID)
{
    std::lock_guard lock(m_mutex);
    m_running.erase(requestID);
    m_cancelled.erase(requestID);
}

void PHImageManager::cancelImageRequest(PHImageRequestID requestID)
{
    std::lock_guard lock(m_mutex);
    // A request that has ended needs no remembering.
    if (m_running.count(requestID))
        m_cancelled.insert(requestID);
}

PHImageRequestID PHImageManager::requestImageForAsset(const std::shared_ptr<PHAsset>& asset,
    CGSize targetSize, PHImageContentMode contentMode,
    const std::optional<PHImageRequestOptions>& givenOptions, ImageResultHandler resultHandler)
{
    auto requestID = nextRequestID();
    auto options = givenOptions.value_or(PHImageRequestOptions {});
    bool synchronous = options.isSynchronous;
    begin(requestID);
    // The last delivery ends the request.
    auto deliver = [this, requestID, synchronous, resultHandler](
                       std::shared_ptr<CGImage> image, PHInfoDictionary info, bool last = true) {
        if (synchronous || !resultHandler) {
            if (resultHandler)
                resultHandler(std::move(image), std::move(info));
            if (last)
                end(requestID);
            return;
        }
        Foundation::DispatchQueue::main().async([this, requestID, resultHandler, image, info, last] {
            if (!isCancelled(requestID))
                resultHandler(image, info);
            if (last)
                end(requestID);
        });
    };
    auto work = [this, asset, targetSize, contentMode, options, requestID, synchronous, deliver] {
        auto info = baseInfo(requestID);
        info.set(PHImageResultIsDegradedKey, false);
        Foundation::Error error;
        auto photo = asset ? resolve(*asset, options.version, error) : std::nullopt;
        if (!asset)
            error = makePhotosError(PHPhotosError::identifierNotFound, "no photo was given");
        if (!photo) {
            info.set(PHImageErrorKey, error);
            return deliver(nullptr, info);
        }
        auto& record = *photo->record;
        auto library = PHPhotoLibrary::sharedPhotoLibrary();
        bool inCloud = library->cloud().isInCloud(record.localIdentifier);
        // A picture no larger than the library's copy of a local photo comes from the copy, made
        // now when there is none yet.
        auto copySide = longSideFor(std::size_t(std::max<std::int64_t>(0, record.pixelWidth)),
            std::size_t(std::max<std::int64_t>(0, record.pixelHeight)), targetSize, contentMode);
        std::optional<FileStamp> stamp;
        if (!inCloud && copySide && photo->file == library->fileOf(record)
            && ThumbnailStore::covers(record.pixelWidth, record.pixelHeight, *copySide))
            stamp = stampOf(photo->file);
        // Held until the copy's picture is found or made; never while a handler runs, which may ask
        // again.
        std::unique_lock<std::mutex> copyLock;
        auto answer = [&](std::shared_ptr<CGImage> image, PHInfoDictionary& answerInfo) {
            if (copyLock.owns_lock())
                copyLock.unlock();
            deliver(std::move(image), answerInfo);
        };
        if (stamp) {
            copyLock = ThumbnailStore::shared().lockPhoto(record.localIdentifier);
            if (auto picture = ThumbnailStore::shared().picture(record.localIdentifier, *stamp, *copySide))
                return answer(picture, info);
        }
        auto source = ImageIO::CGImageSource::createWithURL(photo->file, &error);
        if (!source || source->getStatus()) {
            info.set(PHImageErrorKey, source ? *source->getStatus() : error);
            return answer(nullptr, info);
        }
        auto orientation = source->metadata() ? source->metadata()->orientation().value_or(1) : 1;
        auto width = source->pixelWidth();
        auto height = source->pixelHeight();
        if (ImageIO::ImageOrientation::swapsSides(orientation))
            std::swap(width, height);
        auto longSide = longSideFor(width, height, targetSize, contentMode);
        // A quick picture first only when the final one is slow to come: a download, or a picture
        // too large to decode at once.
        bool slow = inCloud || static_cast<double>(width) * static_cast<double>(height) > slowDecodePixels;
        bool opportunistic = options.deliveryMode == PHImageRequestOptionsDeliveryMode::opportunistic
            && !synchronous && slow;
        if (opportunistic) {
            if (auto degraded
                = quickPicture(*source, orientation, longSide.value_or(std::max(width, height)))) {
                auto degradedInfo = baseInfo(requestID);
                degradedInfo.set(PHImageResultIsDegradedKey, true);
                if (!isCancelled(requestID))
                    deliver(degraded, degradedInfo, false);
            }
        }
        if (auto cloudInfo = fetchFromCloud(photo->record->localIdentifier, options, requestID)) {
            cloudInfo->set(PHImageResultIsDegradedKey, false);
            return answer(nullptr, *cloudInfo);
        }
        if (isCancelled(requestID))
            return end(requestID);
        std::shared_ptr<CGImage> image;
        if (stamp) {
            // A picture the copy covers is what a grid of cells asks for: the copy's own picture
            // serves it, averaged from the decoder's rows as they come (a JPEG's picture at the
            // decoder's scale is never held whole), and the copy is written from what is shown
            // without decoding the file again.
            image = ThumbnailStore::makeCopyPicture(*source, &error);
            ThumbnailStore::shared().keepCopy(record.localIdentifier, *stamp, image);
        } else {
            ImageIO::CGImageSourceThumbnailOptions final;
            final.maxPixelSize = longSide;
            image = source->createThumbnailAtIndex(0, final, &error);
        }
        if (!image)
            info.set(PHImageErrorKey, error);
        answer(image, info);
    };
    if (synchronous)
        work();
    else
        Foundation::DispatchQueue::global(Foundation::QualityOfService::userInitiated).async(work);
    return requestID;
}

PHImageRequestID PHImageManager::requestImageDataAndOrientationForAsset(const std::shared_ptr<PHAsset>& asset,
    const std::optional<PHImageRequestOptions>& givenOptions, DataResultHandler resultHandler)
{
    auto requestID = nextRequestID();
    auto options = givenOptions.value_or(PHImageRequestOptions {});
    bool synchronous = options.isSynchronous;
    begin(requestID);
    auto deliver = [this, requestID, synchronous, resultHandler](std::optional<Foundation::Data> data,
                       std::string type, int orientation, PHInfoDictionary info) {
        if (synchronous || !resultHandler) {
            if (resultHandler)
                resultHandler(std::move(data), std::move(type), orientation, std::move(info));
            return end(requestID);
        }
        Foundation::DispatchQueue::main().async(
            [this, requestID, resultHandler, data = std::move(data), type, orientation, info]() mutable {
                if (!isCancelled(requestID))
                    resultHandler(std::move(data), type, orientation, info);
                end(requestID);
            });
    };
    auto work = [asset, options, requestID, deliver] {
        auto info = baseInfo(requestID);
        info.set(PHImageResultIsDegradedKey, false);
        Foundation::Error error;
        auto photo = asset ? resolve(*asset, options.version, error) : std::nullopt;
        if (!asset)
            error = makePhotosError(PHPhotosError::identifierNotFound, "no photo was given");
        if (!photo) {
            info.set(PHImageErrorKey, error);
            return deliver(std::nullopt, {}, 1, info);
        }
        if (auto cloudInfo = fetchFromCloud(photo->record->localIdentifier, options, requestID)) {
            cloudInfo->set(PHImageResultIsDegradedKey, false);
            return deliver(std::nullopt, {}, 1, *cloudInfo);
        }
        auto bytes = Foundation::FileManager::defaultManager().contents(photo->file);
        if (!bytes) {
            info.set(PHImageErrorKey,
                makePhotosError(PHPhotosError::missingResource, "the file of the photo cannot be read"));
            return deliver(std::nullopt, {}, 1, info);
        }
        std::string reason;
        auto facts = readFileFacts(photo->file, &reason);
        if (!facts) {
            info.set(PHImageErrorKey,
                makePhotosError(
                    PHPhotosError::invalidResource, "the file of the photo is damaged: " + reason));
            return deliver(std::nullopt, {}, 1, info);
        }
        deliver(std::move(*bytes), facts->uniformTypeIdentifier, facts->orientation, info);
    };
    if (synchronous)
        work();
    else
        Foundation::DispatchQueue::global(Foundation::QualityOfService::userInitiated).async(work);
    return requestID;
}

PHImageRequestID PHImageManager::requestImageDataForAsset(const std::shared_ptr<PHAsset>& asset,
    const std::optional<PHImageRequestOptions>& options, DataResultHandler resultHandler)
{
    return requestImageDataAndOrientationForAsset(asset, options, std::move(resultHandler));
}

} // namespace Photos
