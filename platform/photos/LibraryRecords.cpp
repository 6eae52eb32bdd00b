/*
 * Stamps files, builds library snapshots and decides what the application may see.
 * LibrarySnapshot::make sorts the photos once and derives the other photo lists and indexes from
 * that sorted list, then hands the albums to placeAlbums. The finished snapshot is returned as
 * const, so readers can share it. LibraryAccess stands apart: lookups and member lists apply no
 * access rule, which leaves the filtering to the caller.
 */
#include "platform/photos/LibraryRecords.h"

#include <algorithm>
#include <sys/stat.h>

namespace Photos {

namespace fs = std::filesystem;

std::optional<FileStamp> stampOf(const fs::path& file)
{
    struct stat status { };
    if (::stat(file.c_str(), &status) != 0)
        return std::nullopt;
    // Seconds and nanoseconds join into one number, so 2 s and 5 ns give 2000000005. The cast
    // comes before the multiplication so that it runs in 64 bits.
    return FileStamp { static_cast<std::uint64_t>(status.st_size),
        static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec,
        static_cast<std::uint64_t>(status.st_ino) };
}

AssetPointer LibrarySnapshot::asset(std::string_view localIdentifier) const
{
    auto found = assetsById.find(localIdentifier);
    return found == assetsById.end() ? nullptr : found->second;
}

AlbumPointer LibrarySnapshot::album(std::string_view localIdentifier) const
{
    auto found = albumsById.find(localIdentifier);
    return found == albumsById.end() ? nullptr : found->second;
}

bool LibrarySnapshot::isSmartMember(PHAssetCollectionSubtype subtype, const AssetRecord& asset)
{
    switch (subtype) {
    case PHAssetCollectionSubtype::smartAlbumUserLibrary:
        return true;
    case PHAssetCollectionSubtype::smartAlbumFavorites:
        return asset.isFavorite;
    case PHAssetCollectionSubtype::smartAlbumPanoramas:
        return (asset.mediaSubtypes & PHAssetMediaSubtype::photoPanorama) != 0;
    // User albums end here too: their members come from membersByFolder, not from this test.
    default:
        return false;
    }
}

bool LibrarySnapshot::createdBefore(const AssetPointer& a, const AssetPointer& b)
{
    if (a->creationDate != b->creationDate)
        return a->creationDate < b->creationDate;
    // std::sort does not keep equal elements in place, so photos with the same date need a second
    // criterion to get a fixed sequence.
    return a->order < b->order;
}

std::vector<AssetPointer> LibrarySnapshot::members(const AlbumRecord& album) const
{
    std::vector<AssetPointer> result;
    forEachMember(album, [&](const AssetPointer& asset) { result.push_back(asset); });
    return result;
}

std::shared_ptr<const LibrarySnapshot> LibrarySnapshot::make(
    std::vector<AssetPointer> assets, std::vector<AlbumPointer> albums)
{
    auto snapshot = std::make_shared<LibrarySnapshot>();
    // The lists below are filled from this sorted one, which puts each folder's members in library
    // order without sorting them again.
    std::sort(assets.begin(), assets.end(), [](auto& a, auto& b) { return a->order < b->order; });
    snapshot->assets = std::move(assets);
    snapshot->byCreation = snapshot->assets;
    std::sort(snapshot->byCreation.begin(), snapshot->byCreation.end(), createdBefore);
    std::vector<RecordIndex<AssetRecord>::Entry> byId, byPath;
    byId.reserve(snapshot->assets.size());
    byPath.reserve(snapshot->assets.size());
    for (auto& asset : snapshot->assets) {
        byId.emplace_back(asset->localIdentifier, asset);
        byPath.emplace_back(asset->relativePath, asset);
        snapshot->membersByFolder[asset->folder].push_back(asset);
    }
    snapshot->assetsById.assign(std::move(byId));
    snapshot->assetsByPath.assign(std::move(byPath));
    snapshot->placeAlbums(std::move(albums));
    return snapshot;
}

void LibrarySnapshot::placeAlbums(std::vector<AlbumPointer> all)
{
    std::sort(all.begin(), all.end(), [](auto& a, auto& b) { return a->order < b->order; });
    smartAlbums.clear();
    albums.clear();
    std::vector<RecordIndex<AlbumRecord>::Entry> byId, byPath;
    static constexpr PHAssetCollectionSubtype smartOrder[]
        = { PHAssetCollectionSubtype::smartAlbumUserLibrary, PHAssetCollectionSubtype::smartAlbumFavorites,
              PHAssetCollectionSubtype::smartAlbumPanoramas };
    // The outer loop runs over the subtypes, so the list follows smartOrder whatever order the
    // albums carry. A smart album of another subtype is left out here but still gets its entry by
    // identifier below.
    for (auto subtype : smartOrder) {
        for (auto& album : all) {
            if (album->isSmart && album->subtype == subtype)
                smartAlbums.push_back(album);
        }
    }
    for (auto& album : all) {
        byId.emplace_back(album->localIdentifier, album);
        if (!album->isSmart) {
            albums.push_back(album);
            byPath.emplace_back(album->relativePath, album);
        }
    }
    albumsById.assign(std::move(byId));
    albumsByPath.assign(std::move(byPath));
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
    // With no selection set, limited access shows just the photos the application made.
    return asset.createdByApp || (limitedSelection && limitedSelection->count(asset.localIdentifier));
}

bool LibraryAccess::operator==(const LibraryAccess& other) const
{
    if (status != other.status)
        return false;
    if (limitedSelection == other.limitedSelection)
        return true;
    // Exactly one side has no selection here. That counts as different from an empty selection,
    // though both show the same photos.
    if (!limitedSelection || !other.limitedSelection)
        return false;
    return *limitedSelection == *other.limitedSelection;
}

} // namespace Photos
