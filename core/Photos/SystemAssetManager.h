#pragma once

// The application's one service over the photo library: the albums the photo drawer offers, an
// album's photos newest first without videos, and every library change forwarded to one callback on
// the main queue.
#include "core/Photos/SystemAssetManagerDelegate.h"
#include "platform/photos/PHAsset.h"
#include "platform/photos/PHAssetCollection.h"
#include "platform/photos/PHPhotoLibraryChangeObserver.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace Kasels {

class SystemAssetManager : public Photos::PHPhotoLibraryChangeObserver,
                           public std::enable_shared_from_this<SystemAssetManager> {
public:
    // The process-wide instance, made and registered as the library's change observer on first use;
    // it lives as long as the process.
    static std::shared_ptr<SystemAssetManager> shared();

    std::weak_ptr<SystemAssetManagerDelegate> delegate;
    bool isFetching { false };
    // Called on the main queue after every photo-library change.
    std::function<void()> photoLibraryChangeCallback;

    // The library, then the favourites, then the panoramas smart albums.
    std::vector<std::shared_ptr<Photos::PHAssetCollection>> smartAlbums() const;
    // The user's regular albums that hold something, in fetch order.
    std::vector<std::shared_ptr<Photos::PHAssetCollection>> userAlbums() const;

    // The album's photos that are not videos, newest first.
    std::shared_ptr<Photos::PHFetchResult<Photos::PHAsset>> assets(
        const std::shared_ptr<Photos::PHAssetCollection>& collection) const;
    std::shared_ptr<Photos::PHFetchResult<Photos::PHAsset>> assets(
        const std::shared_ptr<Photos::PHAssetCollection>& collection, std::size_t fetchLimit) const;
    // The first page of the drawer: the newest 150.
    std::shared_ptr<Photos::PHFetchResult<Photos::PHAsset>> recentAssets(
        const std::shared_ptr<Photos::PHAssetCollection>& collection) const;
    // The newest one, for an album's cover.
    std::shared_ptr<Photos::PHFetchResult<Photos::PHAsset>> coverAsset(
        const std::shared_ptr<Photos::PHAssetCollection>& collection) const;

    void photoLibraryDidChange(const Photos::PHChange& changeInstance) override;

    static constexpr std::size_t recentAssetsLimit = 150;

private:
    SystemAssetManager() = default;
    std::shared_ptr<Photos::PHFetchResult<Photos::PHAsset>> fetch(
        const std::shared_ptr<Photos::PHAssetCollection>& collection, std::size_t fetchLimit) const;
};

} // namespace Kasels
