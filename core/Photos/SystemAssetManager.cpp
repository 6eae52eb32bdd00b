/*
 * Fetches albums and their photos, and relays library changes to one callback. The photo queries
 * share `fetch`, which sets the filter and the order, and differ only in the limit they pass. The
 * shared instance registers itself as observer when first asked for, so no changes are relayed
 * before the first call of `shared`.
 */
#include "core/Photos/SystemAssetManager.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/photos/PHPhotoLibrary.h"

#include <mutex>

namespace Kasels {

using namespace Photos;

std::shared_ptr<SystemAssetManager> SystemAssetManager::shared()
{
    // The pointer itself is allocated and not freed, so the manager is not destroyed during
    // process exit. The shared pointer exists before registration because the library is handed
    // that pointer, and `weak_from_this` works only on an object already owned by one.
    static std::once_flag once;
    static std::shared_ptr<SystemAssetManager>* instance = nullptr;
    std::call_once(once, [] {
        instance = new std::shared_ptr<SystemAssetManager>(new SystemAssetManager());
        PHPhotoLibrary::sharedPhotoLibrary()->registerChangeObserver(*instance);
    });
    return *instance;
}

std::vector<std::shared_ptr<PHAssetCollection>> SystemAssetManager::smartAlbums() const
{
    std::vector<std::shared_ptr<PHAssetCollection>> albums;
    // The order of this list is the order of the result. Unlike in `userAlbums`, empty albums are
    // kept.
    for (auto subtype : { PHAssetCollectionSubtype::smartAlbumUserLibrary,
             PHAssetCollectionSubtype::smartAlbumFavorites, PHAssetCollectionSubtype::smartAlbumPanoramas }) {
        auto fetched = PHAssetCollection::fetchAssetCollectionsWithType(
            PHAssetCollectionType::smartAlbum, subtype, PHFetchOptions {});
        albums.insert(albums.end(), fetched->begin(), fetched->end());
    }
    return albums;
}

std::vector<std::shared_ptr<PHAssetCollection>> SystemAssetManager::userAlbums() const
{
    std::vector<std::shared_ptr<PHAssetCollection>> albums;
    auto fetched = PHAssetCollection::fetchAssetCollectionsWithType(
        PHAssetCollectionType::album, PHAssetCollectionSubtype::albumRegular, PHFetchOptions {});
    for (auto& album : *fetched) {
        // An album is judged by its estimated count, which spares a fetch of its contents.
        if (album->estimatedAssetCount > 0)
            albums.push_back(album);
    }
    return albums;
}

std::shared_ptr<PHFetchResult<PHAsset>> SystemAssetManager::fetch(
    const std::shared_ptr<PHAssetCollection>& collection, std::size_t fetchLimit) const
{
    PHFetchOptions options;
    // The filter excludes only videos; other media types pass.
    options.predicate = NSPredicate::predicateWithFormat("mediaType != %i", { PHAssetMediaType::video });
    options.sortDescriptors = { { "creationDate", false } };
    // A limit of 0 means no limit. With the newest-first order, a limit of 150 keeps the 150
    // newest.
    options.fetchLimit = fetchLimit;
    return PHAsset::fetchAssetsInAssetCollection(collection, options);
}

std::shared_ptr<PHFetchResult<PHAsset>> SystemAssetManager::assets(
    const std::shared_ptr<PHAssetCollection>& collection) const
{
    return fetch(collection, 0);
}

std::shared_ptr<PHFetchResult<PHAsset>> SystemAssetManager::assets(
    const std::shared_ptr<PHAssetCollection>& collection, std::size_t fetchLimit) const
{
    return fetch(collection, fetchLimit);
}

std::shared_ptr<PHFetchResult<PHAsset>> SystemAssetManager::recentAssets(
    const std::shared_ptr<PHAssetCollection>& collection) const
{
    return assets(collection, recentAssetsLimit);
}

std::shared_ptr<PHFetchResult<PHAsset>> SystemAssetManager::coverAsset(
    const std::shared_ptr<PHAssetCollection>& collection) const
{
    // The result is still a fetch result, and an empty one when the album has no photo that passes
    // the filter.
    return assets(collection, 1);
}

void SystemAssetManager::photoLibraryDidChange(const PHChange&)
{
    // The callback is read on the main queue, where it is set.
    std::weak_ptr<SystemAssetManager> weakSelf = weak_from_this();
    // The weak pointer keeps a waiting block from extending the manager's life. Each change queues
    // its own call, and the change details are not passed on, so the receiver has to fetch again.
    Foundation::DispatchQueue::main().async([weakSelf] {
        auto self = weakSelf.lock();
        if (self && self->photoLibraryChangeCallback)
            self->photoLibraryChangeCallback();
    });
}

} // namespace Kasels
