#pragma once

// An album: a smart album the library keeps (all photos, favourites, panoramas) or a user album (a
// folder of the library), as it was when fetched.
#include "platform/photos/LibraryRecords.h"
#include "platform/photos/PHFetchOptions.h"
#include "platform/photos/PHFetchResult.h"
#include "platform/photos/PHObject.h"
#include "platform/photos/PhotosTypes.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Photos {

class PHAssetCollection : public PHObject {
public:
    static std::shared_ptr<PHAssetCollection> fromRecord(
        AlbumPointer record, std::int64_t estimatedAssetCount);

    PHAssetCollectionType assetCollectionType { PHAssetCollectionType::album };
    PHAssetCollectionSubtype assetCollectionSubtype { PHAssetCollectionSubtype::albumRegular };
    std::optional<std::string> localizedTitle;
    // The number of photos of a user album; NSNotFound for smart albums, which the library does not
    // count ahead.
    std::int64_t estimatedAssetCount { NSNotFound };

    // Albums of a type and subtype (`any` for every subtype). Predicates and sort descriptors may use
    // "title", "localizedTitle", "localIdentifier" and "estimatedAssetCount". Under limited access no
    // user album is listed.
    static std::shared_ptr<PHFetchResult<PHAssetCollection>> fetchAssetCollectionsWithType(
        PHAssetCollectionType, PHAssetCollectionSubtype, const std::optional<PHFetchOptions>& options);
    static std::shared_ptr<PHFetchResult<PHAssetCollection>> fetchAssetCollectionsWithLocalIdentifiers(
        const std::vector<std::string>& identifiers, const std::optional<PHFetchOptions>& options);

    const AlbumPointer& record() const { return m_record; }
    std::pair<std::uint64_t, std::int64_t> revisionToken() const
    {
        return { m_record->revision, estimatedAssetCount };
    }

private:
    explicit PHAssetCollection(AlbumPointer record);
    AlbumPointer m_record;
};

} // namespace Photos
