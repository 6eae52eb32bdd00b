#include "platform/photos/LibraryRecords.h"

#include <algorithm>

namespace Photos {

AssetPointer LibrarySnapshot::asset(const std::string& localIdentifier) const
{
    auto found = assetsById.find(localIdentifier);
    return found == assetsById.end() ? nullptr : found->second;
}

AlbumPointer LibrarySnapshot::album(const std::string& localIdentifier) const
{
    auto found = albumsById.find(localIdentifier);
    return found == albumsById.end() ? nullptr : found->second;
}

std::vector<AssetPointer> LibrarySnapshot::members(const AlbumRecord& album) const
{
    if (album.isSmart) {
        std::vector<AssetPointer> result;
        for (auto& asset : assets) {
            bool member = false;
            switch (album.subtype) {
            case PHAssetCollectionSubtype::smartAlbumUserLibrary:
                member = true;
                break;
            case PHAssetCollectionSubtype::smartAlbumFavorites:
                member = asset->isFavorite;
                break;
            case PHAssetCollectionSubtype::smartAlbumPanoramas:
                member = (asset->mediaSubtypes & PHAssetMediaSubtype::photoPanorama) != 0;
                break;
            default:
                break;
            }
            if (member)
                result.push_back(asset);
        }
        return result;
    }
    auto found = membersByFolder.find(album.relativePath);
    return found == membersByFolder.end() ? std::vector<AssetPointer> {} : found->second;
}

std::shared_ptr<const LibrarySnapshot> LibrarySnapshot::make(
    std::vector<AssetPointer> assets, std::vector<AlbumPointer> albums)
{
    auto snapshot = std::make_shared<LibrarySnapshot>();
    std::sort(assets.begin(), assets.end(), [](auto& a, auto& b) { return a->order < b->order; });
    std::sort(albums.begin(), albums.end(), [](auto& a, auto& b) { return a->order < b->order; });
    snapshot->assets = std::move(assets);
    snapshot->assetsById.reserve(snapshot->assets.size());
    snapshot->assetsByPath.reserve(snapshot->assets.size());
    for (auto& asset : snapshot->assets) {
        snapshot->assetsById.emplace(asset->localIdentifier, asset);
        snapshot->assetsByPath.emplace(asset->relativePath, asset);
        snapshot->membersByFolder[asset->folder].push_back(asset);
    }
    static constexpr PHAssetCollectionSubtype smartOrder[]
        = { PHAssetCollectionSubtype::smartAlbumUserLibrary, PHAssetCollectionSubtype::smartAlbumFavorites,
              PHAssetCollectionSubtype::smartAlbumPanoramas };
    for (auto subtype : smartOrder) {
        for (auto& album : albums) {
            if (album->isSmart && album->subtype == subtype)
                snapshot->smartAlbums.push_back(album);
        }
    }
    for (auto& album : albums) {
        snapshot->albumsById.emplace(album->localIdentifier, album);
        if (!album->isSmart) {
            snapshot->albums.push_back(album);
            snapshot->albumsByPath.emplace(album->relativePath, album);
        }
    }
    return snapshot;
}

bool LibraryAccess::seesAnything() const
{
    return status == PHAuthorizationStatus::authorized || status == PHAuthorizationStatus::limited;
}

bool LibraryAccess::sees(const AssetRecord& asset) const
{
    if (status == PHAuthorizationStatus::authorized)
        return true;
    if (status != PHAuthorizationStatus::limited)
        return false;
    return asset.createdByApp || (limitedSelection && limitedSelection->count(asset.localIdentifier));
}

bool LibraryAccess::operator==(const LibraryAccess& other) const
{
    if (status != other.status)
        return false;
    if (limitedSelection == other.limitedSelection)
        return true;
    if (!limitedSelection || !other.limitedSelection)
        return false;
    return *limitedSelection == *other.limitedSelection;
}

} // namespace Photos
