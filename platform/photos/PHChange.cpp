#include "platform/photos/PHChange.h"

namespace Photos {

std::shared_ptr<PHObjectChangeDetails<PHAsset>> PHChange::changeDetailsForObject(
    const std::shared_ptr<PHAsset>& asset) const
{
    if (!asset)
        return nullptr;
    auto now = m_after.snapshot->asset(asset->localIdentifier);
    if (now && !m_after.access.sees(*now))
        now = nullptr;
    if (now && now->revision == asset->record()->revision)
        return nullptr;
    auto details = std::make_shared<PHObjectChangeDetails<PHAsset>>();
    details->objectBeforeChanges = asset;
    if (now) {
        details->objectAfterChanges = PHAsset::fromRecord(now);
        details->assetContentChanged = now->contentRevision != asset->record()->contentRevision;
    } else {
        details->objectWasDeleted = true;
    }
    return details;
}

std::shared_ptr<PHObjectChangeDetails<PHAssetCollection>> PHChange::changeDetailsForObject(
    const std::shared_ptr<PHAssetCollection>& collection) const
{
    if (!collection)
        return nullptr;
    auto query = [identifier = collection->localIdentifier](const LibraryView& view) {
        CollectionScope scope;
        scope.kind = CollectionScope::Kind::identifiers;
        scope.identifiers = { identifier };
        return fetchCollections(view, scope, std::nullopt, false);
    };
    auto now = query(m_after);
    if (!now.empty() && now.front()->revisionToken() == collection->revisionToken())
        return nullptr;
    auto details = std::make_shared<PHObjectChangeDetails<PHAssetCollection>>();
    details->objectBeforeChanges = collection;
    if (now.empty())
        details->objectWasDeleted = true;
    else
        details->objectAfterChanges = now.front();
    return details;
}

} // namespace Photos
