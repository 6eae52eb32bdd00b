#pragma once

// What the library knows of each photo and album, and immutable snapshots of the whole library that
// fetches read while changes build the next one.
#include "platform/foundation/Data.h"
#include "platform/foundation/Date.h"
#include "platform/photos/PHLocation.h"
#include "platform/photos/PhotosTypes.h"
#include "platform/photos/RecordIndex.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Photos {

// Identifies one version of a file: when any of these change, the file was rewritten.
struct FileStamp {
    std::uint64_t size { 0 };
    std::int64_t modificationNanoseconds { 0 };
    std::uint64_t inode { 0 };
    bool operator==(const FileStamp&) const = default;
};
// The file's stamp now; none when it cannot be looked at.
std::optional<FileStamp> stampOf(const std::filesystem::path& file);

struct AdjustmentRecord {
    std::string formatIdentifier;
    std::string formatVersion;
    Foundation::Data data;
    bool operator==(const AdjustmentRecord&) const = default;
};

struct AssetRecord {
    std::string localIdentifier;
    // The order in which photos joined the library.
    std::int64_t order { 0 };
    // Relative to the library folder, with "/" between parts; `folder` is its parent ("" for the top).
    std::string relativePath;
    std::string folder;
    PHAssetMediaType mediaType { PHAssetMediaType::image };
    std::uint64_t mediaSubtypes { 0 };
    // Upright, as the picture is seen.
    std::int64_t pixelWidth { 0 };
    std::int64_t pixelHeight { 0 };
    int orientation { 1 };
    std::string uniformTypeIdentifier;
    Foundation::Date creationDate;
    Foundation::Date modificationDate;
    std::optional<PHLocation> location;
    bool isFavorite { false };
    // Made by this application, which may therefore change and delete it.
    bool createdByApp { false };
    FileStamp file;
    std::optional<AdjustmentRecord> adjustmentData;
    // The file as it was before the first edit, kept in the sandbox; empty when never edited.
    std::string originalPath;
    // Rises with every change of the record, and `contentRevision` with every change of the picture.
    std::uint64_t revision { 0 };
    std::uint64_t contentRevision { 0 };
};

struct AlbumRecord {
    std::string localIdentifier;
    std::int64_t order { 0 };
    bool isSmart { false };
    PHAssetCollectionSubtype subtype { PHAssetCollectionSubtype::albumRegular };
    // The album's folder, relative to the library folder (user albums only).
    std::string relativePath;
    std::string title;
    // The title is the folder's name and follows it when the folder is renamed.
    bool titleFollowsFolder { true };
    bool createdByApp { false };
    std::uint64_t inode { 0 };
    std::uint64_t revision { 0 };

    // The application may add photos only to its own albums (those it made, and the folder
    // "Kasels") and to the library itself.
    bool acceptsApplicationPhotos() const
    {
        return isSmart ? subtype == PHAssetCollectionSubtype::smartAlbumUserLibrary
                       : (createdByApp || relativePath == "Kasels");
    }
};

using AssetPointer = std::shared_ptr<const AssetRecord>;
using AlbumPointer = std::shared_ptr<const AlbumRecord>;

struct LibrarySnapshot {
    std::vector<AssetPointer> assets; // by `order`
    // By creation date, then `order`: the order fetches give when asked for none or for creation
    // dates alone, so that the newest few are read off its end.
    std::vector<AssetPointer> byCreation;
    RecordIndex<AssetRecord> assetsById;
    RecordIndex<AssetRecord> assetsByPath;
    std::vector<AlbumPointer> smartAlbums; // user library, favourites, panoramas
    std::vector<AlbumPointer> albums; // user albums, by `order`
    RecordIndex<AlbumRecord> albumsById;
    RecordIndex<AlbumRecord> albumsByPath;
    std::unordered_map<std::string, std::vector<AssetPointer>> membersByFolder;
    // When made by editing another snapshot: that one (to compare, never to use) and the photos
    // the edit saved or removed.
    const LibrarySnapshot* editedFrom { nullptr };
    std::vector<std::string> editedAssets;

    AssetPointer asset(std::string_view localIdentifier) const;
    AlbumPointer album(std::string_view localIdentifier) const;
    // Calls `visit` with each photo of an album, in library order, before any access rule.
    template <typename Visit> void forEachMember(const AlbumRecord& album, Visit visit) const
    {
        if (!album.isSmart) {
            auto found = membersByFolder.find(album.relativePath);
            if (found != membersByFolder.end()) {
                for (auto& asset : found->second)
                    visit(asset);
            }
            return;
        }
        for (auto& asset : assets) {
            if (isSmartMember(album.subtype, *asset))
                visit(asset);
        }
    }
    std::vector<AssetPointer> members(const AlbumRecord&) const;
    static bool isSmartMember(PHAssetCollectionSubtype, const AssetRecord&);
    static bool createdBefore(const AssetPointer&, const AssetPointer&);

    static std::shared_ptr<const LibrarySnapshot> make(
        std::vector<AssetPointer> assets, std::vector<AlbumPointer> albums);
    // Places the albums (any order) in the snapshot's album lists and maps.
    void placeAlbums(std::vector<AlbumPointer> albums);
};

// What the application may see now.
struct LibraryAccess {
    PHAuthorizationStatus status { PHAuthorizationStatus::notDetermined };
    std::shared_ptr<const std::unordered_set<std::string>> limitedSelection;

    bool seesAnything() const;
    // Under limited access albums stay hidden, the application's own included.
    bool seesAlbums() const { return status == PHAuthorizationStatus::authorized; }
    bool sees(const AssetRecord&) const;
    bool operator==(const LibraryAccess&) const;
};

struct LibraryView {
    std::shared_ptr<const LibrarySnapshot> snapshot;
    LibraryAccess access;
};

} // namespace Photos
