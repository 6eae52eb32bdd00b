#include "core/Metadata/ImageFileCache.h"

#include "platform/foundation/Console.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileManager.h"

#include <algorithm>

namespace Kasels {

using Foundation::DispatchQueue;
using Foundation::FileManager;
using Foundation::QualityOfService;

std::filesystem::path ImageFileCache::cachedImagePath(const std::string& localIdentifier)
{
    auto name = localIdentifier;
    std::replace(name.begin(), name.end(), '/', '_');
    return FileManager::defaultManager().documentsDirectory() / (name + ".png");
}

std::optional<Foundation::Data> ImageFileCache::loadCachedImageData(const Photos::PHAsset& asset)
{
    return FileManager::defaultManager().contents(cachedImagePath(asset.localIdentifier));
}

bool ImageFileCache::hasCachedImage(const Photos::PHAsset& asset)
{
    return FileManager::defaultManager().fileExists(cachedImagePath(asset.localIdentifier));
}

void ImageFileCache::saveCachedImage(const Photos::PHAsset& asset,
    std::shared_ptr<const Foundation::Data> bytes, std::function<void()> completion)
{
    saveCachedImage(asset.localIdentifier, std::move(bytes), std::move(completion), false);
}

void ImageFileCache::saveCachedImage(const std::string& localIdentifier,
    std::shared_ptr<const Foundation::Data> bytes, std::function<void()> completion, bool removalTried)
{
    Foundation::print("#saveCachedImage");
    auto path = cachedImagePath(localIdentifier);
    // An old file that could not be removed is replaced by the atomic write instead of being tried
    // again and again.
    if (removalTried || !FileManager::defaultManager().fileExists(path)) {
        DispatchQueue::global(QualityOfService::background)
            .async([bytes = std::move(bytes), path, completion = std::move(completion)]() mutable {
                writeCachedFile(std::move(bytes), std::move(path), std::move(completion));
            });
        return;
    }
    DispatchQueue::global(QualityOfService::background)
        .async(
            [localIdentifier, bytes = std::move(bytes), path, completion = std::move(completion)]() mutable {
                removeCachedFile(
                    path, [localIdentifier, bytes = std::move(bytes), completion = std::move(completion)] {
                        saveCachedImage(localIdentifier, bytes, completion, true);
                    });
            });
}

void ImageFileCache::removeCachedImage(const Photos::PHAsset& asset)
{
    if (!hasCachedImage(asset))
        return;
    DispatchQueue::global(QualityOfService::background)
        .async([path = cachedImagePath(asset.localIdentifier)] { removeCachedFile(path, [] {}); });
}

void ImageFileCache::writeCachedFile(std::shared_ptr<const Foundation::Data> bytes,
    std::filesystem::path path, std::function<void()> completion)
{
    // The copy only lives while a split is exported, and that export reads it back at once: the write
    // does not wait for the disk. After a crash it is only missing or cut short, and the next export
    // of the photo writes it again before reading it.
    if (bytes)
        FileManager::defaultManager().writeAtomically(path, *bytes, FileManager::Durability::unflushed);
    DispatchQueue::main().async([completion = std::move(completion)] {
        if (completion)
            completion();
    });
}

void ImageFileCache::removeCachedFile(std::filesystem::path path, std::function<void()> completion)
{
    FileManager::defaultManager().removeItem(path);
    DispatchQueue::main().async([completion = std::move(completion)] {
        if (completion)
            completion();
    });
}

} // namespace Kasels
