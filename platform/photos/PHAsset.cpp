/*
 * Builds photo objects from library records and starts the photo fetches. Each public fetch only
 * describes its selection as an AssetScope; the local fetch helper runs it against the current
 * library view and gives the result the functions to run it again later. A PHAsset copies the
 * commonly read fields out of its record when built and keeps the record for the rest, such as the
 * file name and whether the application made the photo. It therefore stays as it was at the fetch.
 */
#include "platform/photos/PHAsset.h"

#include "platform/photos/LibraryFetch.h"
#include "platform/photos/PHAssetCollection.h"
#include "platform/photos/PHPhotoLibrary.h"

#include <filesystem>

namespace Photos {

namespace {

std::shared_ptr<PHFetchResult<PHAsset>> fetch(AssetScope scope, const std::optional<PHFetchOptions>& options)
{
    // Scope and options are captured by value because the result keeps these functions after this
    // call has returned, when references to the parameters would dangle.
    auto query
        = [scope, options](const LibraryView& view) { return fetchAssets(view, scope, options, false); };
    // Besides the plain query, asset results get this second function, which works from the views
    // before and after a change and the objects already held.
    auto update = [scope, options](const LibraryView& before, const LibraryView& after,
                      const std::vector<std::shared_ptr<PHAsset>>& held) {
        return updateFetchedAssets(before, after, scope, options, held);
    };
    auto objects = fetchAssets(PHPhotoLibrary::sharedPhotoLibrary()->currentView(), scope, options, true);
    return PHFetchResult<PHAsset>::create(std::move(objects), std::move(query), std::move(update));
}

} // namespace

// The base class is initialized before m_record, so the identifier is read while the parameter
// still holds the record. After the move the parameter is null, which is why the body reads
// m_record. The record must not be null.
PHAsset::PHAsset(AssetPointer record)
    : PHObject(record->localIdentifier)
    , m_record(std::move(record))
{
    mediaType = m_record->mediaType;
    mediaSubtypes = m_record->mediaSubtypes;
    pixelWidth = m_record->pixelWidth;
    pixelHeight = m_record->pixelHeight;
    creationDate = m_record->creationDate;
    modificationDate = m_record->modificationDate;
    location = m_record->location;
    isFavorite = m_record->isFavorite;
    hasAdjustments = m_record->adjustmentData.has_value();
}

std::shared_ptr<PHAsset> PHAsset::fromRecord(AssetPointer record)
{
    // The constructor is private, so std::make_shared could not call it.
    return std::shared_ptr<PHAsset>(new PHAsset(std::move(record)));
}

std::shared_ptr<PHFetchResult<PHAsset>> PHAsset::fetchAssetsInAssetCollection(
    const std::shared_ptr<PHAssetCollection>& collection, const std::optional<PHFetchOptions>& options)
{
    AssetScope scope;
    scope.kind = AssetScope::Kind::album;
    // A null collection is not dereferenced; the scope keeps the album kind with an empty
    // identifier instead of widening to the whole library.
    scope.albumIdentifier = collection ? collection->localIdentifier : std::string();
    return fetch(std::move(scope), options);
}

std::shared_ptr<PHFetchResult<PHAsset>> PHAsset::fetchAssetsWithLocalIdentifiers(
    const std::vector<std::string>& identifiers, const std::optional<PHFetchOptions>& options)
{
    AssetScope scope;
    scope.kind = AssetScope::Kind::identifiers;
    scope.identifiers = identifiers;
    return fetch(std::move(scope), options);
}

std::shared_ptr<PHFetchResult<PHAsset>> PHAsset::fetchAssetsWithOptions(
    const std::optional<PHFetchOptions>& options)
{
    return fetch(AssetScope {}, options);
}

std::shared_ptr<PHFetchResult<PHAsset>> PHAsset::fetchAssetsWithMediaType(
    PHAssetMediaType type, const std::optional<PHFetchOptions>& options)
{
    AssetScope scope;
    scope.kind = AssetScope::Kind::mediaType;
    scope.mediaType = type;
    return fetch(std::move(scope), options);
}

PHValue PHAsset::valueForKey(std::string_view key) const
{
    // Only the last path component is given: a relative path of "2024/05/a.jpg" answers "a.jpg".
    if (key == "filename")
        return std::filesystem::path(m_record->relativePath).filename().string();
    if (key == "uniformTypeIdentifier")
        return m_record->uniformTypeIdentifier;
    if (key == "localIdentifier")
        return localIdentifier;
    if (key == "pixelWidth")
        return pixelWidth;
    if (key == "pixelHeight")
        return pixelHeight;
    if (key == "mediaType")
        return static_cast<std::int64_t>(mediaType);
    if (key == "isFavorite" || key == "favorite")
        return isFavorite;
    return std::monostate {};
}

// The operation is ignored: one flag of the record decides for all of them, and it is the flag as
// of the fetch.
bool PHAsset::canPerformEditOperation(PHAssetEditOperation) const
{
    return m_record->createdByApp;
}

} // namespace Photos
