/*
 * Builds album objects from library records and starts the album fetches. The two public fetches
 * describe what they want as a CollectionScope, by type and subtype or by identifiers, and the
 * local fetch helper runs it on the current library view. The result also receives the query
 * itself, so it can be run on another view.
 */
#include "platform/photos/PHAssetCollection.h"

#include "platform/photos/LibraryFetch.h"
#include "platform/photos/PHPhotoLibrary.h"

namespace Photos {

namespace {

std::shared_ptr<PHFetchResult<PHAssetCollection>> fetch(
    CollectionScope scope, const std::optional<PHFetchOptions>& options)
{
    // Holds its own copies of scope and options, since the result outlives this call. Unlike photo
    // fetches, no separate update function is passed.
    auto query
        = [scope, options](const LibraryView& view) { return fetchCollections(view, scope, options, false); };
    auto objects
        = fetchCollections(PHPhotoLibrary::sharedPhotoLibrary()->currentView(), scope, options, true);
    return PHFetchResult<PHAssetCollection>::create(std::move(objects), std::move(query));
}

} // namespace

// Reads the identifier for the base class before the record is moved into m_record; the body must
// use the member, as the parameter is null by then.
PHAssetCollection::PHAssetCollection(AlbumPointer record)
    : PHObject(record->localIdentifier)
    , m_record(std::move(record))
{
    assetCollectionType
        = m_record->isSmart ? PHAssetCollectionType::smartAlbum : PHAssetCollectionType::album;
    assetCollectionSubtype = m_record->subtype;
    localizedTitle = m_record->title;
}

std::shared_ptr<PHAssetCollection> PHAssetCollection::fromRecord(
    AlbumPointer record, std::int64_t estimatedAssetCount)
{
    auto collection = std::shared_ptr<PHAssetCollection>(new PHAssetCollection(std::move(record)));
    // The count is not part of the album record, so the caller supplies it and it is set after
    // construction.
    collection->estimatedAssetCount = estimatedAssetCount;
    return collection;
}

std::shared_ptr<PHFetchResult<PHAssetCollection>> PHAssetCollection::fetchAssetCollectionsWithType(
    PHAssetCollectionType type, PHAssetCollectionSubtype subtype,
    const std::optional<PHFetchOptions>& options)
{
    // Leaves the scope's kind at its default, whereas the identifier fetch has to set it.
    CollectionScope scope;
    scope.type = type;
    scope.subtype = subtype;
    return fetch(std::move(scope), options);
}

std::shared_ptr<PHFetchResult<PHAssetCollection>>
PHAssetCollection::fetchAssetCollectionsWithLocalIdentifiers(
    const std::vector<std::string>& identifiers, const std::optional<PHFetchOptions>& options)
{
    CollectionScope scope;
    scope.kind = CollectionScope::Kind::identifiers;
    scope.identifiers = identifiers;
    return fetch(std::move(scope), options);
}

} // namespace Photos
