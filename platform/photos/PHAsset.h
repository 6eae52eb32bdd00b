#pragma once

// One photo (or video) of the library, as it was when fetched. Fetch again after a change to see the
// new state.
#include "platform/foundation/Date.h"
#include "platform/photos/LibraryRecords.h"
#include "platform/photos/PHFetchOptions.h"
#include "platform/photos/PHFetchResult.h"
#include "platform/photos/PHInfoDictionary.h"
#include "platform/photos/PHLocation.h"
#include "platform/photos/PHObject.h"
#include "platform/photos/PhotosTypes.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Photos {

class PHAssetCollection;
class PHContentEditingInput;
struct PHContentEditingInputRequestOptions;

class PHAsset : public PHObject {
public:
    static std::shared_ptr<PHAsset> fromRecord(AssetPointer record);

    PHAssetMediaType mediaType { PHAssetMediaType::unknown };
    std::uint64_t mediaSubtypes { 0 };
    std::int64_t pixelWidth { 0 };
    std::int64_t pixelHeight { 0 };
    std::optional<Foundation::Date> creationDate;
    std::optional<Foundation::Date> modificationDate;
    std::optional<PHLocation> location;
    double duration { 0 };
    bool isFavorite { false };
    bool hasAdjustments { false };

    // The photos of an album (every smart album and user album the application may see).
    static std::shared_ptr<PHFetchResult<PHAsset>> fetchAssetsInAssetCollection(
        const std::shared_ptr<PHAssetCollection>& collection, const std::optional<PHFetchOptions>& options);
    // The photos with these identifiers that the application may see, in the order given unless the
    // options sort them.
    static std::shared_ptr<PHFetchResult<PHAsset>> fetchAssetsWithLocalIdentifiers(
        const std::vector<std::string>& identifiers, const std::optional<PHFetchOptions>& options);
    // Every photo the application may see.
    static std::shared_ptr<PHFetchResult<PHAsset>> fetchAssetsWithOptions(
        const std::optional<PHFetchOptions>& options);
    static std::shared_ptr<PHFetchResult<PHAsset>> fetchAssetsWithMediaType(
        PHAssetMediaType, const std::optional<PHFetchOptions>& options);

    // Key lookups as the platform answers them: "filename" (text), "uniformTypeIdentifier" (text),
    // "localIdentifier", "pixelWidth", "pixelHeight", "mediaType", "isFavorite". Empty for others.
    PHValue valueForKey(std::string_view key) const;

    // Whether the application may do this to the photo: only photos it made can be changed or deleted.
    bool canPerformEditOperation(PHAssetEditOperation) const;

    // The full-size picture to edit. Completes on the main queue; progress (while a photo kept in the
    // cloud downloads) arrives on a background queue.
    PHContentEditingInputRequestID requestContentEditingInputWithOptions(
        const std::optional<PHContentEditingInputRequestOptions>& options,
        std::function<void(std::shared_ptr<PHContentEditingInput>, PHInfoDictionary)> completionHandler)
        const;
    void cancelContentEditingInputRequest(PHContentEditingInputRequestID) const;

    // The library's record of this photo (for the library's own classes), and what tells its
    // versions apart.
    const AssetPointer& record() const { return m_record; }
    std::uint64_t revisionToken() const { return m_record->revision; }

private:
    explicit PHAsset(AssetPointer record);
    AssetPointer m_record;
};

} // namespace Photos
